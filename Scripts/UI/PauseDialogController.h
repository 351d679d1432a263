#pragma once
// PauseDialogController: the pause dialog. When the hub enters Paused, a card slides up over a
// dimmed screen. Continue (or a tap on the dimmed area) slides it away and resumes the run;
// Quit fades the whole screen to black, aborts the run and hides the dialog once the main menu
// is behind the black. Taps count only while the dialog is shown and still; every animation
// runs on real time.
//
// States: hidden; showing (taps ignored); shown (taps accepted); resuming; quitting (taps and
// state changes ignored). Paused enters showing from any of them; the end of the resume and of
// the quit return to hidden. Leaving Paused by another path while shown hides it at once.
// This component sits on an object that stays active; the dialog's root is a separate object.

#include <glm/vec2.hpp>

#include "Engine/Core/Component.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Subscription.h"
#include "Scripts/Core/GameState.h"

namespace Engine {
class CanvasGroup;
}

namespace Orvanta::UI {

class PauseDialogController : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> pauseDialogOverlay;  // required: the dialog's root
    // The dim layer: an image (opaque black whenever the dialog hides) whose group alpha is
    // animated; a tap on it continues.
    Engine::Ref<Engine::CanvasGroup> dimCG;
    Engine::Ref<Engine::GameObject> card;  // the card with the Continue and Quit buttons
    float dimAlpha = 0.65f;
    float slideInDuration = 0.38f;
    float slideOutDuration = 0.28f;
    float slideDistance = 500.0f;  // canvas units below its resting place
    float quitFadeDuration = 0.45f;
    static constexpr float QuitBlackHoldSeconds = 0.4f;

    void OnContinuePressed();
    void OnQuitPressed();

    bool IsVisible() const { return _isVisible; }
    bool IsQuitting() const { return _isQuitting; }
    bool IsAnimating() const { return _animation.IsRunning(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void HandleStateChanged(Core::GameState state);
    Engine::Routine ShowRoutine();
    Engine::Routine DismissAndResume();
    Engine::Routine FadeToBlackAndQuit();
    void ForceHide();
    void SetCardY(float y);
    void SetDimAlpha(float alpha);

    glm::vec2 _cardRestPosition{0.0f};
    Engine::RoutineHandle _animation;
    bool _isVisible = false;
    bool _isQuitting = false;
    Engine::Subscription _stateChanged;
};

}  // namespace Orvanta::UI
