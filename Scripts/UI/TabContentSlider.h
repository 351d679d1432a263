#pragma once
// TabContentSlider: slides the main menu's tab panels sideways and asks the menu card for the
// height of the tab coming in.
//
// Exactly one panel rests at x 0; the others are inactive. A slide moves the leaving panel out
// to one side while the new one comes in from the other, on real time, its first step inside
// the call. A tab chosen during a slide first brings the running slide to its end at once, then
// slides from there, so that once the slides are over the last tab chosen is the one shown.

#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Core/Object.h"
#include "Engine/UI/AnimationCurve.h"
#include "Scripts/UI/CurveProgress.h"

namespace Orvanta::UI {

class MainMenuTransition;

class TabContentSlider : public Engine::Component {
public:
    std::vector<Engine::Ref<Engine::GameObject>> panels;  // one per tab, in the order of the bar's items
    float duration = 0.25f;
    Engine::AnimationCurve curve = DefaultMenuCurve();
    Engine::Ref<MainMenuTransition> menuTransition;  // empty: the first one in the scene

    void SelectTab(int index);
    int Current() const { return _current; }
    bool IsSliding() const { return _routine.IsRunning(); }

    void Awake() override;
    void Start() override;

private:
    Engine::Routine Slide(int from, int to);
    void FinishSlide(int from, int to);
    float PanelWidth() const;
    void NotifyExpandAmount(int index);
    static void SetX(const Engine::Ref<Engine::GameObject>& panel, float x);

    int _current = 0;
    int _slidingTo = -1;
    Engine::RoutineHandle _routine;
};

}  // namespace Orvanta::UI
