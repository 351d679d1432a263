#pragma once
// ResultController: the results overlay at the end of a run.
//
// It fills six labels from the run record (tier, distance, time, average and top speed, gold)
// and plays the intro: the background fades in, the headline zooms in with an elastic bounce
// while a decoration fades in, then the gold card, the stats card and the two buttons slide up
// and fade in together. Play Again and Back to Home both return to the main menu. The same
// headline shows for every run.
//
// The intro's two waits run on game time, its animations on real time. Leaving the result
// state hides the overlay at once; animations under way end on their own.

#include <array>
#include <glm/vec2.hpp>
#include <string>

#include "Engine/Core/Component.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Routine.h"
#include "Engine/Core/Subscription.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Text.h"
#include "Scripts/Core/GameState.h"

namespace Orvanta::Core {
class RunSession;
}

namespace Orvanta::UI {

class ResultController : public Engine::Component {
public:
    // Editor-set fields; every reference is optional.
    Engine::Ref<Engine::GameObject> resultsOverlay;
    Engine::Ref<Engine::CanvasGroup> background;
    Engine::Ref<Engine::GameObject> escapedLabel;  // the headline
    Engine::Ref<Engine::GameObject> graffiti;
    Engine::Ref<Engine::GameObject> goldCard;
    Engine::Ref<Engine::GameObject> statsCard;
    Engine::Ref<Engine::GameObject> playAgainBtn;
    Engine::Ref<Engine::GameObject> backToHomeBtn;
    Engine::Ref<Engine::Text> tierLabel;
    Engine::Ref<Engine::Text> distanceLabel;
    Engine::Ref<Engine::Text> timeLabel;
    Engine::Ref<Engine::Text> avgSpeedLabel;
    Engine::Ref<Engine::Text> topSpeedLabel;
    Engine::Ref<Engine::Text> goldLabel;
    float bgFadeDuration = 0.45f;
    float bgFadeOverlap = 0.1f;  // how long before the background's end the headline starts
    float zoomDuration = 0.55f;
    float zoomStartScale = 0.04f;
    float slideDelay = 0.2f;  // from the headline's start to the cards' start
    float slideDuration = 0.65f;
    float slideDistance = 160.0f;

    // The label texts for a run, in the current culture.
    static std::string DistanceText(const Core::RunSession& session);
    static std::string TimeText(float elapsedSeconds);
    static std::string AverageSpeedText(const Core::RunSession& session);
    static std::string TopSpeedText(float maxSpeedMetersPerSecond);
    static std::string GoldText(int gold);

    // The two buttons' actions.
    void OnPlayAgainPressed();
    void OnBackToHomePressed();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    struct SlideTarget {
        Engine::Ref<Engine::GameObject> object;
        glm::vec2 rest{0.0f};
        Engine::Ref<Engine::CanvasGroup> group;
    };

    void HandleStateChanged(Core::GameState state);
    void Show();
    void PopulateStats();
    Engine::Routine PlayIntro();
    Engine::Routine Fade(Engine::Ref<Engine::CanvasGroup> group, float from, float to, float duration);
    Engine::Routine ZoomEscaped();
    Engine::Routine SlideAndFadeIn(size_t index);
    void SetHeadlineScale(float scale);

    std::array<SlideTarget, 4> _slideTargets;  // gold card, stats card, play again, back to home
    Engine::Ref<Engine::CanvasGroup> _graffitiGroup;
    Engine::RoutineHandle _intro;
    Engine::Subscription _hubStateChanged;
};

}  // namespace Orvanta::UI
