/*
 * Drives a two-stage report form: the tester picks a type, then writes a description and submits
 * it. Submitting captures the report and hands it to the reporter component on the same object; a
 * failed send puts the report in the offline queue instead. Both outcomes show a status line, then
 * close the whole debug overlay after a delay. While the second stage is open, a routine lifts its
 * lower edge above the on-screen keyboard, and leaving the stage through Back or Hide must stop
 * that routine.
 */
#include "Scripts/Feedback/FeedbackPanelController.h"

#include <string>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Core/Scene.h"
#include "Engine/Device/AndroidBridge.h"
#include "Engine/Device/Application.h"
#include "Engine/Platform/Screen.h"
#include "Engine/Render/Texture2D.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/InputField.h"
#include "Engine/UI/RawImage.h"
#include "Engine/UI/Text.h"
#include "Scripts/Feedback/FeedbackQueue.h"
#include "Scripts/Feedback/FeedbackText.h"
#include "Scripts/Feedback/GitLabReporter.h"
#include "Scripts/Feedback/QueuedFeedbackRetry.h"
#include "Scripts/UI/DebugMenuController.h"
#include "Scripts/UI/OutcomeNotice.h"

namespace Orvanta::Feedback {

namespace {

// A reference that is unset or whose object is gone reads as null and is skipped, so callers need
// no check of their own.
void SetShown(const Engine::Ref<Engine::GameObject>& object, bool shown) {
    if (Engine::GameObject* o = object.Get()) o->SetActive(shown);
}

void CloseOverlay() {
    if (UI::DebugMenuController* overlay = UI::DebugMenuController::Instance()) overlay->Close();
}

}  // namespace

void FeedbackPanelController::Awake() {
    // A reporter already on the object is reused, so its own setup stays in force; one is added
    // only when none is found.
    GitLabReporter* reporter = GetComponent<GitLabReporter>();
    if (!reporter) reporter = &gameObject().AddComponent<GitLabReporter>();
    _reporter = reporter;
    // The reports left in the queue are sent again once, a few seconds after start.
    if (!GetComponent<QueuedFeedbackRetry>()) gameObject().AddComponent<QueuedFeedbackRetry>();

    if (_bugButton) _bugButton->onClick.Add(this, &FeedbackPanelController::OnBugSelected);
    if (_feedbackButton) _feedbackButton->onClick.Add(this, &FeedbackPanelController::OnFeedbackSelected);
    if (_submitButton) _submitButton->onClick.Add(this, &FeedbackPanelController::Submit);
    if (_backButton) _backButton->onClick.Add(this, &FeedbackPanelController::OnBack);
    if (_closeButton) _closeButton->onClick.Add(this, &FeedbackPanelController::OnClose);
    SetShown(_feedbackPanelRoot, false);
}

void FeedbackPanelController::OnDestroy() {
    // Each Remove names the same object and method as its Add in Awake; a button added there needs
    // its counterpart here.
    if (_bugButton) _bugButton->onClick.Remove(this, &FeedbackPanelController::OnBugSelected);
    if (_feedbackButton) _feedbackButton->onClick.Remove(this, &FeedbackPanelController::OnFeedbackSelected);
    if (_submitButton) _submitButton->onClick.Remove(this, &FeedbackPanelController::Submit);
    if (_backButton) _backButton->onClick.Remove(this, &FeedbackPanelController::OnBack);
    if (_closeButton) _closeButton->onClick.Remove(this, &FeedbackPanelController::OnClose);
}

// Every opening starts at the type choice. The texture is held because it is needed twice later:
// for the preview and for the captured report.
void FeedbackPanelController::Show(std::shared_ptr<Engine::Texture2D> screenshot) {
    _screenshot = std::move(screenshot);
    SetShown(_feedbackPanelRoot, true);
    ShowStage1();
}

void FeedbackPanelController::Hide() {
    StopKeyboardTracking();
    SetShown(_feedbackPanelRoot, false);
}

void FeedbackPanelController::ShowStage1() {
    SetShown(_stage1Panel, true);
    SetShown(_stage2Panel, false);
    if (_statusText) _statusText->SetText("");
}

// Entering the second stage resets it: the text, the status line and the submit button start
// fresh, so a draft left through Back is discarded.
void FeedbackPanelController::OnTypeSelected(FeedbackType type) {
    _selectedType = type;
    SetShown(_stage1Panel, false);
    SetShown(_stage2Panel, true);
    if (_typeLabel) _typeLabel->SetText(ToString(type));
    if (_contextText) {
        const Engine::Scene* scene = Engine::SceneManager::GetActiveScene();
        _contextText->SetText((scene ? scene->name() : std::string()) + "  ·  " + Engine::Application::deviceModel());
    }
    if (_screenshotPreview) _screenshotPreview->SetTexture(_screenshot);
    if (_descriptionInput) _descriptionInput->SetText("");
    if (_statusText) _statusText->SetText("");
    if (_submitButton) _submitButton->SetInteractable(true);
    if (_descriptionInput) {
        _descriptionInput->Select();
        _descriptionInput->ActivateInputField();
    }
    // Stopping first keeps one tracking loop at a time; otherwise a second selection would
    // overwrite the handle of a loop still running.
    StopKeyboardTracking();
    _keyboardTracking = StartRoutine(TrackKeyboard());
}

void FeedbackPanelController::OnBack() {
    StopKeyboardTracking();
    ShowStage1();
}

void FeedbackPanelController::OnClose() { CloseOverlay(); }

void FeedbackPanelController::Submit() {
    const std::string description =
        _descriptionInput ? std::string(FeedbackText::Trim(_descriptionInput->text())) : std::string();
    // The snapshot is taken before sending, so a later retry from the queue carries the device
    // state of this moment.
    const FeedbackData report = FeedbackData::Capture(_selectedType, description, _screenshot.get());
    if (_submitButton) _submitButton->SetInteractable(false);
    if (_statusText) _statusText->SetText("Sending...");

    // NOTE: the outcome may come after this panel is gone (the reporter lives on this object,
    // but a callback must never reach a destroyed panel), so the panel is held weakly.
    const Engine::Ref<FeedbackPanelController> self(this);
    GitLabReporter* reporter = _reporter.Get();
    // With no reporter the report takes the ordinary failure path and is queued, not lost.
    if (!reporter) {
        OnSubmitFailed(report);
        return;
    }
    // The failure callback holds its own copy of the report, since the local one is gone once
    // Submit returns.
    reporter->Submit(
        report,
        [self] {
            if (FeedbackPanelController* panel = self.Get()) panel->OnSubmitSucceeded();
        },
        [self, report](const std::string&) {
            // The report is kept whether or not the panel still exists.
            if (FeedbackPanelController* panel = self.Get())
                panel->OnSubmitFailed(report);
            else
                FeedbackQueue::Enqueue(report);
        });
}

void FeedbackPanelController::OnSubmitSucceeded() {
    if (_statusText) _statusText->SetText("✓ Sent! Thank you.");
    if (_submitButton) _submitButton->SetInteractable(true);
    StartRoutine(CloseOverlayAfter(SentCloseDelaySeconds, UI::OutcomeNotice::FeedbackSentText));
}

void FeedbackPanelController::OnSubmitFailed(const FeedbackData& report) {
    // Queued before any widget is touched, so keeping the report does not depend on the panel's
    // texts or buttons.
    FeedbackQueue::Enqueue(report);
    if (_statusText) _statusText->SetText("Saved offline — will retry later.");
    if (_submitButton) _submitButton->SetInteractable(true);
    StartRoutine(CloseOverlayAfter(SavedOfflineCloseDelaySeconds, UI::OutcomeNotice::FeedbackQueuedText));
}

// The outcome is held as a bare pointer across the wait, so callers must pass text that lives that
// long.
Engine::Routine FeedbackPanelController::CloseOverlayAfter(float seconds, const char* outcome) {
    co_await Engine::WaitForSeconds(seconds);
    CloseOverlay();
    // The panel's own status line goes with it; the screen below says how the report ended.
    UI::OutcomeNotice::Post(outcome);
}

// Converts screen pixels to canvas units. With a scale factor of 1.5, 900 covered pixels above the
// threshold give a lift of 600. A height equal to the threshold still gives 0, and the negated
// comparison also rejects a NaN scale factor, as well as zero, before the division.
float FeedbackPanelController::KeyboardLift(int coveredPixels, float canvasScaleFactor) {
    if (coveredPixels <= KeyboardThresholdPixels || !(canvasScaleFactor > 0.0f)) return 0.0f;
    return static_cast<float>(coveredPixels) / canvasScaleFactor;
}

float FeedbackPanelController::CoveredHeight() const {
    const Engine::GameObject* stage2 = _stage2Panel.Get();
    const Engine::Canvas* canvas = stage2 ? stage2->GetComponentInParent<Engine::Canvas>(true) : nullptr;
    if (!canvas) return 0.0f;
    const std::optional<Engine::WindowRect> visible = Engine::AndroidBridge::Current().WindowVisibleDisplayFrame();
    // With a 2400 pixel screen and a visible frame 1500 high, 900 are covered. Where the platform
    // reports no frame, nothing counts as covered and the lift is 0.
    const int covered = visible ? Engine::Screen::height() - visible->Height() : 0;
    return KeyboardLift(covered, canvas->scaleFactor());
}

void FeedbackPanelController::SetLowerEdge(float height) {
    Engine::GameObject* stage2 = _stage2Panel.Get();
    Engine::RectTransform* rect = stage2 ? stage2->rectTransform() : nullptr;
    if (!rect) return;
    rect->SetOffsetMin({rect->offsetMin().x, height});
}

// Never ends by itself. Measuring anew each frame lets the edge follow a keyboard that opens,
// resizes or closes.
Engine::Routine FeedbackPanelController::TrackKeyboard() {
    while (true) {
        SetLowerEdge(CoveredHeight());
        co_await Engine::NextFrame();
    }
}

// The loop is stopped before the edge returns to 0, so it cannot raise it again. Clearing the
// handle turns a repeated call into a no-op.
void FeedbackPanelController::StopKeyboardTracking() {
    if (!_keyboardTracking.IsValid()) return;
    StopRoutine(_keyboardTracking);
    _keyboardTracking = {};
    SetLowerEdge(0.0f);
}

}  // namespace Orvanta::Feedback
