/*
 * One routine handles the approach and then the escape with the same steps: wait for the phase,
 * open the overview, wait until it can be closed, picture it, tap it shut. The controller is
 * looked up again after each wait instead of being kept, since it may be gone by then. The waits
 * for opening and closing are bounded, so an overview that stays stuck does not hold the routine
 * for good.
 */
#include "App/Pictures/OverviewPictures.h"

#include "App/Pictures/ScreenshotRecorder.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Input/Input.h"
#include "Engine/Platform/Screen.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/RunSession.h"
#include "Scripts/Map/MinimapOverlayController.h"

namespace Orvanta::App {

namespace {

constexpr float MaxWaitSeconds = 60.0f;  // for the picture of the map service, a fade, a close
constexpr int PressFingerId = 7;

bool InRunPhase(Core::RunPhase phase) {
    const Core::GameManager* hub = Core::GameManager::Instance();
    return hub && hub->CurrentState() == Core::GameState::InRun && hub->CurrentSession() &&
           hub->CurrentSession()->CurrentPhase == phase;
}

Map::MinimapOverlayController* Overview() { return Engine::FindFirstObjectByType<Map::MinimapOverlayController>(); }

}  // namespace

void OverviewPictures::Start() { StartRoutine(TakePictures()); }

// A phase that yields no picture just returns early, so the escape is still tried after a failed
// approach.
Engine::Routine OverviewPictures::TakePictures() {
    co_await TakePicture(Core::RunPhase::Approach);
    co_await TakePicture(Core::RunPhase::Escape);
}

Engine::Routine OverviewPictures::TakePicture(Core::RunPhase phase) {
    co_await Engine::WaitUntil([phase] { return InRunPhase(phase); });
    co_await Engine::WaitForSeconds(SecondsIntoPhase);
    Map::MinimapOverlayController* overview = Overview();
    // The phase can end within the five seconds; opening the overview then would picture the wrong
    // one.
    if (!overview || !InRunPhase(phase)) co_return;
    overview->ToggleOverview();
    co_await Engine::WaitUntil(
        [] {
            // Three things end this wait before the time limit: the overview is ready, was closed,
            // or no longer exists.
            const Map::MinimapOverlayController* o = Overview();
            return !o || !o->IsOpen() || o->IsReadyToCloseByTap();
        },
        MaxWaitSeconds, Engine::WaitTimeoutMode::InGameTime);
    overview = Overview();
    // Sorts out how the wait ended: only an overview that is ready is pictured and tapped; a
    // timeout or a closed one gives up on this phase.
    if (!overview || !overview->IsReadyToCloseByTap()) co_return;
    // The tap that closes it waits for the picture and its check frame.
    if (ScreenshotRecorder* pictures = recorder.Get())
        co_await pictures->Capture(phase == Core::RunPhase::Escape ? "overview-escape" : "overview-approach");

    const glm::vec2 centre(Engine::Screen::width() / 2.0f, Engine::Screen::height() / 2.0f);
    co_await Engine::ScriptedInput::Tap(PressFingerId, centre);
    // Returning only after the overview has closed, or the limit has passed, keeps the next
    // phase's toggle from meeting one that is still closing.
    co_await Engine::WaitUntil(
        [] {
            const Map::MinimapOverlayController* o = Overview();
            return !o || !o->IsOpen();
        },
        MaxWaitSeconds, Engine::WaitTimeoutMode::InGameTime);
}

}  // namespace Orvanta::App
