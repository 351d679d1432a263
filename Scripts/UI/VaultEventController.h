#pragma once
// VaultEventController: the timed sequence of the vault event, on real time.
//
// When the hub enters VaultEvent it has the hub prepare the loot tier, blinks a glowing border
// round the screen in the tier's colour, starts the vault burst on the map, stamps the tier's text
// across the screen, has the hub assign the vault gold while the HUD counts it up, and at the end
// switches the run to the escape. Any other state cancels a running sequence and clears the
// flash and the stamp; blinks and a stamp already under way run to their own end.
//
// NOTE: re-entry. The sequence's own calls to the hub raise state and phase changes, and their
// listeners may cancel this sequence or start a new one (the switch to the escape always
// cancels it). A cancelled sequence makes no further call once the hub returns to it.

#include <cstdint>

#include "Engine/Core/Component.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Routine.h"
#include "Engine/Core/Subscription.h"
#include "Engine/Render/Color.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"
#include "Scripts/Core/GameState.h"
#include "Scripts/Core/VaultLootTier.h"

namespace Orvanta::Map {
class RouteVisualizer;
}

namespace Orvanta::UI {

class RunHUDController;
class UIGlowBorderFx;

class VaultEventController : public Engine::Component {
public:
    // Editor-set fields; every reference is optional.
    Engine::Ref<Engine::Image> screenFlash;  // full-screen, stretched; carries the border glow
    int flashBlinkCount = 3;
    float flashBlinkIn = 0.08f;
    float flashBlinkOut = 0.18f;
    float flashBlinkPause = 0.06f;
    float flashCornerRadius = 50.0f;  // to match the rounding of a phone's screen corners
    float flashInset = 20.0f;         // how far the border sits inside the screen edge
    float flashGlowBlur = 28.0f;      // the glow's reach from the border line
    Engine::Ref<Engine::Text> stampLabel;
    float stampPunchDuration = 0.22f;
    float stampHoldDuration = 1.6f;
    float stampFadeOutDuration = 0.35f;
    Engine::Ref<RunHUDController> hudController;
    Engine::Ref<Map::RouteVisualizer> routeVisualizer;
    float goldAssignDelay = 0.3f;
    float goldCountDuration = 1.3f;
    float totalDuration = 2.8f;

    // Assigns the gold, counts it up on the HUD and switches to the escape, for an animation's
    // end event bound in the scene.
    void OnAnimationComplete();

    // The stamp's scale at the normalised time p of its punch: from 1.6 down to 0.92 over the first
    // 60 %, then settling to 1.
    static float StampPunchScale(float p);

    bool IsSequenceRunning() const { return _sequence.IsRunning(); }
    UIGlowBorderFx* FlashGlow() const { return _flashGlow.Get(); }
    const Engine::Color& ActiveFlashColor() const { return _activeFlashColor; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void HandleStateChanged(Core::GameState state);
    void Cancel();
    void ResetVisuals();
    Core::VaultLootTier CurrentLootTier() const;
    int CurrentGold() const;
    void ApplyFlash(float factor);
    void SetStampAlpha(float alpha);
    void SetStampScale(float scale);
    Engine::Routine VaultSequence(uint64_t generation);
    Engine::Routine ScreenFlashRoutine();
    Engine::Routine StampRoutine();

    Engine::RoutineHandle _sequence;
    uint64_t _generation = 0;  // counts started and cancelled sequences; a stale one stops calling
    Engine::Ref<UIGlowBorderFx> _flashGlow;
    Engine::Color _activeFlashColor;
    Engine::Subscription _hubStateChanged;
};

}  // namespace Orvanta::UI
