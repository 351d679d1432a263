#pragma once
// HeatMeterController: the heat panel of the run HUD during the escape.
//
// It shows the pursuit's normalised gap (1 = far, 0 = caught) as an indicator sliding along a
// bar, glows the panel and the indicator in the gap's zone colour (green, orange, red), shakes
// an element in the red zone and flashes an overlay when the player is caught. While a special
// event shows its countdown, the bar gives way to the event's label and a large timer with a
// blue-and-red siren glow, and the helicopter jammer button shows when the jammer perk is owned.
//
// The HUD enables the meter each time it shows the heat panel: the meter then subscribes to the
// pursuit and the special-event director (each when it exists at that moment), attaches the
// jammer button's tap, and takes the pursuit's gap at once; disabling undoes both.
//
// The smoothing, the caught flash, the shake and the siren run on game time.

#include <glm/vec2.hpp>

#include "Engine/Core/Component.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Subscription.h"
#include "Engine/Render/Color.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"
#include "Scripts/UI/UIGlowBorderFx.h"

namespace Orvanta::UI {

class HeatMeterController : public Engine::Component {
public:
    static constexpr const char* JammerGroupName = "Jammer";      // under the countdown group
    static constexpr const char* JammerButtonName = "JammerBtn";  // under the jammer group

    // Editor-set fields; every reference is optional.
    Engine::Ref<Engine::GameObject> heatMeterBar;  // its width sets the indicator's travel
    Engine::Ref<Engine::GameObject> indicator;
    Engine::Ref<Engine::Image> cardBackground;
    Engine::Ref<UIGlowBorderFx> panelGlowFx;
    Engine::Ref<UIGlowBorderFx> indicatorGlowFx;
    float glowAlpha = 0.38f;
    float borderAlpha = 1.0f;
    Engine::Ref<Engine::Image> caughtFlashOverlay;
    float caughtFlashDuration = 0.6f;
    Engine::Ref<Engine::GameObject> shakeTarget;
    float shakeMagnitude = 4.0f;   // canvas units
    float shakeFrequency = 28.0f;  // radians per second
    Engine::Color colorGreen{0.18f, 0.72f, 0.27f, 1.0f};
    Engine::Color colorOrange{1.0f, 0.45f, 0.0f, 1.0f};
    Engine::Color colorRed{0.82f, 0.1f, 0.1f, 1.0f};
    float greenThreshold = 0.6f;    // gap above which the zone is green
    float orangeThreshold = 0.25f;  // gap above which it is orange; at or below, red
    float defaultHeat = 0.25f;      // shown while no pursuit runs
    Engine::Ref<Engine::GameObject> heatBarGroup;
    Engine::Ref<Engine::GameObject> countdownGroup;
    Engine::Ref<Engine::Text> countdownLabel;
    Engine::Ref<Engine::Text> countdownValue;
    Engine::Ref<Engine::Button> jammerButton;     // found under the jammer group when empty
    Engine::Ref<Engine::GameObject> jammerGroup;  // found under the countdown group when empty
    Engine::Color colorPoliceBlue{0.2f, 0.45f, 1.0f, 1.0f};
    Engine::Color colorPoliceRed{1.0f, 0.1f, 0.1f, 1.0f};
    float specialEventFlashRate = 2.0f;       // siren cycles per second
    float specialEventMinBrightness = 0.15f;  // siren brightness in its dark phase

    float DefaultDistance() const { return 1.0f - defaultHeat; }

    // Starts the caught flash as a catch does.
    void TriggerCaughtFlash();
    // The jammer button's tap.
    void OnJammerPressed();

    // What the meter shows, for the HUD's checks and tests.
    float TargetDistance() const { return _targetDistance; }
    float SmoothedDistance() const { return _smoothedDistance; }
    bool IsShaking() const { return _shaking; }
    bool IsCountdownActive() const { return _countdownActive; }
    const Engine::Color& CurrentZoneColor() const { return _currentZoneColor; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Subscribe();
    void Unsubscribe();
    void SyncFromService();
    float PursuitDistanceOrDefault() const;
    void MoveIndicator(float distance);
    void UpdateZoneColor(float distance);
    void ApplyGlowColors(const Engine::Color& color, float brightness);
    void UpdateSpecialEventSiren();
    void ApplyShake();
    void ResetShake();
    void StepCaughtFlash(float dt);
    void HandleDistanceChanged(float distance) { _targetDistance = distance; }
    void HandleCaught() { TriggerCaughtFlash(); }
    void HandleCountdownVisibility(const char* label);
    void HandleCountdownTick(float remainingSeconds);
    void RefreshJammerUi();
    void FindJammerControls();

    glm::vec2 _indicatorRest{0.0f};
    glm::vec2 _shakeRest{0.0f};
    float _barHalfWidth = -1.0f;  // negative until measured
    float _targetDistance = 0.75f;
    float _smoothedDistance = 0.75f;
    float _flashTimer = 0.0f;
    bool _shaking = false;
    bool _countdownActive = false;
    Engine::Color _cardBaseColor = Engine::Color::white();
    Engine::Color _currentZoneColor;
    Engine::Subscription _distanceChanged;
    Engine::Subscription _caught;
    Engine::Subscription _countdownVisibilityChanged;
    Engine::Subscription _countdownTick;
    Engine::Subscription _jammerAvailabilityChanged;
    Engine::Ref<Engine::Button> _attachedJammerButton;  // the button whose tap is attached now
};

}  // namespace Orvanta::UI
