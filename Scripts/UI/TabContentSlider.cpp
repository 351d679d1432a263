/*
 * Moves between two panels with a routine that SelectTab starts and, if need be, cuts short.
 * _current is the panel at rest or leaving, _slidingTo the one coming in, or -1 when nothing
 * slides. Both the natural end of a slide and an interruption go through FinishSlide, which is the
 * one place that updates _current.
 */
#include "Scripts/UI/TabContentSlider.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Core/Time.h"
#include "Engine/Platform/Screen.h"
#include "Engine/UI/Canvas.h"
#include "Scripts/UI/MainMenuTransition.h"
#include "Scripts/UI/TabController.h"

namespace Orvanta::UI {

void TabContentSlider::Awake() {
    if (!menuTransition) menuTransition = Engine::FindFirstObjectByType<MainMenuTransition>();
}

void TabContentSlider::Start() {
    // PanelWidth reads the parent's size, so the layout is brought up to date first.
    Engine::Canvas::ForceUpdateCanvases();
    const float w = PanelWidth();
    for (size_t i = 0; i < panels.size(); ++i) {
        SetX(panels[i], i == 0 ? 0.0f : w);
        if (panels[i] && static_cast<int>(i) != _current) panels[i]->SetActive(false);
    }
    NotifyExpandAmount(_current);
}

void TabContentSlider::SelectTab(int index) {
    if (index < 0 || index >= static_cast<int>(panels.size())) {
        Engine::Log::Warning("[TabContentSlider] There is no panel " + std::to_string(index) + "; nothing slides.");
        return;
    }
    if (_routine.IsRunning()) {
        // Choosing the tab that is already coming in lets its slide run on.
        if (index == _slidingTo) return;
        // NOTE: the interrupted slide ends where it was going before the next one starts, so the
        // new slide always leaves from a panel at rest and exactly one panel stays shown.
        StopRoutine(_routine);
        // This moves _current to the interrupted target, so the comparison below uses the new
        // value. Choosing 0 during a slide from 0 to 1 settles on 1, then slides back to 0.
        FinishSlide(_current, _slidingTo);
    }
    if (index == _current) return;
    _routine = StartRoutine(Slide(_current, index));
}

Engine::Routine TabContentSlider::Slide(int from, int to) {
    _slidingTo = to;
    const float w = PanelWidth();
    const bool right = from < to;
    NotifyExpandAmount(to);
    const Engine::Ref<Engine::GameObject> leaving = from < static_cast<int>(panels.size()) ? panels[from] : nullptr;
    const Engine::Ref<Engine::GameObject> coming = to < static_cast<int>(panels.size()) ? panels[to] : nullptr;
    // Placed beside the visible area before it is activated, so it never shows at its old resting
    // place.
    SetX(coming, right ? w : -w);
    if (coming) coming->SetActive(true);

    float elapsed = 0.0f;
    while (true) {
        elapsed += Engine::Time::unscaledDeltaTime();
        // With a duration of 0.25 and frames of 0.1, the panels move at 0.1 and 0.2, and the step
        // at 0.3 leaves the loop. A duration of zero goes straight to the end.
        if (elapsed >= duration) break;
        const float p = CurveProgress(curve, elapsed, duration);
        // Both panels stay one width apart. With w 1000, p 0.25 and a higher index coming in, the
        // leaving panel is at -250 and the new one at 750.
        SetX(leaving, right ? -p * w : p * w);
        SetX(coming, right ? w * (1.0f - p) : -w * (1.0f - p));
        co_await Engine::NextFrame();
    }
    FinishSlide(from, to);
}

void TabContentSlider::FinishSlide(int from, int to) {
    const int count = static_cast<int>(panels.size());
    if (from < count && panels[from]) {
        // The hidden panel also goes back to x 0; Slide puts it to one side again when it next
        // comes in.
        SetX(panels[from], 0.0f);
        panels[from]->SetActive(false);
    }
    if (to < count && panels[to]) {
        SetX(panels[to], 0.0f);
        panels[to]->SetActive(true);
    }
    _current = to;
    _slidingTo = -1;
    _routine = {};
}

float TabContentSlider::PanelWidth() const {
    // The width comes from the panels' parent; without a first panel, a parent or its rect, the
    // screen width is used.
    if (!panels.empty() && panels.front())
        if (const Engine::GameObject* parent = panels.front()->parent())
            if (const Engine::RectTransform* rt = parent->rectTransform()) return rt->size().x;
    return static_cast<float>(Engine::Screen::width());
}

void TabContentSlider::NotifyExpandAmount(int index) {
    if (!menuTransition || panels.empty() || index >= static_cast<int>(panels.size())) return;
    const Engine::Ref<Engine::GameObject>& panel = panels[index];
    const TabController* tab = panel ? panel->GetComponent<TabController>() : nullptr;
    if (!tab) {
        Engine::Log::Warning("[TabContentSlider] Panel '" + (panel ? panel->name() : std::string("(none)")) +
                             "' has no TabController — add PlayTabController / StatsTabController / etc.");
        return;
    }
    menuTransition->SetTabHeight(tab->CardHeight());
}

void TabContentSlider::SetX(const Engine::Ref<Engine::GameObject>& panel, float x) {
    if (!panel) return;
    if (Engine::RectTransform* rt = panel->rectTransform()) rt->SetAnchoredPosition({x, rt->anchoredPosition().y});
}

}  // namespace Orvanta::UI
