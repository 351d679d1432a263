/*
 * The hub's state changes and the two buttons each start a routine, and the single handle
 * _animation records which one is running. Its running state is what blocks taps and keeps
 * HandleStateChanged from hiding the dialog in the middle of an animation. Both closing routines
 * go through ForceHide, which puts the dim layer and the card back for the next pause. Every card
 * position is computed from the rest position that Awake measures, so that measurement comes
 * before anything moves the card.
 */
#include "Scripts/UI/PauseDialogController.h"

#include <algorithm>
#include <cassert>

#include "Engine/Core/Log.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Core/Time.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Image.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/UI/Easing.h"

namespace Orvanta::UI {

using Core::GameManager;

namespace {

Engine::Color Lerp(const Engine::Color& a, const Engine::Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

void PauseDialogController::Awake() {
    // The layout is brought up to date first, so that the position read next is the card's settled
    // one.
    Engine::Canvas::ForceUpdateCanvases();
    if (card && card->rectTransform()) _cardRestPosition = card->rectTransform()->anchoredPosition();
    assert(pauseDialogOverlay && "PauseDialogController: the scene sets pauseDialogOverlay");
    if (pauseDialogOverlay) pauseDialogOverlay->SetActive(false);
    if (Engine::CanvasGroup* dim = dimCG.Get()) {
        Engine::GameObject& dimObject = dim->gameObject();
        auto* button = dimObject.GetComponent<Engine::Button>();
        if (!button) button = &dimObject.AddComponent<Engine::Button>();
        // Without a transition of its own, the button leaves the image's colour to the quit fade
        // and ForceHide.
        button->transition = Engine::Selectable::Transition::None;
        // Removing first keeps the handler registered once; a second registration would call it
        // twice for each tap.
        button->onClick.Remove(this, &PauseDialogController::OnContinuePressed);
        button->onClick.Add(this, &PauseDialogController::OnContinuePressed);
    }
}

void PauseDialogController::Start() {
    GameManager* hub = GameManager::Instance();
    if (!hub) {
        Engine::Log::Warning("[PauseDialogController] GameManager not found.");
        return;
    }
    _stateChanged = hub->OnStateChanged.Subscribe(this, &PauseDialogController::HandleStateChanged);
}

void PauseDialogController::OnDestroy() { _stateChanged.Reset(); }

void PauseDialogController::HandleStateChanged(Core::GameState state) {
    if (state == Core::GameState::Paused) {
        // Two routines would write the same alpha and card position, so the old one is stopped
        // before the new one starts.
        if (_animation.IsRunning()) StopRoutine(_animation);
        // NOTE: a quit cut short by a new pause is over; left set, it would keep the dialog
        // from hiding when the run leaves Paused again.
        _isQuitting = false;
        _animation = StartRoutine(ShowRoutine());
        return;
    }
    // Handles a run that leaves Paused by some path other than this dialog. Resuming from here has
    // already cleared _isVisible, and quitting has set _isQuitting, so neither is hidden a second
    // time.
    if (_isVisible && !_isQuitting && !_animation.IsRunning()) ForceHide();
}

void PauseDialogController::OnContinuePressed() {
    if (!_isVisible || _animation.IsRunning()) return;
    _animation = StartRoutine(DismissAndResume());
}

void PauseDialogController::OnQuitPressed() {
    if (!_isVisible || _animation.IsRunning()) return;
    _animation = StartRoutine(FadeToBlackAndQuit());
}

// Eased progress e drives dim and card together. With the default values, e = 0.5 gives an alpha
// of 0.325 and a card 250 units below its rest position.
Engine::Routine PauseDialogController::ShowRoutine() {
    _isVisible = true;
    if (pauseDialogOverlay) pauseDialogOverlay->SetActive(true);
    SetDimAlpha(0.0f);
    SetCardY(_cardRestPosition.y - slideDistance);
    float elapsed = 0.0f;
    while (elapsed < slideInDuration) {
        // Unscaled time keeps the slide moving even if the game's time scale is zero during the
        // pause.
        elapsed += Engine::Time::unscaledDeltaTime();
        const float e = std::clamp(Easing::EaseOutQuart(std::clamp(elapsed / slideInDuration, 0.0f, 1.0f)), 0.0f, 1.0f);
        SetDimAlpha(e * dimAlpha);
        SetCardY(_cardRestPosition.y - slideDistance + e * slideDistance);
        co_await Engine::NextFrame();
    }
    // Sets the exact end values; with a slideInDuration of zero the loop is skipped and these
    // lines alone place the dialog.
    SetDimAlpha(dimAlpha);
    SetCardY(_cardRestPosition.y);
}

Engine::Routine PauseDialogController::DismissAndResume() {
    float elapsed = 0.0f;
    while (elapsed < slideOutDuration) {
        elapsed += Engine::Time::unscaledDeltaTime();
        const float e = std::clamp(Easing::EaseInQuart(std::clamp(elapsed / slideOutDuration, 0.0f, 1.0f)), 0.0f, 1.0f);
        SetDimAlpha(dimAlpha * (1.0f - e));
        SetCardY(_cardRestPosition.y - e * slideDistance);
        co_await Engine::NextFrame();
    }
    // Hidden before the run resumes, so the state change that follows finds nothing left to hide.
    ForceHide();
    if (GameManager* hub = GameManager::Instance()) hub->ResumeRun();
}

Engine::Routine PauseDialogController::FadeToBlackAndQuit() {
    _isQuitting = true;
    const Engine::Color black = Engine::Color::black();
    Engine::Image* dimImage = dimCG ? dimCG->GetComponent<Engine::Image>() : nullptr;
    // The fade begins at the image's current colour. Without an image, only the group's alpha is
    // animated.
    const Engine::Color start = dimImage ? dimImage->color() : black;
    float elapsed = 0.0f;
    while (elapsed < quitFadeDuration) {
        elapsed += Engine::Time::unscaledDeltaTime();
        const float e = std::clamp(Easing::EaseInQuart(std::clamp(elapsed / quitFadeDuration, 0.0f, 1.0f)), 0.0f, 1.0f);
        // The card falls away during the first 60 % of the fade.
        const float c =
            std::clamp(Easing::EaseInQuart(std::clamp(elapsed / (0.6f * quitFadeDuration), 0.0f, 1.0f)), 0.0f, 1.0f);
        // Climbs from dimAlpha to full cover: with 0.65, e = 0.5 gives 0.825. The card has its own
        // progress c, which by default ends after 0.27 of the 0.45 seconds.
        SetDimAlpha(dimAlpha + e * (1.0f - dimAlpha));
        if (dimImage) dimImage->SetColor(Lerp(start, black, e));
        SetCardY(_cardRestPosition.y - c * slideDistance);
        co_await Engine::NextFrame();
    }
    SetDimAlpha(1.0f);
    if (dimImage) dimImage->SetColor(black);
    // The hub returns to the main menu; this dialog ignores that change while it quits.
    if (GameManager* hub = GameManager::Instance()) hub->AbortRun();
    // The black stays up in real time while the menu takes over; _isQuitting remains set until
    // ForceHide clears it.
    co_await Engine::WaitForSecondsRealtime(QuitBlackHoldSeconds);
    ForceHide();
    _animation = {};
}

// Resets flags, alpha, colour and card position together. The colour matters because ShowRoutine
// animates only the alpha and relies on the image being black already.
void PauseDialogController::ForceHide() {
    _isVisible = false;
    _isQuitting = false;
    SetDimAlpha(0.0f);
    if (dimCG)
        if (auto* image = dimCG->GetComponent<Engine::Image>()) image->SetColor(Engine::Color::black());
    SetCardY(_cardRestPosition.y);
    if (pauseDialogOverlay) pauseDialogOverlay->SetActive(false);
}

void PauseDialogController::SetCardY(float y) {
    if (!card || !card->rectTransform()) return;
    card->rectTransform()->SetAnchoredPosition({_cardRestPosition.x, y});
}

void PauseDialogController::SetDimAlpha(float alpha) {
    if (Engine::CanvasGroup* dim = dimCG.Get()) dim->SetAlpha(alpha);
}

}  // namespace Orvanta::UI
