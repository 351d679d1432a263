/*
 * Drives a heat display that switches between two modes on one flag, `_countdownActive`: the
 * pursuit bar and the special event's countdown. Events from the two services set the target gap,
 * the flash timer, the mode and the timer text, while `Update` does the per-frame work of
 * smoothing, placing, colouring and shaking. Both modes paint through `ApplyGlowColors`, so zone
 * colour and siren never compete within a frame. The rest positions and card colour recorded in
 * `Awake` are what later steps work from, so they must be taken before anything is moved or
 * tinted.
 */
#include "Scripts/UI/HeatMeterController.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "Engine/Core/RectTransform.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"
#include "Engine/UI/Canvas.h"
#include "Scripts/Core/PolicePresenceService.h"
#include "Scripts/SpecialEvents/SpecialEventDirector.h"

namespace Orvanta::UI {

namespace {

using Core::PolicePresenceService;
using SpecialEvents::SpecialEventDirector;

// How fast the shown gap follows the pursuit's: this share of the difference per second.
constexpr float SmoothingPerSecond = 6.0f;
// The caught flash: two falling pulses, the first over 70 % of its time, the second over 30 %.
constexpr float FlashSecondPulseShare = 0.3f;
constexpr float FlashPeakAlpha = 0.75f;

// An unset reference gives null here, so callers need one test for both a missing object and a
// missing rect.
Engine::RectTransform* RectOf(const Engine::Ref<Engine::GameObject>& object) {
    return object ? object->rectTransform() : nullptr;
}

}  // namespace

void HeatMeterController::Awake() {
    if (auto* rt = RectOf(indicator)) _indicatorRest = rt->anchoredPosition();
    if (auto* rt = RectOf(shakeTarget)) _shakeRest = rt->anchoredPosition();
    if (cardBackground) _cardBaseColor = cardBackground->color();
    _currentZoneColor = colorGreen;
    // Only the alpha is cleared; the overlay keeps its own tint, which the flash later fades in
    // and out.
    if (caughtFlashOverlay) {
        Engine::Color c = caughtFlashOverlay->color();
        c.a = 0.0f;
        caughtFlashOverlay->SetColor(c);
    }
    _targetDistance = _smoothedDistance = DefaultDistance();
    FindJammerControls();
    RefreshJammerUi();
}

// References already set win over the lookup by name. The group is resolved first because the
// button is searched for beneath it.
void HeatMeterController::FindJammerControls() {
    if (!countdownGroup) return;
    if (!jammerGroup) {
        if (Engine::Transform* group = countdownGroup->transform().Find(JammerGroupName))
            jammerGroup = &group->gameObject();
    }
    if (!jammerButton && jammerGroup) {
        if (Engine::Transform* button = jammerGroup->transform().Find(JammerButtonName))
            jammerButton = button->gameObject().GetComponent<Engine::Button>();
    }
}

void HeatMeterController::OnEnable() {
    Subscribe();
    SyncFromService();
    // NOTE: the countdown counts as hidden until the director reports a label, so a panel shown
    // again in a later run never starts with a stale timer.
    HandleCountdownVisibility(nullptr);
}

// `Update` no longer runs once disabled, so the shaken element is put back here or it would stay
// at its last offset.
void HeatMeterController::OnDisable() {
    Unsubscribe();
    ResetShake();
}

void HeatMeterController::Subscribe() {
    // Dropping what a previous enable attached first: the meter listens once, however often the
    // HUD shows the panel.
    Unsubscribe();
    // When the service does not exist yet, the gap is still picked up by the polling in `Update`;
    // the caught flash, however, depends on this subscription alone.
    if (auto* police = PolicePresenceService::Instance()) {
        _distanceChanged = police->OnDistanceChanged.Subscribe(this, &HeatMeterController::HandleDistanceChanged);
        _caught = police->OnCaught.Subscribe(this, &HeatMeterController::HandleCaught);
    }
    if (auto* director = SpecialEventDirector::Instance()) {
        _countdownVisibilityChanged =
            director->OnCountdownVisibilityChanged.Subscribe(this, &HeatMeterController::HandleCountdownVisibility);
        _countdownTick = director->OnCountdownTick.Subscribe(this, &HeatMeterController::HandleCountdownTick);
        _jammerAvailabilityChanged =
            director->OnJammerAvailabilityChanged.Subscribe(this, &HeatMeterController::RefreshJammerUi);
    }
    if (jammerButton) {
        // Removing before adding keeps one tap from calling the handler twice if it was already
        // attached.
        jammerButton->onClick.Remove(this, &HeatMeterController::OnJammerPressed);
        jammerButton->onClick.Add(this, &HeatMeterController::OnJammerPressed);
        // Remembers which button got the handler, so `Unsubscribe` detaches from that one even if
        // `jammerButton` is reassigned meanwhile.
        _attachedJammerButton = jammerButton;
    }
}

void HeatMeterController::Unsubscribe() {
    _distanceChanged.Reset();
    _caught.Reset();
    _countdownVisibilityChanged.Reset();
    _countdownTick.Reset();
    _jammerAvailabilityChanged.Reset();
    if (_attachedJammerButton) _attachedJammerButton->onClick.Remove(this, &HeatMeterController::OnJammerPressed);
    _attachedJammerButton = nullptr;
}

float HeatMeterController::PursuitDistanceOrDefault() const {
    const PolicePresenceService* police = PolicePresenceService::Instance();
    return police && police->IsActive() ? police->Distance() : DefaultDistance();
}

// Jumps straight to the current gap instead of gliding from the previous showing's value. The
// cached width is dropped and the canvases are laid out first, so that `MoveIndicator` measures
// the bar at its present size.
void HeatMeterController::SyncFromService() {
    _barHalfWidth = -1.0f;
    Engine::Canvas::ForceUpdateCanvases();
    _targetDistance = _smoothedDistance = PursuitDistanceOrDefault();
    MoveIndicator(_smoothedDistance);
    UpdateZoneColor(_smoothedDistance);
}

void HeatMeterController::Update() {
    const float dt = Engine::Time::deltaTime();
    if (_countdownActive) {
        UpdateSpecialEventSiren();
    } else {
        const PolicePresenceService* police = PolicePresenceService::Instance();
        if (police && police->IsActive()) _targetDistance = police->Distance();
        // Moves a share of the remaining difference: at 60 frames per second that is 6 / 60 = 0.1
        // of it. The clamp matters for frames longer than 1/6 s, where the share would pass 1 and
        // the indicator would overshoot its target.
        _smoothedDistance += (_targetDistance - _smoothedDistance) * std::clamp(SmoothingPerSecond * dt, 0.0f, 1.0f);
        MoveIndicator(_smoothedDistance);
        UpdateZoneColor(_smoothedDistance);
    }
    // The comparison matches the red branch of `UpdateZoneColor`, so shaking and red begin at the
    // same smoothed gap. A countdown suppresses the shake.
    _shaking = !_countdownActive && _smoothedDistance <= orangeThreshold;
    StepCaughtFlash(dt);
    if (_shaking)
        ApplyShake();
    else
        ResetShake();
    RefreshJammerUi();
}

// Maps gap 1 to the bar's left end and 0 to its right, assuming positions count from the bar's
// centre. With a bar 200 wide, hw is 100 and a gap of 0.75 gives 100 - 150 = -50.
void HeatMeterController::MoveIndicator(float distance) {
    Engine::RectTransform* bar = RectOf(heatMeterBar);
    Engine::RectTransform* marker = RectOf(indicator);
    if (!bar || !marker) return;
    if (_barHalfWidth < 0.0f) {
        const float width = bar->rect().width;
        // A bar without a usable width yet leaves the cache negative, so measuring is tried again
        // on the next call.
        if (width > 1.0f) _barHalfWidth = width * 0.5f;
    }
    if (_barHalfWidth <= 0.0f) return;
    const float hw = _barHalfWidth;
    marker->SetAnchoredPosition({hw - 2.0f * hw * std::clamp(distance, 0.0f, 1.0f), _indicatorRest.y});
}

void HeatMeterController::UpdateZoneColor(float distance) {
    const Engine::Color& zone = distance > greenThreshold    ? colorGreen
                                : distance > orangeThreshold ? colorOrange
                                                             : colorRed;
    ApplyGlowColors(zone, 1.0f);
}

// The colour's own alpha is ignored; opacity comes from the two alpha fields scaled by brightness.
// `_currentZoneColor` therefore also holds the siren's colour during a countdown.
void HeatMeterController::ApplyGlowColors(const Engine::Color& color, float brightness) {
    _currentZoneColor = color;
    // The card keeps its own colour: the zone speaks through the glow alone.
    if (cardBackground) cardBackground->SetColor(_cardBaseColor);
    const Engine::Color glow(color.r, color.g, color.b, glowAlpha * brightness);
    const Engine::Color border(color.r, color.g, color.b, borderAlpha * brightness);
    for (UIGlowBorderFx* fx : {panelGlowFx.Get(), indicatorGlowFx.Get()}) {
        // NOTE: only the colours are written (the siren changes them every frame); the effect's own
        // pre-draw step hands them to its material, so frames that nobody draws cost nothing more.
        if (!fx) continue;
        fx->glowColor = glow;
        fx->borderColor = border;
    }
}

void HeatMeterController::UpdateSpecialEventSiren() {
    // At the default rate of 2, a cycle lasts 0.5 s: blue for 0.25 s, then red for 0.25 s. The
    // colour changes where the sine crosses zero, which is also the dimmest point, so the switch
    // is softened. Half amplitude gives 0.15 + 0.85 * 0.5 = 0.575 brightness.
    const float s = std::sin(Engine::Time::time() * specialEventFlashRate * 2.0f * std::numbers::pi_v<float>);
    const Engine::Color& color = s >= 0.0f ? colorPoliceBlue : colorPoliceRed;
    const float brightness =
        specialEventMinBrightness + (1.0f - specialEventMinBrightness) * std::min(std::abs(s), 1.0f);
    ApplyGlowColors(color, brightness);
}

// The offset is added to the recorded rest position, not the current one, so the element cannot
// drift however long it shakes.
void HeatMeterController::ApplyShake() {
    if (Engine::RectTransform* rt = RectOf(shakeTarget))
        rt->SetAnchoredPosition(
            {_shakeRest.x + shakeMagnitude * std::sin(Engine::Time::time() * shakeFrequency), _shakeRest.y});
}

void HeatMeterController::ResetShake() {
    if (Engine::RectTransform* rt = RectOf(shakeTarget)) rt->SetAnchoredPosition(_shakeRest);
}

// A catch during a running flash restarts it from full length. The overlay itself changes only at
// the next `Update`.
void HeatMeterController::TriggerCaughtFlash() { _flashTimer = caughtFlashDuration; }

void HeatMeterController::StepCaughtFlash(float dt) {
    if (!caughtFlashOverlay || _flashTimer <= 0.0f) return;
    _flashTimer -= dt;
    float alpha = 0.0f;
    // The frame on which the timer runs out skips this and writes alpha 0, leaving the overlay
    // clear before the early return takes over.
    if (_flashTimer > 0.0f && caughtFlashDuration > 0.0f) {
        // r falls from 1 to 0, and x falls from 1 to 0 twice, jumping back up at r = 0.3. With 0.6
        // s the pulses last 0.42 s and 0.18 s; at 0.39 s left, r = 0.65, x = 0.5 and alpha =
        // 0.375.
        const float r = _flashTimer / caughtFlashDuration;
        const float x = r < FlashSecondPulseShare ? r / FlashSecondPulseShare
                                                  : (r - FlashSecondPulseShare) / (1.0f - FlashSecondPulseShare);
        alpha = FlashPeakAlpha * std::clamp(x, 0.0f, 1.0f);
    }
    Engine::Color c = caughtFlashOverlay->color();
    c.a = alpha;
    caughtFlashOverlay->SetColor(c);
}

// A null or empty label means hidden. The glow is repainted at once in either case, so the mode
// just left does not linger until the next `Update`.
void HeatMeterController::HandleCountdownVisibility(const char* label) {
    const bool shown = label && *label;
    _countdownActive = shown;
    if (heatBarGroup) heatBarGroup->SetActive(!shown);
    if (countdownGroup) countdownGroup->SetActive(shown);
    if (!shown) {
        UpdateZoneColor(PursuitDistanceOrDefault());
    } else {
        if (countdownLabel) countdownLabel->SetText(label);
        UpdateSpecialEventSiren();
    }
    RefreshJammerUi();
}

void HeatMeterController::HandleCountdownTick(float remainingSeconds) {
    if (!countdownValue) return;
    const float remaining = std::max(remainingSeconds, 0.0f);
    const float whole = std::floor(remaining);
    const int seconds = static_cast<int>(whole);
    // Truncated, not rounded: 3.0625 s shows as "3:062". The cap at 999 keeps the value within the
    // three digits written below.
    const int milliseconds = std::min(static_cast<int>((remaining - whole) * 1000.0f), 999);
    // "{0}:{1:D3}" written directly: both numbers are never negative, so no culture enters, and the
    // label changes every frame of a search.
    char buffer[32];
    // An int of zero or more needs at most ten characters, so the 16 allowed here suffice and
    // leave room for the colon and three digits.
    char* end = std::to_chars(buffer, buffer + 16, seconds).ptr;
    *end++ = ':';
    *end++ = static_cast<char>('0' + milliseconds / 100);
    *end++ = static_cast<char>('0' + milliseconds / 10 % 10);
    *end++ = static_cast<char>('0' + milliseconds % 10);
    countdownValue->SetText(std::string_view(buffer, static_cast<size_t>(end - buffer)));
}

// Called every frame as well as on events, so the group is switched only when its state differs.
void HeatMeterController::RefreshJammerUi() {
    const SpecialEventDirector* director = SpecialEventDirector::Instance();
    // The event first: it is the cheap question, and without a helicopter the perk does not matter.
    const bool shown = director && director->IsActiveHelicopterEvent() && director->HasHelicopterJammerPerk();
    if (jammerGroup && jammerGroup->activeSelf() != shown) jammerGroup->SetActive(shown);
    // `shown` is false without a director, so the short-circuit also guards the pointer.
    if (jammerButton) jammerButton->SetInteractable(shown && director->CanJamHelicopter());
}

void HeatMeterController::OnJammerPressed() {
    // The result is dropped because the button's state is read afresh from the director by
    // `RefreshJammerUi`.
    if (auto* director = SpecialEventDirector::Instance()) (void)director->TryJamHelicopter();
}

}  // namespace Orvanta::UI
