#pragma once
// DisclaimerController: the full-screen notice over the main menu when the Game scene first
// opens. It fades in, stays until the player confirms, fades out and is gone for the rest of
// the process: a second opening of the scene (after a run, for instance) hides it at once.
// Nothing is stored; a new start of the application shows it again.
//
// The wording and the look are the overlay's content; this component only shows, fades and
// hides it. It must not sit on the overlay itself, whose deactivation would stop the fades.

#include "Engine/Core/Component.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Object.h"
#include "Engine/UI/CanvasGroup.h"

namespace Orvanta::UI {

class DisclaimerController : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> disclaimerOverlay;  // the overlay's root
    Engine::Ref<Engine::CanvasGroup> overlayGroup;      // opacity for the fades
    float fadeInDuration = 0.45f;                       // seconds, real time
    float fadeOutDuration = 0.3f;

    // Bound to the overlay's confirm button: fades the overlay out, then dismisses it.
    void OnUnderstoodPressed();

    static bool ShownThisSession() { return s_shownThisSession; }
    // A new process, for tests: the disclaimer shows again at the next creation.
    static void ResetForTests() { s_shownThisSession = false; }

    void Awake() override;
    void Start() override;

private:
    Engine::Routine FadeIn();
    Engine::Routine FadeOutAndDismiss();
    void Dismiss();

    static inline bool s_shownThisSession = false;
};

}  // namespace Orvanta::UI
