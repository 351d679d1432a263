#include "Engine/Input/Input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "Engine/Core/FrameHooks.h"
#include "Engine/Platform/Screen.h"

namespace Engine {

namespace {

// Button ids outside 0 to 2 are ignored by Apply and read as false by ButtonFlag.
constexpr int MouseButtons = 3;
constexpr int Keys = static_cast<int>(KeyCode::Count);
// Finger ids of the touches that the mouse stands in for.
constexpr int MouseFinger = 0;
constexpr int MirrorFinger = 1;
// The wheel's pinch: fingers start this far either side of the pointer, each notch scales the
// gap, and the gesture ends after this many frames without a notch.
constexpr float WheelPinchHalfGap = 150.0f;
constexpr float WheelPinchStep = 1.1f;
constexpr int WheelPinchIdleFrames = 8;

// One finger from the frame it goes down until the frame after its end was reported. The flags
// hold what the public Touch does not show.
struct TouchState {
    Touch touch;
    // Position at the start of the frame; Update takes deltaPosition from it once the events are
    // applied, so several moves in one frame add up to one delta.
    glm::vec2 previous{0.0f};
    bool endPending = false;  // lifted in the frame it went down: Ended shows next frame
    bool cancelPending = false;
    // Makes TouchEnd postpone the end, as an end applied now would overwrite Began before it was
    // reported.
    bool begunThisFrame = false;
};

// The whole state of the input system, in a single instance returned by State. A
// default-constructed one means nothing held, nothing queued and no hook, which ResetForTests
// relies on.
struct InputState {
    std::vector<InputEvent> queue, processing;
    // Tracked fingers in the order they went down; reported is the copy callers see, cut to one
    // entry when multi-touch is off.
    std::vector<TouchState> live;
    std::vector<Touch> reported;
    bool multiTouch = true;
    bool mouseEmulatesTouch = true;

    glm::vec2 mouse{0.0f};
    bool mousePresent = false;
    // held lasts from press to release, down and up for one frame; upPending marks a release to be
    // shown on the next frame.
    std::array<bool, MouseButtons> held{}, down{}, up{}, upPending{};
    float wheel = 0.0f;

    std::array<bool, Keys> keyHeld{}, keyDown{}, keyUp{}, keyUpPending{};
    bool anyKeyDown = false;
    // Whether keyDown, keyUp or keyUpPending hold any true at all: a frame without keys skips them.
    bool keyFlagsSet = false;
    std::string typed;

    // Mouse-as-touch.
    bool mirrorActive = false;
    bool wheelPinch = false;
    // Half the distance between the two pinch fingers, in the units of the pointer position.
    float wheelGap = WheelPinchHalfGap;
    glm::vec2 wheelCentre{0.0f};
    int wheelIdleFrames = 0;

