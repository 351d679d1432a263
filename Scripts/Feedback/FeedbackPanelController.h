#pragma once
// FeedbackPanelController: the developer overlay's form for a bug report or feedback.
//
// Stage 1 picks the kind; stage 2 shows the kind, the scene and device, the screenshot taken
// when the overlay opened, the description field and the submit button. Submitting captures a
// report and hands it to the GitLabReporter on this object; a report that cannot be sent goes
// to the offline queue. Either outcome is shown, then the overlay closes after a short wait in
// game time — also when the tester has left the form meanwhile. The reports left in the queue
// from earlier runs are sent again a few seconds after start (QueuedFeedbackRetry on this
// object, added when the scene has none).
//
// While stage 2 is shown, the form's lower edge follows the on-screen keyboard: the height the
// keyboard covers (the screen minus the window's visible frame, as the device bridge reports
// it), in canvas units, when it is more than a few pixels. A bridge that reports no frame (the
// desktop) lifts nothing.
//
// The screenshot is the overlay's: the panel shows it and reads it for a report, never frees it.

#include <memory>

#include "Engine/Core/Component.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Routine.h"
#include "Scripts/Feedback/FeedbackData.h"
#include "Scripts/Feedback/FeedbackType.h"

namespace Engine {
class Button;
class GameObject;
class InputField;
class RawImage;
class Text;
class Texture2D;
}  // namespace Engine

namespace Orvanta::Feedback {

class GitLabReporter;

class FeedbackPanelController : public Engine::Component {
public:
    static constexpr float SentCloseDelaySeconds = 1.5f;
    static constexpr float SavedOfflineCloseDelaySeconds = 2.0f;
    static constexpr int KeyboardThresholdPixels = 10;  // system bars alone cover no more than this

    Engine::Ref<Engine::GameObject> _feedbackPanelRoot;
    Engine::Ref<Engine::GameObject> _stage1Panel;
    Engine::Ref<Engine::Button> _bugButton;
    Engine::Ref<Engine::Button> _feedbackButton;
    Engine::Ref<Engine::GameObject> _stage2Panel;  // a rect object: its lower edge follows the keyboard
    Engine::Ref<Engine::Text> _typeLabel;
    Engine::Ref<Engine::Text> _contextText;
    Engine::Ref<Engine::RawImage> _screenshotPreview;
    Engine::Ref<Engine::InputField> _descriptionInput;
    Engine::Ref<Engine::Text> _statusText;
    Engine::Ref<Engine::Button> _submitButton;
    Engine::Ref<Engine::Button> _backButton;
    Engine::Ref<Engine::Button> _closeButton;

    void Awake() override;
    void OnDestroy() override;

    void Show(std::shared_ptr<Engine::Texture2D> screenshot);
    void Hide();
    void OnTypeSelected(FeedbackType type);
    void Submit();

    FeedbackType SelectedType() const { return _selectedType; }
    bool IsTrackingKeyboard() const { return _keyboardTracking.IsRunning(); }
    // The keyboard's height in canvas units for this covered height in pixels and canvas scale.
    static float KeyboardLift(int coveredPixels, float canvasScaleFactor);

private:
    void ShowStage1();
    void OnBugSelected() { OnTypeSelected(FeedbackType::Bug); }
    void OnFeedbackSelected() { OnTypeSelected(FeedbackType::Feedback); }
    void OnBack();
    void OnClose();
    void StopKeyboardTracking();
    Engine::Routine TrackKeyboard();
    Engine::Routine CloseOverlayAfter(float seconds, const char* outcome);  // outcome: the line the player then sees
    void OnSubmitSucceeded();
    void OnSubmitFailed(const FeedbackData& report);
    void SetLowerEdge(float height);
    float CoveredHeight() const;

    Engine::Ref<GitLabReporter> _reporter;
    FeedbackType _selectedType = FeedbackType::Bug;
    std::shared_ptr<Engine::Texture2D> _screenshot;
    Engine::RoutineHandle _keyboardTracking;
};

}  // namespace Orvanta::Feedback
