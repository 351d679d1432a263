// The main menu's tab bar: the selected tab's icon and label in the active colour and every other
// tab's in the inactive one (items found below the bar, hidden ones too, in hierarchy order), the
// bar's own background letting taps through, and each enabling of the bar going to its default tab.
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Core/ResetForTests.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"
#include "Scripts/UI/TabBarController.h"
#include "Scripts/UI/TabContentSlider.h"
#include "Scripts/UI/TabItem.h"
#include "Tests/Engine/UI/UiTestScene.h"

namespace {

using Engine::Color;
using Engine::GameObject;
using Tests::RectObject;
using namespace Orvanta::UI;

// The tests build a small menu, choose tabs through TabBarController and read back the colours on
// the icons and labels and, where there is a slider, the panel it ends on. Build fills parallel
// vectors in which one index means the same tab throughout, and ExpectHighlighted walks them.
// Highlights change at once but panels slide over several frames, so SettleSlide has to run before
// the final panel is checked.
constexpr int TabCount = 3;
// Written out here instead of read from TabItem, so a changed default colour there fails the
// tests.
const Color Active{0.961f, 0.302f, 0.059f, 1.0f};
const Color Inactive{1.0f, 1.0f, 1.0f, 0.35f};

void ExpectColor(const Color& actual, const Color& expected) {
    EXPECT_FLOAT_EQ(actual.r, expected.r);
    EXPECT_FLOAT_EQ(actual.g, expected.g);
    EXPECT_FLOAT_EQ(actual.b, expected.b);
    EXPECT_FLOAT_EQ(actual.a, expected.a);
}

// A bar of three items (the middle one's object hidden) over three panels, as a scene builder
// makes it: items left for the bar to find, everything shown at once.
class TabBarTest : public ::testing::Test {
protected:
    void TearDown() override { Engine::ResetForTests(); }

    // Appends to the vectors, so a second call needs an engine reset and cleared vectors first;
    // otherwise index 0 would still mean an item of the earlier menu. Without a slider the
    // controller gets a null one and has just colours to change.
    void Build(bool withSlider) {
        GameObject& root = RectObject("Menu", nullptr, {900, 800});
        // Kept inactive until wired: the bar looks for its items and selects its default tab on
        // activation, so both items and slider must be in place by then.
        root.SetActive(false);
        if (withSlider) {
            GameObject& panelParent = RectObject("Panels", &root, {900, 700});
            for (int i = 0; i < TabCount; ++i) panels.push_back(&RectObject("Panel", &panelParent, {900, 700}));
            slider = &root.AddComponent<TabContentSlider>();
            for (GameObject* panel : panels) slider->panels.emplace_back(panel);
        }
        bar = &RectObject("TabBar", &root, {900, 64});
        barImage = &bar->AddComponent<Engine::Image>();
        auto& tabs = bar->AddComponent<TabBarController>();
        tabs.contentSlider = slider;
        for (int i = 0; i < TabCount; ++i) {
            GameObject& item = RectObject("Tab", bar, {300, 64});
            GameObject& icon = RectObject("Icon", &item, {40, 40});
            icons.push_back(&icon.AddComponent<Engine::Image>());
            labels.push_back(&RectObject("Label", &item, {200, 24}).AddComponent<Engine::Text>());
            auto& tab = item.AddComponent<TabItem>();
            tab.icon = icons.back();
            tab.label = labels.back();
            items.push_back(&tab);
            // Hidden after its parts are attached, so a search that skips inactive objects would
            // find two items and miss this one.
            if (i == 1) item.SetActive(false);
        }
        controller = &tabs;
        root.SetActive(true);
        runner.Step();
    }
    // Checks the hidden item as well: its colours must follow the selection even while nobody can
    // see it.
    void ExpectHighlighted(int index) const {
        for (int i = 0; i < TabCount; ++i) {
            SCOPED_TRACE(testing::Message() << "item " << i);
            ExpectColor(icons[i]->color(), i == index ? Active : Inactive);
            ExpectColor(labels[i]->color(), i == index ? Active : Inactive);
        }
    }
    // Waits at most 100 frames of 1/64 s, about 1.6 seconds, so a slide that never ends fails
    // instead of hanging. Needs a menu built with a slider. The assertion leaves just this helper;
    // the calling test carries on.
    void SettleSlide() {
        for (int i = 0; i < 100 && slider->IsSliding(); ++i) runner.Step();
        ASSERT_FALSE(slider->IsSliding());
    }

