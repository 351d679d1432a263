/*
 * Shows the results overlay when a run finishes or is aborted, and hides it in any other state.
 * Awake records the cards' rest positions and Start subscribes to the game manager, whose state
 * changes then drive everything. Show fills the labels from the current session and starts
 * PlayIntro, which sets the starting pose and launches the fades, the zoom and the slides as
 * separate routines. Those routines check their objects again after each frame's wait, because an
 * object can be destroyed while they are suspended.
 */
#include "Scripts/UI/ResultController.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

#include "Engine/Core/Log.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"
#include "Engine/Text/Format.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/MissionTierDatabase.h"
#include "Scripts/Core/RunSession.h"
#include "Scripts/UI/Easing.h"

namespace Orvanta::UI {

namespace {

using Core::GameManager;

constexpr float MetresPerSecondToKmh = 3.6f;
constexpr float GraffitiFadeShareOfZoom = 0.8f;
constexpr float CardFadeShareOfSlide = 0.5f;

// Reuses a group already on the object, so its existing settings stay in force.
Engine::CanvasGroup& GroupOn(Engine::GameObject& object) {
    if (auto* group = object.GetComponent<Engine::CanvasGroup>()) return *group;
    return object.AddComponent<Engine::CanvasGroup>();
}

}  // namespace

std::string ResultController::DistanceText(const Core::RunSession& session) {
    // A run with no covered distance shows its target distance instead: 0 covered and a target of
    // 5000 m gives 5.0 km.
    const float meters =
        session.DistanceCoveredMeters > 0.0f ? session.DistanceCoveredMeters : session.TargetDistanceMeters;
    return Engine::Format("{0:F1} km", meters / 1000.0f);
}

std::string ResultController::TimeText(float elapsedSeconds) {
    // Whole seconds, halves to even (the default rounding mode of nearbyint).
    const long total = std::lround(std::nearbyint(std::max(elapsedSeconds, 0.0f)));
    return Engine::Format("{0}:{1:D2}", total / 60, total % 60);
}

std::string ResultController::AverageSpeedText(const Core::RunSession& session) {
    // The check avoids dividing by zero. For example, 1500 m in 100 s is 15 m/s, shown as 54.0
    // km/h.
    const float kmh = session.ElapsedSeconds > 0.0f
                          ? session.DistanceCoveredMeters / session.ElapsedSeconds * MetresPerSecondToKmh
                          : 0.0f;
    return Engine::Format("{0:F1} km/h", kmh);
}

std::string ResultController::TopSpeedText(float maxSpeedMetersPerSecond) {
    if (maxSpeedMetersPerSecond <= 0.0f) return "—";
    return Engine::Format("{0:F1} km/h", maxSpeedMetersPerSecond * MetresPerSecondToKmh);
}

std::string ResultController::GoldText(int gold) { return Engine::Format("{0:N0}", gold); }

void ResultController::Awake() {
    // Same order as the slide target array, which SlideAndFadeIn indexes. The rest positions must
    // be read here, before an intro moves the objects.
    const Engine::Ref<Engine::GameObject> targets[] = {goldCard, statsCard, playAgainBtn, backToHomeBtn};
    for (size_t i = 0; i < _slideTargets.size(); ++i) {
        SlideTarget& target = _slideTargets[i];
        target.object = targets[i];
        if (!target.object) continue;
        if (Engine::RectTransform* rt = target.object->rectTransform()) target.rest = rt->anchoredPosition();
        target.group = &GroupOn(*target.object);
    }
    if (graffiti) _graffitiGroup = &GroupOn(*graffiti);
    if (resultsOverlay) resultsOverlay->SetActive(false);
}

void ResultController::Start() {
    // Without a manager there is no subscription, so nothing calls Show.
    GameManager* hub = GameManager::Instance();
    if (!hub) {
        Engine::Log::Warning("[ResultController] GameManager not found.");
        return;
    }
    _hubStateChanged = hub->OnStateChanged.Subscribe(this, &ResultController::HandleStateChanged);
}

void ResultController::OnDestroy() { _hubStateChanged.Reset(); }

void ResultController::HandleStateChanged(Core::GameState state) {
    if (state == Core::GameState::RunFinished || state == Core::GameState::RunAborted)
        Show();
    else if (resultsOverlay && resultsOverlay->activeSelf())
        resultsOverlay->SetActive(false);
}

void ResultController::Show() {
    if (!resultsOverlay) return;
    resultsOverlay->SetActive(true);
    PopulateStats();
    // Stops an earlier intro sequence first, so that two of them never start the same animations
    // side by side.
    StopRoutine(_intro);
    _intro = StartRoutine(PlayIntro());
}

void ResultController::PopulateStats() {
    const GameManager* hub = GameManager::Instance();
    const auto session = hub ? hub->CurrentSession() : nullptr;
    // Without a session the labels keep the text they had.
    if (!session) return;
    if (tierLabel) tierLabel->SetText(Core::MissionTierDatabase::GetInfo(session->Tier).DisplayName);
    if (distanceLabel) distanceLabel->SetText(DistanceText(*session));
    if (timeLabel) timeLabel->SetText(TimeText(session->ElapsedSeconds));
    if (avgSpeedLabel) avgSpeedLabel->SetText(AverageSpeedText(*session));
    if (topSpeedLabel) topSpeedLabel->SetText(TopSpeedText(session->MaxSpeedMetersPerSecond));
    if (goldLabel) goldLabel->SetText(GoldText(session->GoldEarned));
}

void ResultController::SetHeadlineScale(float scale) {
    if (escapedLabel) escapedLabel->transform().SetLocalScale({scale, scale, 1.0f});
}

Engine::Routine ResultController::PlayIntro() {
    // Everything takes its starting pose before the first wait, so the final layout doesn't flash
    // up. The offset is measured from the stored rest position, not the current one, so replaying
    // from mid-slide doesn't shift the cards further down.
    if (background) background->SetAlpha(0.0f);
    SetHeadlineScale(zoomStartScale);
    if (_graffitiGroup) _graffitiGroup->SetAlpha(0.0f);
    for (const SlideTarget& target : _slideTargets) {
        if (!target.object) continue;
        if (Engine::RectTransform* rt = target.object->rectTransform())
            rt->SetAnchoredPosition({rt->anchoredPosition().x, target.rest.y - slideDistance});
        if (target.group) target.group->SetAlpha(0.0f);
    }

    StartRoutine(Fade(background, 0.0f, 1.0f, bgFadeDuration));
    // With the defaults this waits 0.35 s, so the headline starts while the background is still
    // fading. An overlap longer than the fade gives no wait instead of a negative one.
    co_await Engine::WaitForSeconds(std::max(bgFadeDuration - bgFadeOverlap, 0.0f));

    StartRoutine(ZoomEscaped());
    StartRoutine(Fade(_graffitiGroup, 0.0f, 1.0f, GraffitiFadeShareOfZoom * zoomDuration));
    co_await Engine::WaitForSeconds(slideDelay);

    for (size_t i = 0; i < _slideTargets.size(); ++i) StartRoutine(SlideAndFadeIn(i));
}

// The group is passed by value so the coroutine keeps its own reference while suspended. A
// duration of zero skips the loop, and with it the division, and goes straight to the end value.
Engine::Routine ResultController::Fade(Engine::Ref<Engine::CanvasGroup> group, float from, float to, float duration) {
    if (!group) co_return;
    for (float elapsed = 0.0f; elapsed < duration;) {
        elapsed += Engine::Time::unscaledDeltaTime();
        group->SetAlpha(from + (to - from) * std::clamp(elapsed / duration, 0.0f, 1.0f));
        co_await Engine::NextFrame();
        if (!group) co_return;
    }
    group->SetAlpha(to);
}

Engine::Routine ResultController::ZoomEscaped() {
    if (!escapedLabel) co_return;
    for (float elapsed = 0.0f; elapsed < zoomDuration;) {
        elapsed += Engine::Time::unscaledDeltaTime();
        const float e = Easing::ElasticOut(std::clamp(elapsed / zoomDuration, 0.0f, 1.0f));
        // Clamping cuts any overshoot of the easing curve, so the headline never grows past full
        // size. From a start scale of 0.04, an eased value of 0.5 gives 0.52.
        SetHeadlineScale(zoomStartScale + (1.0f - zoomStartScale) * std::clamp(e, 0.0f, 1.0f));
        co_await Engine::NextFrame();
        if (!escapedLabel) co_return;
    }
    SetHeadlineScale(1.0f);
}

Engine::Routine ResultController::SlideAndFadeIn(size_t index) {
    const SlideTarget& target = _slideTargets[index];
    if (!target.object || !target.object->rectTransform()) co_return;
    const float startY = target.rest.y - slideDistance;
    for (float elapsed = 0.0f; elapsed < slideDuration;) {
        elapsed += Engine::Time::unscaledDeltaTime();
        Engine::RectTransform* rt = target.object->rectTransform();
        const float e = std::clamp(Easing::EaseOutQuart(std::clamp(elapsed / slideDuration, 0.0f, 1.0f)), 0.0f, 1.0f);
        // Only y is animated; x is read back each frame, so a horizontal change made elsewhere
        // survives. With rest at 0 and a distance of 160, an eased value of 0.5 puts the card at
        // -80.
        rt->SetAnchoredPosition({rt->anchoredPosition().x, startY + slideDistance * e});
        // The fade takes half the slide, 0.325 s by default, so a card is opaque before it stops
        // moving.
        if (target.group)
            target.group->SetAlpha(std::clamp(elapsed / (CardFadeShareOfSlide * slideDuration), 0.0f, 1.0f));
        co_await Engine::NextFrame();
        if (!target.object) co_return;
    }
    Engine::RectTransform* rt = target.object->rectTransform();
    // Lands exactly on the rest height, whatever the last frame's step or the easing curve left
    // over.
    rt->SetAnchoredPosition({rt->anchoredPosition().x, target.rest.y});
    if (target.group) target.group->SetAlpha(1.0f);
}

void ResultController::OnPlayAgainPressed() {
    if (GameManager* hub = GameManager::Instance()) hub->PlayAgain();
}

void ResultController::OnBackToHomePressed() {
    if (GameManager* hub = GameManager::Instance()) hub->GoToMainMenu();
}

}  // namespace Orvanta::UI
