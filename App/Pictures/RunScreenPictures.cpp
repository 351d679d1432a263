/*
 * One routine takes two pictures in the order the run reaches them, the countdown first and the
 * HUD second. Both moments are found by polling the scene or the session, and the captures are not
 * awaited because nothing here touches the screen.
 */
#include "App/Pictures/RunScreenPictures.h"

#include "App/Pictures/ScreenshotRecorder.h"
#include "Engine/Core/GameObject.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Text.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/RunSession.h"
#include "Scripts/UI/CountdownController.h"

namespace Orvanta::App {

namespace {

// The text alone is not enough: the "2" may still be fading in, so its group must also have
// reached full alpha.
bool CountdownShowsTwo() {
    const auto* countdown = Engine::FindFirstObjectByType<UI::CountdownController>();
    return countdown && countdown->countText && countdown->countText->text() == "2" && countdown->countContentCG &&
           countdown->countContentCG->alpha() >= 1.0f;
}

// The time compared is the session's elapsed time, not a timer started here: with 4.0 asked for,
// 3.9 s is still false.
bool InApproachFor(float seconds) {
    const auto* hub = Core::GameManager::Instance();
    return hub && hub->CurrentState() == Core::GameState::InRun && hub->CurrentSession() &&
           hub->CurrentSession()->CurrentPhase == Core::RunPhase::Approach &&
           hub->CurrentSession()->ElapsedSeconds >= seconds;
}

}  // namespace

void RunScreenPictures::Start() { StartRoutine(TakePictures()); }

void RunScreenPictures::Capture(const char* moment) {
    if (ScreenshotRecorder* pictures = recorder.Get()) pictures->Capture(moment);
}

Engine::Routine RunScreenPictures::TakePictures() {
    co_await Engine::WaitUntil(CountdownShowsTwo);
    Capture("countdown");
    co_await Engine::WaitUntil([] { return InApproachFor(HudSecondsIntoRun); });
    Capture("run-approach");
}

}  // namespace Orvanta::App
