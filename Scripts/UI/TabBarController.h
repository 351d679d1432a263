#pragma once
// TabBarController: the main menu's tab bar. Selecting a tab highlights its item and tells the
// content slider which panel to show; each time the bar is enabled it selects `defaultTab`.

#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Core/Object.h"

namespace Orvanta::UI {

class TabContentSlider;
class TabItem;

class TabBarController : public Engine::Component {
public:
    std::vector<Engine::Ref<TabItem>> tabItems;  // empty: every TabItem below the bar, in hierarchy order
    Engine::Ref<TabContentSlider> contentSlider;
    int defaultTab = 0;

    int ActiveTab() const { return _activeTab; }
    // Bound to each tab's button with the tab's index. An index that names no tab is refused
    // with a warning and changes nothing.
    void SelectTab(int index);

    void Awake() override;
    void OnEnable() override;

private:
    int TabCount() const;
    int _activeTab = 0;
};

}  // namespace Orvanta::UI