    Engine::HeadlessRunner runner{1.0f / 64.0f};
    GameObject* bar = nullptr;
    Engine::Image* barImage = nullptr;
    TabBarController* controller = nullptr;
    TabContentSlider* slider = nullptr;
    std::vector<GameObject*> panels;
    std::vector<TabItem*> items;
    std::vector<Engine::Image*> icons;
    std::vector<Engine::Text*> labels;
};

TEST_F(TabBarTest, OnlyTheSelectedTabWearsTheActiveColourOnItsIconAndLabel) {
    Build(/*withSlider=*/false);
    ExpectColor(items[0]->activeColor, Active);
    ExpectColor(items[0]->inactiveColor, Inactive);
    ASSERT_EQ(controller->tabItems.size(), static_cast<size_t>(TabCount)) << "the hidden item is found too";
    for (int i = 0; i < TabCount; ++i) EXPECT_EQ(controller->tabItems[i].Get(), items[i]) << "hierarchy order";
    EXPECT_FALSE(barImage->raycastTarget()) << "the bar's background lets taps through to the items";
    ExpectHighlighted(0);
    // Jumps over a tab, lands on the hidden one, repeats it, then returns to the first.
    for (int index : {2, 1, 1, 0}) {  // the tab shown, tapped again, stays highlighted
        SCOPED_TRACE(testing::Message() << "tab " << index);
        controller->SelectTab(index);
        EXPECT_EQ(controller->ActiveTab(), index);
        ExpectHighlighted(index);
    }
}

TEST_F(TabBarTest, EveryEnablingOfTheBarGoesToItsDefaultTab) {
    struct Case {
        int defaultTab, shown;
    };
    for (const Case c : {Case{0, 2}, Case{2, 1}, Case{1, 1}}) {
        SCOPED_TRACE(testing::Message() << "default " << c.defaultTab << ", shown " << c.shown);
        // Each case starts from an empty world, and the pointers cleared below belong to the menu
        // of the case before.
        Engine::ResetForTests();
        panels.clear();
        items.clear();
        icons.clear();
        labels.clear();
        Build(/*withSlider=*/true);
        ASSERT_EQ(controller->ActiveTab(), 0);
        // Changing the default on a running bar selects nothing by itself; it takes effect at the
        // next enabling.
        controller->defaultTab = c.defaultTab;
        controller->SelectTab(c.shown);
        SettleSlide();
        ASSERT_EQ(slider->Current(), c.shown);

        // Switching off and on selects the default immediately, so the active tab and the
        // highlight are read with no frame in between.
        bar->SetActive(false);
        bar->SetActive(true);
        EXPECT_EQ(controller->ActiveTab(), c.defaultTab);
        ExpectHighlighted(c.defaultTab);
        // A slide starts just when the panel has to change: default 0 with 2 shown slides, default
        // 1 with 1 shown stays still.
        EXPECT_EQ(slider->IsSliding(), c.defaultTab != c.shown);
        SettleSlide();
        EXPECT_EQ(slider->Current(), c.defaultTab);
        // Once the slide has settled, the panels it left are inactive and the default's panel
        // alone is active.
        for (int i = 0; i < TabCount; ++i) EXPECT_EQ(panels[i]->activeSelf(), i == c.defaultTab) << i;
    }
}

// Built by hand because Build activates the bar before a test can set a default. The items have
// labels but no icons, and there is no slider, so selection must work with those fields unset.
TEST_F(TabBarTest, ADefaultTabIsSelectedWhenTheBarFirstShows) {
    GameObject& holder = RectObject("Holder", nullptr, {900, 64});
    holder.SetActive(false);
    auto& tabs = holder.AddComponent<TabBarController>();
    tabs.defaultTab = 2;
    for (int i = 0; i < TabCount; ++i) {
        auto& tab = RectObject("Tab", &holder, {300, 64}).AddComponent<TabItem>();
        tab.label = &RectObject("Label", &tab.gameObject(), {200, 24}).AddComponent<Engine::Text>();
        items.push_back(&tab);
    }
    holder.SetActive(true);
    EXPECT_EQ(tabs.ActiveTab(), 2);
    for (int i = 0; i < TabCount; ++i) ExpectColor(items[i]->label->color(), i == 2 ? Active : Inactive);
}

}  // namespace