    // Key returned by FrameHooks::Add; 0 means that Update is not hooked in yet.
    int hookKey = 0;
};

InputState& State();

void Update();

void EnsureInstalled(InputState& s) {
    if (s.hookKey == 0) s.hookKey = FrameHooks::Add(FramePhase::Poll, &Update);
}

InputState& State() {
    static InputState state;
    return state;
}

// Skips fingers that have ended or are about to. An id that is lifted and put down again in one
// frame therefore gets a second entry, and the old one still reports its end.
TouchState* FindLive(InputState& s, int id) {
    for (TouchState& t : s.live)
        if (t.touch.fingerId == id && !t.endPending && !t.cancelPending && t.touch.phase != TouchPhase::Ended &&
            t.touch.phase != TouchPhase::Canceled)
            return &t;
    return nullptr;
}

void TouchDown(InputState& s, int id, glm::vec2 p) {
    if (TouchState* t = FindLive(s, id)) {  // a repeated down is a move
        t->touch.position = p;
        // The phase stays as it is, so a second down never reports Began again for the same
        // finger.
        return;
    }
    TouchState t;
    t.touch = Touch{id, p, glm::vec2(0.0f), TouchPhase::Began};
    t.previous = p;
    t.begunThisFrame = true;
    s.live.push_back(t);
}

// A move for an unknown or already lifted finger is dropped.
void TouchMove(InputState& s, int id, glm::vec2 p) {
    if (TouchState* t = FindLive(s, id)) t->touch.position = p;
}

// Ends a live finger; unknown ids are ignored. With usePosition false, p is not read and the
// finger ends where it last was.
void TouchEnd(InputState& s, int id, glm::vec2 p, bool cancel, bool usePosition) {
    TouchState* t = FindLive(s, id);
    if (!t) return;
    if (usePosition) t->touch.position = p;
    // Down and up in frame 1 report Began in frame 1 and Ended (or Canceled) in frame 2. Until
    // then FindLive no longer returns this entry, so later moves do not reach it.
    if (t->begunThisFrame) {
        (cancel ? t->cancelPending : t->endPending) = true;
        return;
    }
    t->touch.phase = cancel ? TouchPhase::Canceled : TouchPhase::Ended;
}

bool ModifierHeld(const InputState& s) {
    auto held = [&](KeyCode k) { return s.keyHeld[static_cast<size_t>(k)]; };
    return held(KeyCode::LeftControl) || held(KeyCode::RightControl) || held(KeyCode::LeftAlt) ||
           held(KeyCode::RightAlt);
}

// Reflects a point through the screen centre: on an 800 by 600 screen (100, 200) gives (700, 400).
// The midpoint of the two fingers thus stays at the centre, and a drag changes only their distance
// and angle.
glm::vec2 Mirror(glm::vec2 p) {
    const glm::vec2 centre(Screen::width() * 0.5f, Screen::height() * 0.5f);
    return 2.0f * centre - p;
}

void EndWheelPinch(InputState& s) {
    // Without this check, a mouse press during no pinch would go on to end fingers that the pinch
    // did not put down.
    if (!s.wheelPinch) return;
    s.wheelPinch = false;
    TouchEnd(s, MouseFinger, {}, false, false);
    TouchEnd(s, MirrorFinger, {}, false, false);
}

// The mouse standing in for fingers (desktop).
void EmulateTouch(InputState& s, const InputEvent& e) {
    using K = InputEvent::Kind;
    // Apply has already updated the held flags for this event, so a press counts as a drag from
    // its own event on.
    const bool dragging = s.held[0];
    switch (e.kind) {
        case K::MouseDown:
            if (e.id != 0) return;
            // Must come before TouchDown: a pinch finger still live under the same id would turn
            // the press into a mere move, with no Began.
            EndWheelPinch(s);
            TouchDown(s, MouseFinger, e.position);
            s.mirrorActive = ModifierHeld(s);
            if (s.mirrorActive) TouchDown(s, MirrorFinger, Mirror(e.position));
            return;
        case K::MouseMove:
            if (!dragging) return;
            TouchMove(s, MouseFinger, e.position);
            if (s.mirrorActive) TouchMove(s, MirrorFinger, Mirror(e.position));
            return;
        case K::MouseUp:
            if (e.id != 0) return;
            TouchEnd(s, MouseFinger, e.position, false, true);
            if (s.mirrorActive) TouchEnd(s, MirrorFinger, Mirror(e.position), false, true);
            s.mirrorActive = false;
            return;
        case K::KeyDown:
        case K::KeyUp: {
            // The modifier pressed or let go in the middle of a drag adds or lifts the mirror.
            if (!dragging) return;
            // Compared with mirrorActive, so pressing a second modifier, or letting go one of two,
            // changes nothing.
            const bool want = ModifierHeld(s);
            // Key events carry no pointer position, so the mirror is placed from the last known
            // mouse position.
            if (want && !s.mirrorActive) TouchDown(s, MirrorFinger, Mirror(s.mouse));
            if (!want && s.mirrorActive) TouchEnd(s, MirrorFinger, Mirror(s.mouse), false, true);
            s.mirrorActive = want;
            return;
        }
        case K::Wheel: {
            // During a drag the fingers are already in use; the notch still counts in
            // mouseScrollDelta, because Apply adds it first.
            if (dragging || e.wheel == 0.0f) return;
            if (!s.wheelPinch) {
                s.wheelPinch = true;
                s.wheelGap = WheelPinchHalfGap;
                // The centre is fixed when the pinch starts, so moving the pointer between notches
                // does not shift the gesture.
                s.wheelCentre = e.position;
                TouchDown(s, MouseFinger, s.wheelCentre - glm::vec2(s.wheelGap, 0));
                TouchDown(s, MirrorFinger, s.wheelCentre + glm::vec2(s.wheelGap, 0));
                // The fingers move on the next notch; this one only puts them down.
            }
            // From 150, one notch up gives 165 and two give 181.5; one notch down gives about 136.
            // Fractional notches scale in proportion.
            s.wheelGap *= std::pow(WheelPinchStep, e.wheel);
            // Keeps the fingers at least 16 apart, so the pinch distance cannot shrink towards
            // zero, and bounds its growth.
            s.wheelGap = std::clamp(s.wheelGap, 8.0f, 4000.0f);
            TouchMove(s, MouseFinger, s.wheelCentre - glm::vec2(s.wheelGap, 0));
            TouchMove(s, MirrorFinger, s.wheelCentre + glm::vec2(s.wheelGap, 0));
            s.wheelIdleFrames = 0;
            return;
        }
        default:
            return;
    }
}

// Applies one event to the button, key, wheel, text and touch state. Events that do not fit the
// state, such as a key down while held (key repeat) or an up without a down, leave the flags
// alone.
void Apply(InputState& s, const InputEvent& e) {
    using K = InputEvent::Kind;
    switch (e.kind) {
        case K::TouchDown:
            TouchDown(s, e.id, e.position);
            break;
        case K::TouchMove:
            TouchMove(s, e.id, e.position);
            break;
        case K::TouchUp:
            TouchEnd(s, e.id, e.position, false, true);
            break;
        case K::TouchCancel:
            // A cancel keeps the finger's last position; the event's own position is not used.
            TouchEnd(s, e.id, e.position, true, false);
            break;
        case K::MouseMove:
            s.mouse = e.position;
            s.mousePresent = true;
            break;
        case K::MouseDown:
            s.mouse = e.position;
            s.mousePresent = true;
            if (e.id >= 0 && e.id < MouseButtons && !s.held[static_cast<size_t>(e.id)]) {
                s.held[static_cast<size_t>(e.id)] = true;
                s.down[static_cast<size_t>(e.id)] = true;
            }
            break;
        case K::MouseUp:
            s.mouse = e.position;
            if (e.id >= 0 && e.id < MouseButtons && s.held[static_cast<size_t>(e.id)]) {
                const auto b = static_cast<size_t>(e.id);
                // down is still set only if the press came in this same frame. The button then
                // stays held until the next Update, which clears held and raises up.
                if (s.down[b]) {
                    s.upPending[b] = true;  // pressed and released between two frames
                } else {
                    s.held[b] = false;
                    s.up[b] = true;
                }
            }
            break;
        case K::Wheel:
            s.wheel += e.wheel;
            break;
        case K::KeyDown: {
            const auto k = static_cast<size_t>(e.key);
            if (k < s.keyHeld.size() && !s.keyHeld[k]) {
                s.keyHeld[k] = true;
                s.keyDown[k] = true;
                s.anyKeyDown = true;
                s.keyFlagsSet = true;
            }
            break;
        }
        case K::KeyUp: {
            const auto k = static_cast<size_t>(e.key);
            if (k < s.keyHeld.size() && s.keyHeld[k]) {
                // Same rule as for the mouse buttons: a key tapped within one frame shows down now
                // and up on the next.
                if (s.keyDown[k]) {
                    s.keyUpPending[k] = true;
                } else {
                    s.keyHeld[k] = false;
                    s.keyUp[k] = true;
                }
                s.keyFlagsSet = true;
            }
            break;
        }
        case K::Text:
            s.typed += e.text;
            break;
    }
    // Runs last, since EmulateTouch reads held, mouse and the modifier keys as this event leaves
    // them.
    if (s.mouseEmulatesTouch) EmulateTouch(s, e);
}

// Nothing held over from the last frame and nothing queued for this one (the usual frame of a
// headless job): the update has nothing to do past clearing the last frame's one-frame state.
bool Idle(const InputState& s) {
    // Buttons and keys that are merely held do not count, as they need no work until an event
    // arrives. A pinch does, because its idle frames must be counted.
    return s.live.empty() && s.queue.empty() && !s.keyFlagsSet && !s.wheelPinch &&
           std::none_of(s.upPending.begin(), s.upPending.end(), [](bool pending) { return pending; });
}

// What lasts one frame only: the buttons pressed and let go, a key pressed, the typed text, the wheel.
void ClearOneFrameState(InputState& s) {
    // The per-key flags are not cleared here; Update does that under keyFlagsSet, to spare the
    // larger arrays on frames without keys.
    s.down.fill(false);
    s.up.fill(false);
    s.anyKeyDown = false;
    s.typed.clear();
    s.wheel = 0.0f;
}

// The order matters: age the touches, release postponed buttons and keys, apply events, then
// compute deltas and phases. Releasing after the events would cut a tap to a single frame.
void Update() {
    InputState& s = State();
    ClearOneFrameState(s);
    if (Idle(s)) {
        s.reported.clear();
        return;
    }
    // Touches that ended last frame are gone; the rest are still until an event moves them.
    std::erase_if(s.live, [](const TouchState& t) {
        return t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled;
    });
    for (TouchState& t : s.live) {
        t.previous = t.touch.position;
        t.begunThisFrame = false;
        if (t.endPending || t.cancelPending) {
            t.touch.phase = t.cancelPending ? TouchPhase::Canceled : TouchPhase::Ended;
            t.endPending = t.cancelPending = false;
        } else {
            // Began and Moved both fall back to Stationary here; the loop after the events raises
            // it to Moved if the position changed.
            t.touch.phase = TouchPhase::Stationary;
        }
    }
    // Done before the events, so a new press of the same button in this frame finds it released
    // and is accepted.
    for (int b = 0; b < MouseButtons; ++b)
        if (s.upPending[static_cast<size_t>(b)]) {
            s.upPending[static_cast<size_t>(b)] = false;
            s.held[static_cast<size_t>(b)] = false;
            s.up[static_cast<size_t>(b)] = true;
        }
    if (s.keyFlagsSet) {
        s.keyFlagsSet = false;
        s.keyDown.fill(false);
        s.keyUp.fill(false);
        for (size_t k = 0; k < s.keyUpPending.size(); ++k)
            if (s.keyUpPending[k]) {
                s.keyUpPending[k] = false;
                s.keyHeld[k] = false;
                s.keyUp[k] = true;
                s.keyFlagsSet = true;  // this frame's key up, cleared on the next
            }
    }

    // NOTE: swap, so that a backend feeding while we apply (it never does; tests might) cannot
    // invalidate the loop; both buffers keep their capacity, so a steady frame allocates nothing.
    if (!s.queue.empty()) {
        std::swap(s.queue, s.processing);
        for (const InputEvent& e : s.processing) Apply(s, e);
        s.processing.clear();
    }

    // The notch's own frame already counts as 1, so the pinch ends on the eighth frame after the
    // last notch.
    if (s.wheelPinch && ++s.wheelIdleFrames > WheelPinchIdleFrames) EndWheelPinch(s);

    for (TouchState& t : s.live) {
        t.touch.deltaPosition = t.touch.position - t.previous;
        // Only Stationary becomes Moved. A finger that goes down and moves in one frame stays
        // Began, and one that moves and lifts stays Ended, both with a non-zero delta.
        if (t.touch.phase == TouchPhase::Stationary && t.touch.deltaPosition != glm::vec2(0.0f))
            t.touch.phase = TouchPhase::Moved;
    }
    s.reported.clear();
    for (const TouchState& t : s.live) {
        s.reported.push_back(t.touch);
        // The other fingers are still tracked. When the first is gone, the next oldest is reported
        // in its place, without a Began if it went down earlier.
        if (!s.multiTouch) break;
    }
}

}  // namespace

int Input::touchCount() { return static_cast<int>(touches().size()); }

// An index out of range gives a default Touch instead of failing.
Touch Input::GetTouch(int index) {
    const auto all = touches();
    return index >= 0 && index < static_cast<int>(all.size()) ? all[static_cast<size_t>(index)] : Touch{};
}

// The span views the reported list, which the next Update clears and refills; copy touches that
// must outlast the frame.
std::span<const Touch> Input::touches() {
    InputState& s = State();
    EnsureInstalled(s);
    return s.reported;
}

bool Input::multiTouchEnabled() { return State().multiTouch; }
void Input::SetMultiTouchEnabled(bool value) { State().multiTouch = value; }

// True for the left button or for the oldest reported touch; a second finger going down while the
// first rests does not count.
bool Input::PrimaryPressedThisFrame() {
    if (GetMouseButtonDown(0)) return true;
    const auto all = touches();
    return !all.empty() && all.front().phase == TouchPhase::Began;
}

// Does not need to install the hook: the position can only change through Feed, which installs it.
glm::vec2 Input::mousePosition() { return State().mouse; }
bool Input::mousePresent() { return State().mousePresent; }

namespace {
// Gives false for a button outside the range, negative ones included.
bool ButtonFlag(const std::array<bool, MouseButtons>& flags, int button) {
    EnsureInstalled(State());
    return button >= 0 && button < MouseButtons && flags[static_cast<size_t>(button)];
}
bool KeyFlag(const std::array<bool, Keys>& flags, KeyCode key) {
    EnsureInstalled(State());
    // A negative code would wrap to a huge index, so the single upper bound check covers both
    // ends.
    const auto k = static_cast<size_t>(key);
    return k < flags.size() && flags[k];
}
}  // namespace

bool Input::GetMouseButton(int button) { return ButtonFlag(State().held, button); }
bool Input::GetMouseButtonDown(int button) { return ButtonFlag(State().down, button); }
bool Input::GetMouseButtonUp(int button) { return ButtonFlag(State().up, button); }
glm::vec2 Input::mouseScrollDelta() { return {0.0f, State().wheel}; }

bool Input::GetKey(KeyCode key) { return KeyFlag(State().keyHeld, key); }
bool Input::GetKeyDown(KeyCode key) { return KeyFlag(State().keyDown, key); }
bool Input::GetKeyUp(KeyCode key) { return KeyFlag(State().keyUp, key); }
bool Input::anyKeyDown() { return State().anyKeyDown; }
const std::string& Input::inputString() { return State().typed; }

// Events are queued in call order and take effect at the next Update; installing the hook here
// ensures that one will come.
void Input::Feed(const InputEvent& event) {
    InputState& s = State();
    EnsureInstalled(s);
    s.queue.push_back(event);
}

void Input::SetMouseEmulatesTouch(bool value) { State().mouseEmulatesTouch = value; }

// Lets go of what is down by queueing events, so pollers see ordinary ends and ups at the next
// Update rather than state that vanishes.
void Input::ReleaseAll() {
    InputState& s = State();
    // Cancels go first: fingers the mouse stands in for then end as Canceled, and the button up
    // below no longer finds them.
    for (const TouchState& t : s.live) Feed({InputEvent::Kind::TouchCancel, t.touch.fingerId});
    for (int b = 0; b < MouseButtons; ++b)
        if (s.held[static_cast<size_t>(b)]) Feed({InputEvent::Kind::MouseUp, b, s.mouse});
    for (size_t k = 0; k < s.keyHeld.size(); ++k)
        if (s.keyHeld[k]) {
            InputEvent e{InputEvent::Kind::KeyUp};
            e.key = static_cast<KeyCode>(k);
            Feed(e);
        }
}

void Input::ResetForTests() {
    InputState& s = State();
    const int hook = s.hookKey;
    // Drops queued events and settings too. The hook key is carried over, as a zero would make
    // EnsureInstalled add Update a second time.
    s = InputState{};
    s.hookKey = hook;
}

void ScriptedInput::TouchDown(int id, glm::vec2 p) { Input::Feed({InputEvent::Kind::TouchDown, id, p}); }
void ScriptedInput::TouchMove(int id, glm::vec2 p) { Input::Feed({InputEvent::Kind::TouchMove, id, p}); }
void ScriptedInput::TouchUp(int id, glm::vec2 p) { Input::Feed({InputEvent::Kind::TouchUp, id, p}); }
Routine ScriptedInput::Tap(int fingerId, glm::vec2 position) { return Tap(fingerId, std::vector{position}); }

// Fingers get consecutive ids: first id 3 with two positions uses 3 and 4. The positions are taken
// by value because the coroutine reads them again after it was suspended.
Routine ScriptedInput::Tap(int firstFingerId, std::vector<glm::vec2> positions) {
    const int count = static_cast<int>(positions.size());
    for (int i = 0; i < count; ++i) TouchDown(firstFingerId + i, positions[i]);
    // The fingers stay down across a frame before they are lifted, all of them together.
    co_await NextFrame();
    for (int i = 0; i < count; ++i) TouchUp(firstFingerId + i, positions[i]);
    co_await NextFrame();
}

void ScriptedInput::TouchCancel(int id) { Input::Feed({InputEvent::Kind::TouchCancel, id}); }
void ScriptedInput::MouseMove(glm::vec2 p) { Input::Feed({InputEvent::Kind::MouseMove, 0, p}); }
void ScriptedInput::MouseDown(int b, glm::vec2 p) { Input::Feed({InputEvent::Kind::MouseDown, b, p}); }
void ScriptedInput::MouseUp(int b, glm::vec2 p) { Input::Feed({InputEvent::Kind::MouseUp, b, p}); }
void ScriptedInput::Wheel(float notches, glm::vec2 p) {
    InputEvent e{InputEvent::Kind::Wheel, 0, p};
    e.wheel = notches;
    Input::Feed(e);
}
void ScriptedInput::KeyDown(KeyCode key) {
    InputEvent e{InputEvent::Kind::KeyDown};
    e.key = key;
    Input::Feed(e);
}
void ScriptedInput::KeyUp(KeyCode key) {
    InputEvent e{InputEvent::Kind::KeyUp};
    e.key = key;
    Input::Feed(e);
}
// Both events land in one frame, so Apply postpones the release: GetKeyDown is true on that frame
// and GetKeyUp on the next.
void ScriptedInput::KeyPress(KeyCode key) {
    KeyDown(key);
    KeyUp(key);
}
// Sends text only, with no key events; several calls in one frame are joined in inputString.
void ScriptedInput::Type(std::string_view utf8) {
    InputEvent e{InputEvent::Kind::Text};
    e.text = std::string(utf8);
    Input::Feed(e);
}

}  // namespace Engine
