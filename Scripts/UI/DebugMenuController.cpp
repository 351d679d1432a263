/*
 * Opens a debug overlay when three fingers tap the screen twice in quick succession, and switches
 * between its main panel, the bug report and the gold cheat. Update watches for the gesture only
 * while the overlay is neither open nor opening. Open then captures the screen before showing the
 * overlay, and the bug report panel receives that picture. Close hides everything, frees the
 * picture and lets the gesture be watched again.
 */
#include "Scripts/UI/DebugMenuController.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Input/Input.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/ScreenCapture.h"
#include "Engine/Render/Texture2D.h"
#include "Engine/UI/Button.h"
#include "Scripts/Feedback/FeedbackPanelController.h"
#include "Scripts/UI/GoldCheatPanelController.h"

namespace Orvanta::UI {

void DebugMenuController::Awake() {
    // A duplicate leaves here, before it binds any button or is kept across scene loads.
    if (!s_instance.ClaimOrRemove(*this, Engine::DuplicateRemoval::GameObject)) return;
    Engine::DontDestroyOnLoad(gameObject());
    if (_bugReportButton) _bugReportButton->onClick.Add(this, &DebugMenuController::OnBugReport);
    if (_goldCheatButton) _goldCheatButton->onClick.Add(this, &DebugMenuController::OnGoldCheat);
    if (_closeButton) _closeButton->onClick.Add(this, &DebugMenuController::Close);
    if (Engine::GameObject* root = _overlayRoot.Get())
        root->SetActive(false);
    else
        Engine::Log::Error("[DebugMenuController] _overlayRoot is not assigned.");
}

// The gesture needs three touches reported at once.
void DebugMenuController::OnEnable() { Engine::Input::SetMultiTouchEnabled(true); }

void DebugMenuController::OnDestroy() {
    // A duplicate bound nothing in Awake, so it has nothing to undo.
    if (Instance() != this) return;
    if (_bugReportButton) _bugReportButton->onClick.Remove(this, &DebugMenuController::OnBugReport);
    if (_goldCheatButton) _goldCheatButton->onClick.Remove(this, &DebugMenuController::OnGoldCheat);
    if (_closeButton) _closeButton->onClick.Remove(this, &DebugMenuController::Close);
    ReleaseScreenshot();
    s_instance.Release(this);
}

void DebugMenuController::Update() {
    if (!_isOpen && !_opening) {
        WatchGesture();
        return;
    }
    // NOTE: the count is followed while open too, so that the fingers still down from the
    // opening tap do not hide the next tap after a close.
    _prevTouchCount = Engine::Input::touchCount();
}

void DebugMenuController::WatchGesture() {
    const int touches = Engine::Input::touchCount();
    // Counts only the frame in which the touches rise to three. Holding three fingers counts once,
    // and going from four down to three does not count.
    if (touches == 3 && _prevTouchCount <= 2) {
        ++_tapCount;
        // Each tap restarts the window, so the second has to land within TapWindow of the first.
        _tapResetTimer = TapWindow;
        if (_tapCount >= 2) {
            _tapCount = 0;
            StartRoutine(Open());
        }
    }
    if (_tapCount > 0) {
        _tapResetTimer -= Engine::Time::deltaTime();
        // A lone tap is forgotten when the window runs out, so a much later one starts a new pair.
        if (_tapResetTimer <= 0.0f) _tapCount = 0;
    }
    _prevTouchCount = touches;
}

Engine::Routine DebugMenuController::Open() {
    // Set until the frame has been captured. Meanwhile Update skips the gesture, so further taps
    // cannot start a second Open.
    _opening = true;
    // The screenshot shows the app as the tester saw it: this frame, drawn, without the overlay.
    Engine::Graphics::RequestFrame();
    // The capture has to wait until the frame is drawn, and the overlay is activated only after
    // it.
    co_await Engine::WaitForEndOfFrame{};
    _opening = false;
    // Frees a picture still held from before, as the next line overwrites the pointer.
    ReleaseScreenshot();
    _screenshot = Engine::ScreenCapture::CaptureScreenshotAsTexture();
    Engine::GameObject* root = _overlayRoot.Get();
    if (!root) {
        Engine::Log::Error("[DebugMenuController] Cannot open — _overlayRoot is not assigned.");
        co_return;
    }
    _isOpen = true;
    root->SetActive(true);
    if (Engine::GameObject* main = _mainPanel.Get()) main->SetActive(true);
    // The overlay thus starts on the main panel, whichever panel was in use last.
    HidePanels();
}

void DebugMenuController::OnBugReport() {
    if (Engine::GameObject* main = _mainPanel.Get()) main->SetActive(false);
    // The picture stays held here after being handed over, until Close, the gold cheat, the next
    // Open or destruction releases it.
    if (Feedback::FeedbackPanelController* panel = _feedbackPanel.Get()) panel->Show(_screenshot);
}

void DebugMenuController::OnGoldCheat() {
    if (Engine::GameObject* main = _mainPanel.Get()) main->SetActive(false);
    ReleaseScreenshot();
    if (GoldCheatPanelController* panel = _goldCheatPanel.Get()) panel->Show();
}

void DebugMenuController::ShowMainPanel() {
    if (Engine::GameObject* main = _mainPanel.Get()) main->SetActive(true);
    HidePanels();
}

void DebugMenuController::Close() {
    // From the next Update on, the gesture is watched again.
    _isOpen = false;
    if (Engine::GameObject* root = _overlayRoot.Get()) root->SetActive(false);
    HidePanels();
    ReleaseScreenshot();
}

void DebugMenuController::HidePanels() {
    if (Feedback::FeedbackPanelController* panel = _feedbackPanel.Get()) panel->Hide();
    if (GoldCheatPanelController* panel = _goldCheatPanel.Get()) panel->Hide();
}

void DebugMenuController::ReleaseScreenshot() {
    // Makes repeated calls harmless: several paths release the picture without knowing whether one
    // exists.
    if (!_screenshot) return;
    // The texture is destroyed explicitly before the pointer is emptied; afterwards it could no
    // longer be reached from here.
    _screenshot->Destroy();
    _screenshot.reset();
}

}  // namespace Orvanta::UI
