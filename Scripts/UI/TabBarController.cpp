/*
 * Turns a tab index into a recolouring of the items and a request to the slider. Awake has to
 * gather the items before OnEnable selects the default tab, since TabCount decides which indices
 * SelectTab accepts.
 */
#include "Scripts/UI/TabBarController.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/UI/Image.h"
#include "Scripts/UI/TabContentSlider.h"
#include "Scripts/UI/TabItem.h"

namespace Orvanta::UI {

void TabBarController::Awake() {
    if (tabItems.empty())
        for (TabItem* item : GetComponentsInChildren<TabItem>(true)) tabItems.emplace_back(item);
    // The bar's background must not swallow the taps meant for the items' buttons.
    if (auto* image = GetComponent<Engine::Image>()) image->SetRaycastTarget(false);
}

void TabBarController::OnEnable() { SelectTab(defaultTab); }

int TabBarController::TabCount() const {
    // The slider's panels set the count only when there are no items, so a bar without items can
    // still switch panels.
    if (!tabItems.empty()) return static_cast<int>(tabItems.size());
    return contentSlider ? static_cast<int>(contentSlider->panels.size()) : 0;
}

void TabBarController::SelectTab(int index) {
    if (index < 0 || index >= TabCount()) {
        Engine::Log::Warning("[TabBarController] There is no tab " + std::to_string(index) + "; the selection stays.");
        return;
    }
    // Stored only after the range check, so a refused index leaves ActiveTab as it was.
    _activeTab = index;
    for (size_t i = 0; i < tabItems.size(); ++i)
        if (tabItems[i]) tabItems[i]->SetActive(static_cast<int>(i) == index);
    if (contentSlider) contentSlider->SelectTab(index);
}

}  // namespace Orvanta::UI
