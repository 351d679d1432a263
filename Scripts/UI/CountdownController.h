#pragma once
// CountdownController: the 3-2-1 between the route's arrival and the start of the run. A
// full-screen overlay (this component's own object) whose dim layer fades to a partial black
// while a large number fades in and out once per second, with the start sound before the
// first number and a light vibration per number. Every wait runs on real time.
//
// StartCountdown activates the overlay and returns at once; the completion runs after the
// overlay has been deactivated at the end. Deactivating the overlay earlier ends the sequence
// without the completion. Two calls that overlap run two sequences side by side.

#include <functional>

#include "Engine/Core/Component.h"
#include "Engine/Core/Object.h"

namespace Engine {
class CanvasGroup;
class Text;
}  // namespace Engine

namespace Orvanta::UI {

class CountdownController : public Engine::Component {
public:
    // Required: the sequence uses them without tests.
    Engine::Ref<Engine::CanvasGroup> dimOverlayCG;    // the dim layer
    Engine::Ref<Engine::CanvasGroup> countContentCG;  // the group holding the number
    Engine::Ref<Engine::Text> countText;              // the number's label
    float overlayFadeInDuration = 0.25f;
    float numberFadeDuration = 0.15f;  // each number's fade-in and fade-out
    float numberHoldDuration = 0.7f;
    float overlayFadeOutDuration = 0.25f;
    float dimAlpha = 0.55f;  // 0 to 1

    void StartCountdown(std::function<void()> onComplete);

private:
    Engine::Routine CountdownRoutine(std::function<void()> onComplete);
    // Linear fade of the group's alpha over real time; at once when the duration is not positive.
    static Engine::Routine FadeGroup(Engine::Ref<Engine::CanvasGroup> group, float from, float to, float duration);
};

}  // namespace Orvanta::UI
