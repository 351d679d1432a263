/*
 * One routine walks through the developer overlay in fixed steps, from the approach to the closing
 * of the panel, with scripted touches and typing in between. Each picture is awaited before the
 * next touch, so the order of the steps decides what each one shows. The walk ends early when the
 * overlay or its controls cannot be found.
 */
#include "App/Pictures/OverlayPictures.h"

#include "App/Pictures/ScreenshotRecorder.h"
#include "App/Scenes/OverlayControls.h"
#include "App/Scenes/OverlayKeyShortcut.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Core/Time.h"
#include "Engine/Input/Input.h"
#include "Engine/Platform/Screen.h"
#include "Engine/UI/Button.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/RunSession.h"
#include "Scripts/UI/DebugMenuController.h"

namespace Orvanta::App {

namespace {

constexpr int TapFinger = 14;

bool InApproach() {
    const Core::GameManager* hub = Core::GameManager::Instance();
    return hub && hub->CurrentState() == Core::GameState::InRun && hub->CurrentSession() &&
           hub->CurrentSession()->CurrentPhase == Core::RunPhase::Approach;
}

}  // namespace

void OverlayPictures::Start() { StartRoutine(TakePictures()); }

// Without a recorder this finishes at once, and the walk goes on without pictures.
Engine::Routine OverlayPictures::Picture(const char* moment) {
    // Nothing is tapped until the picture and its check frame are taken.
    if (ScreenshotRecorder* pictures = recorder.Get()) co_await pictures->Capture(moment);
}

// A missing button, or one without a rect, is skipped without a tap; the caller carries on either
// way.
Engine::Routine OverlayPictures::Tap(const Engine::Button* button) {
    // Awaited, the tap lets a frame pass after the click, in which its effects are drawn.
    if (button && button->rectTransform())
        co_await Engine::ScriptedInput::Tap(TapFinger, button->rectTransform()->ScreenCentre());
}

Engine::Routine OverlayPictures::TakePictures() {
    co_await Engine::WaitUntil(InApproach);
    co_await Engine::WaitForSeconds(SecondsIntoApproach);
    UI::DebugMenuController* overlay = UI::DebugMenuController::Instance();
    // The approach may have ended during the wait; the walk is then dropped, with no second try.
    if (!overlay || !InApproach()) co_return;

    co_await ThreeFingerDoubleTap();
    co_await Engine::WaitUntil([] {
        // An overlay that is gone also ends the wait, as it could never report itself open; the
        // lookup after the wait tells the two cases apart.
        const UI::DebugMenuController* o = UI::DebugMenuController::Instance();
        return !o || o->IsOpen();
    });
    overlay = UI::DebugMenuController::Instance();
    if (!overlay) co_return;
    co_await Engine::NextFrame();
    co_await Picture("overlay-main");

    const OverlayControls* controls = OverlayControls::Find();
    if (!controls) co_return;
    co_await Tap(controls->bugReport.Get());
    co_await Picture("feedback-stage1");

    co_await Tap(controls->bugType.Get());
    // Typed only once the tap on the bug type has finished, because the description belongs to the
    // stage that tap leads to.
    Engine::ScriptedInput::Type(Description);
    co_await Engine::NextFrame();
    co_await Engine::NextFrame();
    co_await Picture("feedback-stage2");

    overlay->Close();
}

}  // namespace Orvanta::App
