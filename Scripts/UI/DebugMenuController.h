#pragma once
// DebugMenuController: the hidden developer overlay, opened anywhere in the app by tapping the
// screen twice with three fingers (the second within TapWindow of the first). Opening first
// takes a screenshot of the screen as the tester saw it, at the end of the frame, then shows a
// small main panel: file a bug report or feedback (the feedback panel, which gets the
// screenshot), the cheat panel, or close.
//
// One instance for the whole run of the app: its object survives scene loads, and a second
// overlay object removes itself. The feedback and cheat panels are components on the same
// object.
//
// Ownership: the overlay owns the screenshot from the moment it is taken until it closes (or
// until the cheat panel is chosen, which needs none) and frees it then, on every path; the
// feedback panel only shows it and reads it for a report.
//
// A tap is the moment the number of touches becomes exactly three after a frame with two or
// fewer; a jump to four is none. Taps count only while the overlay is closed.

#include <memory>

#include "Engine/Core/Component.h"
#include "Engine/Core/InstanceSlot.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Routine.h"

namespace Engine {
class Button;
class GameObject;
class Texture2D;
}  // namespace Engine

namespace Orvanta::Feedback {
class FeedbackPanelController;
}

namespace Orvanta::UI {

class GoldCheatPanelController;

class DebugMenuController : public Engine::Component {
public:
    static constexpr float TapWindow = 0.4f;  // seconds

    static DebugMenuController* Instance() { return s_instance.Get(); }

    Engine::Ref<Engine::GameObject> _overlayRoot;
    Engine::Ref<Engine::GameObject> _mainPanel;
    Engine::Ref<Feedback::FeedbackPanelController> _feedbackPanel;
    Engine::Ref<GoldCheatPanelController> _goldCheatPanel;
    Engine::Ref<Engine::Button> _bugReportButton;
    Engine::Ref<Engine::Button> _goldCheatButton;
    Engine::Ref<Engine::Button> _closeButton;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { _opening = false; }  // an opening's routine stops with it
    void OnDestroy() override;
    void Update() override;

    void Close();
    void ShowMainPanel();

    bool IsOpen() const { return _isOpen; }
    const std::shared_ptr<Engine::Texture2D>& Screenshot() const { return _screenshot; }

private:
    void WatchGesture();
    Engine::Routine Open();
    void OnBugReport();
    void OnGoldCheat();
    void HidePanels();
    void ReleaseScreenshot();

    std::shared_ptr<Engine::Texture2D> _screenshot;
    bool _isOpen = false;
    bool _opening = false;
    int _tapCount = 0;
    float _tapResetTimer = 0.0f;
    int _prevTouchCount = 0;

    static inline Engine::InstanceSlot<DebugMenuController> s_instance;
};

}  // namespace Orvanta::UI
