/*
 * Plays the vault event as coroutines that wait on unscaled time. A state change from the hub
 * first cancels the running sequence and then, for the vault state, starts a new one, which
 * launches the flash and stamp routines beside itself and calls the hub between its waits. Those
 * calls can come back into this component through its own state listener, so a sequence carries
 * the generation it was started with and compares it after the hub returns. The tier's colour is
 * stored once per sequence in a member, from which the flash routine reads it.
 */
#include "Scripts/UI/VaultEventController.h"

#include <algorithm>

#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/RunSession.h"
#include "Scripts/Core/VaultLootRules.h"
#include "Scripts/Feedback/AudioService.h"
#include "Scripts/Map/RouteVisualizer.h"
#include "Scripts/UI/Easing.h"
#include "Scripts/UI/RunHUDController.h"
#include "Scripts/UI/UIGlowBorderFx.h"

namespace Orvanta::UI {

namespace {

using Core::GameManager;

// The gold is never assigned before the stamp has started.
constexpr float StampStartSeconds = 0.05f;
// The stamp's punch: from this scale down past its size, then settling back to it.
constexpr float StampStartScale = 1.6f;
constexpr float StampUndershootScale = 0.92f;
constexpr float StampUndershootShare = 0.6f;  // of the punch's time

constexpr Engine::Color Transparent{0.0f, 0.0f, 0.0f, 0.0f};

}  // namespace

void VaultEventController::Awake() {
    // The stamp goes last first and the flash after it, so under a common parent the flash ends up
    // behind the stamp in sibling order.
    if (stampLabel) stampLabel->transform().SetAsLastSibling();
    if (screenFlash) {
        screenFlash->gameObject().SetActive(true);
        screenFlash->SetSprite(nullptr);
        screenFlash->SetColor(Transparent);
        // The image is stretched over the screen; as a raycast target it would take the input
        // meant for the controls under it.
        screenFlash->SetRaycastTarget(false);
        UIGlowBorderFx* glow = screenFlash->GetComponent<UIGlowBorderFx>();
        if (!glow) glow = &screenFlash->gameObject().AddComponent<UIGlowBorderFx>();
        _flashGlow = glow;
        // The inset applies on both sides, hence the factor two: an inset of 20 makes the shape 40
        // narrower and 40 lower than the image.
        glow->SetShapeSizeOffset({-2.0f * flashInset, -2.0f * flashInset});
        glow->SetCornerRadius(flashCornerRadius);
        glow->SetGlowPadding({flashGlowBlur + 4.0f, flashGlowBlur + 4.0f});
        glow->SetGlowEnabled(true);
        glow->SetBorderEnabled(false);
        glow->SetColors(Transparent, Transparent);
        screenFlash->transform().SetAsLastSibling();
    }
    // Runs after _flashGlow is stored, so that the glow's colours are cleared and not the image's.
    ResetVisuals();
}

void VaultEventController::Start() {
    GameManager* hub = GameManager::Instance();
    if (!hub) {
        Engine::Log::Warning("[VaultEventController] GameManager not found.");
        return;
    }
    _hubStateChanged = hub->OnStateChanged.Subscribe(this, &VaultEventController::HandleStateChanged);
}

void VaultEventController::OnDestroy() { _hubStateChanged.Reset(); }

// Cancelling comes first because it raises the generation; the new sequence is then started with
// the current value.
void VaultEventController::HandleStateChanged(Core::GameState state) {
    Cancel();
    if (state == Core::GameState::VaultEvent) _sequence = StartRoutine(VaultSequence(_generation));
}

void VaultEventController::Cancel() {
    // Raised even when no handle is running, so that a sequence waiting for a hub call to return
    // finds itself stale.
    ++_generation;
    if (_sequence.IsRunning()) {
        StopRoutine(_sequence);
        _sequence = {};
        ResetVisuals();
    }
}

void VaultEventController::ResetVisuals() {
    if (_flashGlow)
        _flashGlow->SetColors(Transparent, Transparent);
    else if (screenFlash)
        screenFlash->SetColor(Transparent);
    SetStampAlpha(0.0f);
    SetStampScale(0.0f);
}

Core::VaultLootTier VaultEventController::CurrentLootTier() const {
    const GameManager* hub = GameManager::Instance();
    const auto session = hub ? hub->CurrentSession() : nullptr;
    return session ? session->VaultLootTier : Core::VaultLootTier::Normal;
}

int VaultEventController::CurrentGold() const {
    const GameManager* hub = GameManager::Instance();
    const auto session = hub ? hub->CurrentSession() : nullptr;
    return session ? session->GoldEarned : 0;
}

// With the default times the stamp starts at 0.05 s, the gold is assigned after another 0.25 s, at
// 0.3 s, and the escape follows 2.5 s later, at 2.8 s.
Engine::Routine VaultEventController::VaultSequence(uint64_t generation) {
    // NOTE: each hub call below may cancel this sequence from one of its listeners (an abort,
    // the switch to the escape); once cancelled, the rest of the step is skipped.
    const auto cancelled = [this, generation] { return generation != _generation; };

    // Must come before the colour and the stamp text, as both are looked up from the session's
    // loot tier.
    if (GameManager* hub = GameManager::Instance()) hub->PrepareVaultLoot();
    if (cancelled()) co_return;
    // Set before the flash routine starts, since ApplyFlash reads it again for each step of a
    // blink.
    _activeFlashColor = Engine::Color(Core::VaultLootRules::FlashColor(CurrentLootTier()));
    Feedback::AudioService::Play(Feedback::SfxId::VaultOpen);
    if (routeVisualizer) routeVisualizer->TriggerVaultExplosion();
    StartRoutine(ScreenFlashRoutine());
    co_await Engine::WaitForSecondsRealtime(StampStartSeconds);

    StartRoutine(StampRoutine());
    if (goldAssignDelay - StampStartSeconds > 0.0f)
        co_await Engine::WaitForSecondsRealtime(goldAssignDelay - StampStartSeconds);

    if (GameManager* hub = GameManager::Instance()) hub->AssignVaultGold();
    if (cancelled()) co_return;
    Feedback::AudioService::Play(Feedback::SfxId::VaultCoins);
    // The gold is read only after the assignment, so the HUD counts towards the session's new
    // figure.
    if (hudController) hudController->StartGoldCountAnimation(CurrentGold(), goldCountDuration);
    if (totalDuration - goldAssignDelay > 0.0f)
        co_await Engine::WaitForSecondsRealtime(totalDuration - goldAssignDelay);

    if (GameManager* hub = GameManager::Instance()) hub->TransitionToEscape();
}

// Scales only the alpha and leaves the border transparent. It doesn't check _flashGlow; its caller
// does so before the first blink.
void VaultEventController::ApplyFlash(float factor) {
    const Engine::Color& c = _activeFlashColor;
    _flashGlow->SetColors(Engine::Color(c.r, c.g, c.b, c.a * factor), Transparent);
}

// By default a blink takes 0.08 + 0.18 = 0.26 s, and three of them with two pauses of 0.06 s take
// about 0.9 s.
Engine::Routine VaultEventController::ScreenFlashRoutine() {
    if (!screenFlash || !_flashGlow) co_return;
    for (int blink = 0; blink < flashBlinkCount; ++blink) {
        // A duration of zero skips the loop and with it the division; the call after the loop
        // still sets the end value.
        for (float t = 0.0f; t < flashBlinkIn; t += Engine::Time::unscaledDeltaTime()) {
            ApplyFlash(std::clamp(t / flashBlinkIn, 0.0f, 1.0f));
            co_await Engine::NextFrame();
        }
        ApplyFlash(1.0f);
        for (float t = 0.0f; t < flashBlinkOut; t += Engine::Time::unscaledDeltaTime()) {
            ApplyFlash(1.0f - std::clamp(t / flashBlinkOut, 0.0f, 1.0f));
            co_await Engine::NextFrame();
        }
        ApplyFlash(0.0f);
        if (blink + 1 < flashBlinkCount && flashBlinkPause > 0.0f)
            co_await Engine::WaitForSecondsRealtime(flashBlinkPause);
    }
}

void VaultEventController::SetStampAlpha(float alpha) {
    if (!stampLabel) return;
    Engine::Color c = stampLabel->color();
    c.a = alpha;
    stampLabel->SetColor(c);
}

void VaultEventController::SetStampScale(float scale) {
    if (stampLabel) stampLabel->transform().SetLocalScale({scale, scale, scale});
}

// Both parts ease out. At p = 0.3 the first is half done, the ease gives 0.9375 and the scale is
// 1.6 - 0.68 * 0.9375 = 0.9625; at p = 0.8 the second gives 0.92 + 0.08 * 0.9375 = 0.995.
float VaultEventController::StampPunchScale(float p) {
    if (p <= StampUndershootShare)
        return StampStartScale +
               (StampUndershootScale - StampStartScale) * Easing::EaseOutQuart(p / StampUndershootShare);
    const float settle = Easing::EaseOutQuart((p - StampUndershootShare) / (1.0f - StampUndershootShare));
    return StampUndershootScale + (1.0f - StampUndershootScale) * std::clamp(settle, 0.0f, 1.0f);
}

Engine::Routine VaultEventController::StampRoutine() {
    if (!stampLabel) co_return;
    stampLabel->SetText(Core::VaultLootRules::StampText(CurrentLootTier()));
    SetStampScale(StampStartScale);
    SetStampAlpha(1.0f);
    for (float t = 0.0f; t < stampPunchDuration; t += Engine::Time::unscaledDeltaTime()) {
        SetStampScale(StampPunchScale(std::clamp(t / stampPunchDuration, 0.0f, 1.0f)));
        co_await Engine::NextFrame();
    }
    SetStampScale(1.0f);
    if (stampHoldDuration > 0.0f) co_await Engine::WaitForSecondsRealtime(stampHoldDuration);
    for (float t = 0.0f; t < stampFadeOutDuration; t += Engine::Time::unscaledDeltaTime()) {
        SetStampAlpha(1.0f - std::clamp(t / stampFadeOutDuration, 0.0f, 1.0f));
        co_await Engine::NextFrame();
    }
    SetStampAlpha(0.0f);
    SetStampScale(0.0f);
}

// Repeats the sequence's closing steps without its waits. Hub and HUD are checked separately, and
// without a hub the HUD counts to 0.
void VaultEventController::OnAnimationComplete() {
    GameManager* hub = GameManager::Instance();
    if (hub) hub->AssignVaultGold();
    if (hudController) hudController->StartGoldCountAnimation(CurrentGold(), goldCountDuration);
    if (hub) hub->TransitionToEscape();
}

}  // namespace Orvanta::UI
