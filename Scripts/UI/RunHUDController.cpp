/*
 * Shows a run's live figures and moves the HUD's elements in and out. Awake records where each
 * element rests before anything is moved, and every later movement is an offset from that record.
 * Start subscribes to the hub: state changes show or hide the HUD root and choose between sliding
 * in and snapping to rest, while phase changes drive the heat panel. While the root is shown,
 * Update refreshes the labels each frame, and _shown remembers what they display so that unchanged
 * text is skipped. Animations are coroutines whose handles are kept where a later event has to
 * stop them.
 */
#include "Scripts/UI/RunHUDController.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "Engine/Core/Log.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Core/Time.h"
#include "Engine/Text/Culture.h"
#include "Engine/Text/Format.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Slider.h"
#include "Engine/UI/Text.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/RunModeRules.h"
#include "Scripts/UI/Easing.h"

namespace Orvanta::UI {

using Core::GameManager;
using Core::GameState;

namespace {

// The whole seconds past the minute, as static_cast<int>(std::fmod(elapsed, 60.0f)) gives them.
// fmod is exact, so from 0 up to 2^31 s that is the whole seconds modulo 60, without the
// library call in every frame.
int SecondsPastMinute(float elapsed) {
    // The upper bound keeps the cast within int. 125.7 s gives 125 % 60 = 5.
    if (elapsed >= 0.0f && elapsed < 2147483648.0f) return static_cast<int>(elapsed) % 60;
    return static_cast<int>(std::fmod(elapsed, 60.0f));
}

}  // namespace

// Whatever position the element has at this moment becomes its origin, so this must run before any
// Place or slide. An unset object gives nullopt, which the other methods take as "skip this
// element".
std::optional<RunHUDController::IntroElement> RunHUDController::Record(const Engine::Ref<Engine::GameObject>& rect) {
    if (!rect || !rect->rectTransform()) return std::nullopt;
    return IntroElement{rect, rect->rectTransform()->anchoredPosition()};
}

// The offset counts from the recorded origin, not from the current position, so repeated calls do
// not add up. Rect is tested again because the object can be gone by now.
void RunHUDController::Place(const std::optional<IntroElement>& element, glm::vec2 offset) {
    if (!element || !element->Rect) return;
    element->Rect->rectTransform()->SetAnchoredPosition(element->Origin + offset);
}

void RunHUDController::Awake() {
    Engine::Canvas::ForceUpdateCanvases();
    _topBarIntro = Record(topBar);
    _mapBtnIntro = Record(mapBtn);
    _heatIntro = Record(heatPanel);
    // Has to follow the Record calls: HideHeatPanel does nothing until _heatIntro is set.
    HideHeatPanel();
    assert(ingameHUD && "RunHUDController: the scene sets ingameHUD");
    if (ingameHUD) ingameHUD->SetActive(false);
}

void RunHUDController::Start() {
    GameManager* hub = GameManager::Instance();
    if (!hub) {
        // Without a hub there are no subscriptions, so this class leaves the HUD root hidden as
        // Awake left it.
        Engine::Log::Warning("[RunHUDController] GameManager not found.");
        return;
    }
    _stateChanged = hub->OnStateChanged.Subscribe(this, &RunHUDController::HandleStateChanged);
    _phaseChanged = hub->OnPhaseChanged.Subscribe(this, &RunHUDController::HandlePhaseChanged);
}

// The subscriptions call into this object, so they end with it.
void RunHUDController::OnDestroy() {
    _stateChanged.Reset();
    _phaseChanged.Reset();
}

void RunHUDController::Update() {
    if (ingameHUD && ingameHUD->activeSelf()) RefreshStats();
}

void RunHUDController::RefreshStats() {
    GameManager* hub = GameManager::Instance();
    if (!hub || !hub->CurrentSession()) return;
    const Core::RunSession& session = *hub->CurrentSession();
    // NOTE: a label is formatted again only when what it shows changes (or the culture does),
    // so a steady frame formats nothing; a change formats into one kept buffer and allocates nothing.
    const Engine::Culture& culture = Engine::Culture::Current();
    const bool cultureChanged = culture.NumberDecimalSeparator != _shown.decimalSeparator ||
                                culture.NumberGroupSeparator != _shown.groupSeparator;
    if (cultureChanged) {
        // The defaults make every comparison below see a change: NaN differs from any number, and
        // Nothing is the lowest int. All three labels are therefore written again with the new
        // separators.
        _shown = {};
        _shown.decimalSeparator = culture.NumberDecimalSeparator;
        _shown.groupSeparator = culture.NumberGroupSeparator;
    }
    if (Engine::Text* label = distanceLabel.Get()) {
        // Kilometres cut down to a tenth, never rounded up: 1,999 m is still 1.9 km.
        const float tenths = std::floor(session.DistanceCoveredMeters / 100.0f);
        if (tenths != _shown.distanceTenths) {
            _shown.distanceTenths = tenths;
            // tenths is already a whole number, so F1 has nothing left to round: 1,999 m gives 19,
            // then 1.9. Formatting 1.999 directly would show 2.0.
            Engine::FormatInto(_statText, "{0:F1} km", tenths / 10.0f);
            label->SetText(_statText);
        }
    }
    if (Engine::Text* label = timeLabel.Get()) {
        // Minutes do not wrap into hours: 3,725 s shows as 62:05.
        const int minutes = static_cast<int>(session.ElapsedSeconds / 60.0f);
        const int seconds = SecondsPastMinute(session.ElapsedSeconds);
        if (minutes != _shown.minutes || seconds != _shown.seconds) {
            _shown.minutes = minutes;
            _shown.seconds = seconds;
            Engine::FormatInto(_statText, "{0:D2}:{1:D2}", minutes, seconds);
            label->SetText(_statText);
        }
    }
    if (Engine::Text* label = goldLabel.Get(); label && session.GoldEarned != _shown.gold) {
        _shown.gold = session.GoldEarned;
        label->SetText(Engine::ToString(session.GoldEarned, "N0"));
    }
    // The bar keeps no remembered value; it is set on each refresh, without telling its listeners.
    if (Engine::Slider* bar = progressBar.Get())
        bar->SetValueWithoutNotify(std::clamp(session.ProgressPercent(), 0.0f, 1.0f));
}

void RunHUDController::HandleStateChanged(GameState state) {
    if (!ingameHUD) return;
    const bool runInProgress =
        state == GameState::InRun || state == GameState::VaultEvent || state == GameState::Paused;
    if (!runInProgress) {
        StopRoutineIfRunning(_runIntro);
        StopRoutineIfRunning(_heatIntroRoutine);
        // Lets the heat panel slide in again in the next run; this is the one place that clears
        // the flag.
        _heatIntroPlayed = false;
        HideHeatPanel();
        ingameHUD->SetActive(false);
        return;
    }
    // Must be read before SetActive(true) below, or the root would already count as active and no
    // run start would be seen. Returning from Paused or VaultEvent finds the root active and so
    // skips the intro.
    const bool runStarts = !ingameHUD->activeSelf() && state == GameState::InRun;
    ingameHUD->SetActive(true);
    RefreshStats();
    if (runStarts) {
        HideHeatPanel();
        PlayRunIntro();
        return;
    }
    Place(_topBarIntro, {0.0f, 0.0f});
    Place(_mapBtnIntro, {0.0f, 0.0f});
    TryPlayHeatIntro();
}

// If Escape arrives while the state is not yet InRun, TryPlayHeatIntro does nothing, and the later
// change to InRun tries again through HandleStateChanged.
void RunHUDController::HandlePhaseChanged(Core::RunPhase phase) {
    if (phase == Core::RunPhase::Escape)
        TryPlayHeatIntro();
    else if (phase == Core::RunPhase::Approach)
        HideHeatPanel();
    RefreshStats();
}

void RunHUDController::PlayRunIntro() {
    StopRoutineIfRunning(_runIntro);
    // Both elements are moved out at once because SlideIn sets no position during its delay.
    // Otherwise the map button would stand at rest for introStagger and then jump away.
    Place(_topBarIntro, {0.0f, introDistance});
    Place(_mapBtnIntro, {introDistance, 0.0f});
    // The slide-ins are independent of the intro's closing wait: stopping the intro stops the
    // wait, not an element already moving.
    if (_topBarIntro) StartRoutine(SlideIn(*_topBarIntro, {0.0f, introDistance}, 0.0f));
    if (_mapBtnIntro) StartRoutine(SlideIn(*_mapBtnIntro, {introDistance, 0.0f}, introStagger));
    _runIntro = StartRoutine(RunIntroRoutine());
}

Engine::Routine RunHUDController::RunIntroRoutine() {
    // Covers the later of the two slides: 0.55 + 0.07 = 0.62 s with the default values. Both
    // elements are then put exactly at rest.
    co_await Engine::WaitForSecondsRealtime(introDuration + introStagger);
    Place(_topBarIntro, {0.0f, 0.0f});
    Place(_mapBtnIntro, {0.0f, 0.0f});
}

// The element is taken by value, so the coroutine holds its own copy across its waits.
Engine::Routine RunHUDController::SlideIn(IntroElement element, glm::vec2 startOffset, float delay) {
    if (delay > 0.0f) co_await Engine::WaitForSecondsRealtime(delay);
    const glm::vec2 from = element.Origin + startOffset;
    float elapsed = 0.0f;
    // With an introDuration of 0 or less the loop is skipped, so nothing is divided by it and the
    // last line puts the element at rest.
    while (elapsed < introDuration) {
        // The object can be destroyed between two frames, so it is tested after each wait.
        if (!element.Rect) co_return;
        elapsed += Engine::Time::unscaledDeltaTime();
        const float t = std::clamp(elapsed / introDuration, 0.0f, 1.0f);
        const float e = std::clamp(Easing::EaseOutQuart(t), 0.0f, 1.0f);
        // e is the share of the way already covered: from 120 units out, e = 0.75 leaves 30.
        element.Rect->rectTransform()->SetAnchoredPosition(from + (element.Origin - from) * e);
        co_await Engine::NextFrame();
    }
    if (element.Rect) element.Rect->rectTransform()->SetAnchoredPosition(element.Origin);
}

// Both handlers call this, in whichever order the events come. It acts only in InRun, with a
// session that is past Approach.
void RunHUDController::TryPlayHeatIntro() {
    if (!_heatIntro || !_heatIntro->Rect) return;
    GameManager* hub = GameManager::Instance();
    if (!hub || hub->CurrentState() != GameState::InRun || !hub->CurrentSession()) return;
    const Core::RunSession& session = *hub->CurrentSession();
    if (session.CurrentPhase == Core::RunPhase::Approach) return;

    if (!Core::RunModeRules::PoliceEnabled(session.Mode)) {
        HideHeatPanel();
    } else if (_heatIntroPlayed) {
        // A slide still under way is cut short, or it would move the panel off its resting place
        // in the next frame.
        StopRoutineIfRunning(_heatIntroRoutine);
        _heatIntro->Rect->SetActive(true);
        Place(_heatIntro, {0.0f, 0.0f});
    } else {
        // Set before the slide starts, so any further call in this run takes the branch above.
        _heatIntroPlayed = true;
        StopRoutineIfRunning(_heatIntroRoutine);
        _heatIntro->Rect->SetActive(true);
        Place(_heatIntro, {0.0f, -introDistance});
        _heatIntroRoutine = StartRoutine(SlideIn(*_heatIntro, {0.0f, -introDistance}, 0.0f));
    }
}

void RunHUDController::HideHeatPanel() {
    if (!_heatIntro || !_heatIntro->Rect) return;
    // Stopped before the panel is moved, so that no running slide lifts it again.
    StopRoutineIfRunning(_heatIntroRoutine);
    Place(_heatIntro, {0.0f, -introDistance});
    _heatIntro->Rect->SetActive(false);  // which disables the heat meter on it
}

void RunHUDController::StartGoldCountAnimation(int targetGold, float duration) {
    StopRoutineIfRunning(_goldCount);
    _goldCount = StartRoutine(GoldCountRoutine(targetGold, duration));
}

// A duration of 0 or less skips the loop and writes the target at once.
Engine::Routine RunHUDController::GoldCountRoutine(int targetGold, float duration) {
    if (!goldLabel) co_return;
    float elapsed = 0.0f;
    while (duration > 0.0f) {
        elapsed += Engine::Time::unscaledDeltaTime();
        // Leaves before writing, so the final text comes from targetGold itself and not from a
        // rounded float.
        if (elapsed >= duration) break;
        const float t = std::clamp(elapsed / duration, 0.0f, 1.0f);
        const float value = Easing::EaseOutCubic(t) * static_cast<float>(targetGold);
        // Halves to even, as the money arithmetic rounds.
        if (Engine::Text* label = goldLabel.Get()) {
            label->SetText(Engine::ToString(static_cast<int>(std::nearbyint(value)), "N0"));
            _shown.gold = ShownStats::Nothing;  // the next refresh shows the run's gold again
        }
        co_await Engine::NextFrame();
    }
    if (Engine::Text* label = goldLabel.Get()) {
        label->SetText(Engine::ToString(targetGold, "N0"));
        // The label no longer shows what RefreshStats last wrote; without this reset an unchanged
        // GoldEarned would be taken as already displayed.
        _shown.gold = ShownStats::Nothing;
    }
}

void RunHUDController::OnPausePressed() {
    if (GameManager* hub = GameManager::Instance()) hub->PauseRun();
}

void RunHUDController::StopRoutineIfRunning(Engine::RoutineHandle& handle) {
    if (handle.IsRunning()) StopRoutine(handle);
    // Cleared even when the routine had already ended, so the handle refers to nothing afterwards.
    handle = {};
}

}  // namespace Orvanta::UI
