#pragma once
// Input: touches, the mouse, the keyboard and typed text, as the game reads them each frame.
//
// The state changes once per frame, in the frame's poll phase, from the raw events that the
// platform fed since the last frame (a window's event queue, or ScriptedInput in tests and
// headless runs), so every component of a frame sees the same input.
//
// Touches keep a stable order (the order their fingers went down) and a finger id that stays
// the same for the touch's life. A touch that began is reported Began for exactly one frame,
// then Moved or Stationary, then Ended (or Canceled) for one frame, after which it is gone;
// a finger that goes down and up between two frames still shows Began in one frame and Ended in
// the next. Positions are pixels from the screen's bottom-left corner.
//
// Desktop: the mouse is touch 0 while its left button is held; holding Ctrl (or Alt) while
// dragging adds a second touch mirrored through the screen's centre, so dragging outward pinches
// open; the wheel pinches about the pointer with a short two-finger gesture. Escape stands in
// for the phone's back button.
//
// With multi-touch switched off only the first touch is reported.

#include <glm/vec2.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/Routine.h"
#include "Engine/Input/KeyCode.h"

namespace Engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};  // since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

// One raw event from a platform backend.
struct InputEvent {
    enum class Kind {
        TouchDown,
        TouchMove,
        TouchUp,
        TouchCancel,
        MouseMove,
        MouseDown,
        MouseUp,
        Wheel,
        KeyDown,
        KeyUp,
        Text
    };
    Kind kind = Kind::MouseMove;
    int id = 0;  // finger id (touches) or mouse button (0 left, 1 right, 2 middle)
    glm::vec2 position{0.0f};
    float wheel = 0.0f;  // wheel notches, positive away from the user
    KeyCode key = KeyCode::None;
    std::string text;  // UTF-8 typed text
};

class Input {
public:
    // --- touches -----------------------------------------------------------------
    static int touchCount();
    static Touch GetTouch(int index);  // index in 0 .. touchCount()-1; out of range: a default touch
    static std::span<const Touch> touches();
    static bool multiTouchEnabled();
    static void SetMultiTouchEnabled(bool value);
    // The primary touch (the first finger down) or the left mouse button went down this frame.
    static bool PrimaryPressedThisFrame();

    // --- mouse -----------------------------------------------------------------------
    static glm::vec2 mousePosition();
    static bool mousePresent();  // a mouse has reported since start
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static glm::vec2 mouseScrollDelta();  // wheel notches this frame (y)

    // --- keyboard --------------------------------------------------------------------
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKeyDown();
    static const std::string& inputString();  // text typed this frame, UTF-8

    // --- platform side ---------------------------------------------------------------
    static void Feed(const InputEvent& event);  // queued for the next frame
    // Whether the mouse stands in for touches (desktop); on by default, off for a touch screen.
    static void SetMouseEmulatesTouch(bool value);
    // Lets go of everything held (the window lost focus): live touches are cancelled, held keys
    // and buttons released, from the next frame on.
    static void ReleaseAll();
    // Forgets every touch, key and queued event at once (tests).
    static void ResetForTests();
};

// Scripted input for tests and headless runs: builds the raw events a finger or a keyboard
// would send. Everything goes through Input::Feed and shows from the next frame on.
class ScriptedInput {
public:
    // A tap as a player's finger makes it, for a routine to await: down now, up in the next
    // frame. It ends in the frame whose event pass handled the release (a button's click has
    // fired); the awaiting routine goes on from the frame after, once the click's work has run.
    static Routine Tap(int fingerId, glm::vec2 position);
    // Several fingers tapping at once: fingers `firstFingerId`, `firstFingerId + 1`, ... at the
    // positions, down together and up together.
    static Routine Tap(int firstFingerId, std::vector<glm::vec2> positions);

    static void TouchDown(int fingerId, glm::vec2 position);
    static void TouchMove(int fingerId, glm::vec2 position);
    static void TouchUp(int fingerId, glm::vec2 position);
    static void TouchCancel(int fingerId);
    static void MouseMove(glm::vec2 position);
    static void MouseDown(int button, glm::vec2 position);
    static void MouseUp(int button, glm::vec2 position);
    static void Wheel(float notches, glm::vec2 position);
    static void KeyDown(KeyCode key);
    static void KeyUp(KeyCode key);
    static void KeyPress(KeyCode key);  // down and up: down shows this frame, up the next
    static void Type(std::string_view utf8);
};

}  // namespace Engine
