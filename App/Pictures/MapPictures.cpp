/*
 * Two routines run side by side, each waiting for its own moment of the run and then asking the
 * recorder for one picture, so a run without a helicopter search still gets its escape picture.
 * The conditions look up the hub, or the helicopter in the scene, anew on each check. Captures are
 * not awaited here, since nothing in these routines touches the screen afterwards.
 */
#include "App/Pictures/MapPictures.h"

#include "App/Pictures/ScreenshotRecorder.h"
#include "Engine/Core/GameObject.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/RunSession.h"
#include "Scripts/SpecialEvents/HelicopterController.h"

namespace Orvanta::App {

namespace {

bool InRunPhase(Core::RunPhase phase) {
    const auto* hub = Core::GameManager::Instance();
    return hub && hub->CurrentState() == Core::GameState::InRun && hub->CurrentSession() &&
           hub->CurrentSession()->CurrentPhase == phase;
}

bool SearchCountingDown() {
    const auto* search = Engine::FindFirstObjectByType<SpecialEvents::HelicopterController>();
    return search && search->CurrentPhase() == SpecialEvents::HelicopterController::Phase::Escaping;
}

}  // namespace

void MapPictures::Start() {
    StartRoutine(PictureEscape());
    StartRoutine(PictureHelicopterSearch());
}

void MapPictures::Capture(const char* moment, float settledShare) {
    if (ScreenshotRecorder* pictures = recorder.Get()) pictures->Capture(moment, settledShare);
}

Engine::Routine MapPictures::PictureEscape() {
    co_await Engine::WaitUntil([] { return InRunPhase(Core::RunPhase::Escape); });
    co_await Engine::WaitForSeconds(EscapeSecondsIntoEscape);
    // The run may have left this state during the wait; the picture is then put off until it is
    // back in the escape.
    co_await Engine::WaitUntil([] { return InRunPhase(Core::RunPhase::Escape); });
    Capture("run-escape", ScreenshotRecorder::SettledShare);
}

Engine::Routine MapPictures::PictureHelicopterSearch() {
    co_await Engine::WaitUntil(SearchCountingDown);
    co_await Engine::WaitForSeconds(SecondsIntoSearch);
    // One try only: a search already over by now is not pictured. With the limit of 0.03, 2% of
    // the pixels changing gives no warning, where the default 0.01 would.
    if (SearchCountingDown()) Capture("map-helicopter", SearchMovingShare);
}

}  // namespace Orvanta::App
