/*
 * Fills the missions and statistics panels of the main menu and builds the separate disclaimer
 * screen. Each builder lays out its objects, adds the controller that runs them and hands it
 * pointers to the labels and objects it is to change. The missions tab works with a card template
 * kept outside the scene, and it looks up its own entry in the tab bar through FindTabOf, so the
 * menu with its slider and tab bar has to exist before it is built. The disclaimer depends on
 * neither and has a canvas of its own.
 */
#include "App/Scenes/MenuTabs.h"

#include "App/Scenes/ScreenKit.h"
#include "App/Scenes/ScrollMoreHint.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Instantiate.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/CanvasScaler.h"
#include "Engine/UI/ContentSizeFitter.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/LayoutElement.h"
#include "Engine/UI/RectMask2D.h"
#include "Engine/UI/ScrollRect.h"
#include "Engine/UI/Text.h"
#include "Engine/UI/VerticalLayoutGroup.h"
#include "Scripts/UI/DisclaimerController.h"
#include "Scripts/UI/MissionsTabController.h"
#include "Scripts/UI/StatsTabController.h"
#include "Scripts/UI/TabBarController.h"
#include "Scripts/UI/TabContentSlider.h"
#include "Scripts/UI/TabItem.h"
#include "Scripts/UI/UIFadeEdge.h"
#include "Scripts/UI/UIGlowBorderFx.h"

namespace Orvanta::App {

namespace {

using namespace ScreenKit;

// The menu's canvas works in units of two pixels (App/MainMenu.h); the disclaimer's in pixels.
constexpr float Pad = 20.0f;  // inside the menu card
// Fixes the height of every job card. MissionsCardHeight is a number of its own and has to be
// worked out again when this changes.
constexpr float JobCardHeight = 122.0f;
// The tab's card holds the four jobs of a day (the permanent one and three drawn), its title and
// the tab bar: 4 x 122 + 3 x 8 + 52 + 64 units, and a little room.
constexpr float MissionsCardHeight = 632.0f;
// Nearly opaque, so that cards seem to sink into the menu card's lower edge.
constexpr Color MoreBelowFade{0.04f, 0.05f, 0.07f, 0.95f};
constexpr Color CardFill{1, 1, 1, 0.07f};
// The disclaimer's card and the dimmed map behind it.
constexpr Color DisclaimerDimColor{0.0f, 0.0f, 0.0f, 0.72f};
constexpr Color DisclaimerCardColor{0.05f, 0.06f, 0.09f, 0.96f};

// The card of one job, outside the scene: the missions tab copies it for every job it shows.
UI::DailyJobCardController& BuildJobCardTemplate() {
    // A prefab root keeps the template out of the scene, so it is never drawn or updated itself.
    // The controller's fields all point to objects below the root, so that a copy can have its own
    // set of them.
    GameObject& prefab = Engine::CreatePrefabRoot("DailyJobCardTemplate");
    GameObject& card = Rect(prefab, "DailyJobCard", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, JobCardHeight});
    Sliced(card, "UI/Panel", CardFill).SetPixelsPerUnitMultiplier(1.6f);
    card.AddComponent<Engine::LayoutElement>().SetPreferredHeight(JobCardHeight);
    auto& controller = card.AddComponent<UI::DailyJobCardController>();

    controller._icon = &Icon(card, "UI/Briefcase", {0, 1}, {34, -31}, 32, HeistBlue);

    // In a card 452 units wide the name spans 60 to 342 and the pill 356 to 438. A longer name is
    // cut with an ellipsis instead of wrapping into the description below.
    auto& name =
        Label(Rect(card, "Name", {0, 1}, {1, 1}, {0, 1}, {60, -12}, {-170, 27}), "", 20, FontWeight::Bold, TextColor);
    name.SetOverflowMode(Engine::TextOverflow::Ellipsis);
    name.SetEnableWordWrapping(false);
    controller._jobNameLabel = &name;

    // The difficulty in a small pill that glows in its colour.
    GameObject& pill = Rect(card, "Difficulty", {1, 1}, {1, 1}, {1, 1}, {-14, -13}, {82, 25});
    Sliced(pill, "UI/Button", Color(1, 1, 1, 0.06f)).SetPixelsPerUnitMultiplier(1.44f);
    auto& fx = pill.AddComponent<UI::UIGlowBorderFx>();
    // Half of the pill's height of 25, which makes its ends fully round.
    fx.cornerRadius = 12.5f;
    fx.glowPadding = {10.0f, 10.0f};
    fx.borderWidth = 1.0f;
    fx.renderBehindContent = true;
    fx.visible = false;  // until a job gives it its colour
    controller._difficultyFx = &fx;
    auto& difficulty = Label(Fill(pill, "Label"), "", 13, FontWeight::Bold, TextColor, TextAnchor::MiddleCenter);
    difficulty.SetCharacterSpacing(1.5f);
    controller._difficultyLabel = &difficulty;

    // Keeps to the name's left edge at 60 and ends 14 units before the card's right edge, in line
    // with the pill. Text beyond its 42 units of height ends in an ellipsis.
    auto& description = Label(Rect(card, "Description", {0, 1}, {1, 1}, {0, 1}, {60, -41}, {-74, 42}), "", 15,
                              FontWeight::Regular, SecondaryTextColor, TextAnchor::UpperLeft);
    description.SetOverflowMode(Engine::TextOverflow::Ellipsis);
    description.SetLineSpacing(1.1f);
    controller._descriptionLabel = &description;

    // The reward and the progress along the bottom; the claim button takes the right corner.
    Icon(card, "UI/Coin", {0, 0}, {70, 22}, 20, Color::white());
    controller._goldLabel =
        &Label(Rect(card, "Gold", {0, 0}, {0, 0}, {0, 0}, {85, 8}, {130, 28}), "", 20, FontWeight::Heavy, VaultGold);
    // Ends 120 units before the right edge. The claim button takes up 14 to 108 from that edge, so
    // 12 units stay free between them.
    controller._progressLabel = &Label(Rect(card, "Progress", {1, 0}, {1, 0}, {1, 0}, {-120, 8}, {130, 28}), "", 18,
                                       FontWeight::SemiBold, TextColor, TextAnchor::MiddleRight);

    GameObject& claim = Rect(card, "ClaimButton", {1, 0}, {1, 0}, {1, 0}, {-14, 10}, {94, 36});
    auto& button = MakeButton(claim, "Claim", ButtonKind::Reward, 17);
    claim.GetComponent<Engine::Image>()->SetPixelsPerUnitMultiplier(1.3f);
    // A persistent listener, unlike the plain Add used for controls built in place: this button
    // sits in a template, and a tap on a copy has to reach that copy's own controller.
    button.onClick.AddPersistent(&controller, &UI::DailyJobCardController::OnClaimPressed);
    // Hidden in the template, so a new card offers no claim until its controller shows the button.
    claim.SetActive(false);
    controller._claimBtn = &claim;
    return controller;
}

// One figure of the statistics: a small label over its value, in a cell of the grid.
Engine::Text& Figure(GameObject& row, const char* name, std::string_view caption, int column, int columns) {
    // The cell's share of the row as anchors: column 1 of 4 runs from 0.25 to 0.5. `columns` must
    // be above zero and `column` below it, or the cell falls outside the row.
    const float from = static_cast<float>(column) / static_cast<float>(columns);
    const float to = static_cast<float>(column + 1) / static_cast<float>(columns);
    // The caption and the value as one block, centred on the row's icon.
    GameObject& cell = Rect(row, name, {from, 0.5f}, {to, 0.5f}, {0, 0.5f}, {0, 0}, {0, 54});
    SmallCaps(Rect(cell, "Caption", {0, 1}, {1, 1}, {0, 1}, {0, 0}, {-6, 17}), caption, 12);
    // A dash until the controller writes a figure, so that a missing value does not read as zero.
    // The 6 units taken off the width keep neighbouring figures apart.
    auto& value = Label(Rect(cell, "Value", {0, 0}, {1, 0}, {0, 0}, {0, 0}, {-6, 34}), "\u2014", 24, FontWeight::Heavy,
                        TextColor);
    value.SetEnableWordWrapping(false);
    value.SetOverflowMode(Engine::TextOverflow::Ellipsis);
    return value;
}

// A group of figures: its icon at the left, then the figures side by side.
GameObject& StatsRow(GameObject& panel, const char* name, const char* icon, Color iconColor, int row, int rows) {
    // Rows are counted from the top while anchors count from the bottom, hence the subtraction:
    // row 0 of 3 lies between 2/3 and 1. The rows share whatever height the panel has.
    const float top = 1.0f - static_cast<float>(row) / static_cast<float>(rows);
    const float bottom = 1.0f - static_cast<float>(row + 1) / static_cast<float>(rows);
    GameObject& group = Rect(panel, name, {0, bottom}, {1, top}, {0.5f, 0.5f}, {0, 0}, {-2 * Pad, 0});
    Icon(group, icon, {0, 0.5f}, {14, 0}, 26, iconColor);
    // Returns the area beside the icon and not the whole group, so the columns of Figure divide
    // only the width that is left after the icon's 44 units.
    return Rect(group, "Figures", {0, 0}, {1, 1}, {0, 0.5f}, {44, 0}, {-44, 0});
}

}  // namespace

// Finds the tab bar whose slider shows this very panel object, together with the panel's index.
// Inactive bars count too, so it also works while the menu is hidden. Without a match the result
// is a default one, and callers have to test its bar before they use the index.
TabOfPanel FindTabOf(const GameObject& panel) {
    for (auto* bar : Engine::FindObjectsByType<UI::TabBarController>(Engine::FindObjectsInactive::Include)) {
        const UI::TabContentSlider* slider = bar->contentSlider.Get();
        if (!slider) continue;
        for (size_t i = 0; i < slider->panels.size(); ++i)
            if (slider->panels[i].Get() == &panel) return {bar, static_cast<int>(i)};
    }
    return {};
}

// Expects a panel that is still empty and adds the controller to the panel object itself.
MissionsTab BuildMissionsTab(GameObject& panel) {
    SmallCaps(Rect(panel, "Title", {0, 1}, {1, 1}, {0.5f, 1}, {0, -12}, {-2 * Pad, 24}), "Today's jobs", 14);

    // From 8 units above the panel's bottom to 44 below its top, under the title. In the missions
    // card the panel has 632 - 64 = 568 units and the view 516; four cards need 4 x 122 + 3 x 8 =
    // 512 and fit without scrolling. A fifth makes it 642, and the list scrolls by 126.
    GameObject& view = Rect(panel, "Viewport", {0, 0}, {1, 1}, {0.5f, 0}, {0, 8}, {-2 * Pad, -52});
    view.AddComponent<Engine::RectMask2D>();
    // An invisible picture that takes touches, so that a drag beginning in the gap between two
    // cards still moves the list.
    view.AddComponent<Engine::Image>().SetColor(Color(0, 0, 0, 0));
    // Starts with no height and hangs from the top; the size fitter makes it as tall as its cards,
    // so the list grows downwards as they are added.
    GameObject& content = Rect(view, "Cards", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    auto& list = content.AddComponent<Engine::VerticalLayoutGroup>();
    list.SetSpacing(8);
    list.SetChildForceExpandHeight(false);
    content.AddComponent<Engine::ContentSizeFitter>().SetVerticalFit(Engine::ContentSizeFitter::FitMode::PreferredSize);
    auto& scroll = view.AddComponent<Engine::ScrollRect>();
    scroll.content = &content;
    scroll.horizontal = false;
    // More jobs than the card holds (an extra slot bought): the list's lower edge fades while
    // cards wait below it.
    GameObject& more = Rect(panel, "MoreBelow", {0, 0}, {1, 0}, {0.5f, 0}, {0, 8}, {-2 * Pad, 36});
    auto& fade = more.AddComponent<UI::UIFadeEdge>();
    fade.SetDirection(UI::UIFadeEdge::Direction::Bottom);
    fade.SetFadeToColor(MoreBelowFade);
    more.SetActive(false);
    // Sits on the panel and not on the fade it shows and hides: on the fade it would go inactive
    // together with it and could not bring it back.
    auto& hint = panel.AddComponent<ScrollMoreHint>();
    hint.scroll = &scroll;
    hint.hint = &more;

    GameObject& done = Rect(panel, "AllComplete", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -14}, {-2 * Pad, -28});
    Label(done, "Every job of today is claimed.\nNew jobs come tomorrow.", 18, FontWeight::Medium, SecondaryTextColor,
          TextAnchor::MiddleCenter)
        .SetLineSpacing(1.2f);
    // Hidden at first; it covers the list's area, so it and the cards are meant to take turns.
    done.SetActive(false);

    // The tab item below is set only when the panel is found in a tab bar that has an item at the
    // same index. Otherwise the field keeps its default and the tab is built without a dot to
    // control.
    auto& tab = panel.AddComponent<UI::MissionsTabController>();
    tab._cardHeight = MissionsCardHeight;
    tab._cardPrefab = &BuildJobCardTemplate();
    tab._cardsContainer = &content;
    // The dot sits on the tab bar's item of this tab.
    if (const TabOfPanel tabOf = FindTabOf(panel);
        tabOf.bar && static_cast<size_t>(tabOf.index) < tabOf.bar->tabItems.size())
        tab._missionsTabItem = tabOf.bar->tabItems[static_cast<size_t>(tabOf.index)];
    tab._allCompleteLabel = &done;
    return {&tab};
}

// Three rows of figures that share one grid: the second column of two starts at half the width,
// just as the third of four does, so "Best run" stands above "Distance".
StatsTab BuildStatsTab(GameObject& panel) {
    auto& tab = panel.AddComponent<UI::StatsTabController>();
    SmallCaps(Rect(panel, "Title", {0, 1}, {1, 1}, {0.5f, 1}, {0, -12}, {-2 * Pad, 24}), "Your record", 14);
    // Leaves 44 units for the title and 12 below. It takes the panel's full width because StatsRow
    // already keeps Pad free on both sides.
    GameObject& figures = Rect(panel, "Figures", {0, 0}, {1, 1}, {0.5f, 1}, {0, -44}, {0, -56});
    GameObject& loot = StatsRow(figures, "Loot", "UI/Trophy", VaultGold, 0, 3);
    tab._totalEarnedValue = &Figure(loot, "TotalEarned", "Gold earned", 0, 2);
    tab._peakGoldValue = &Figure(loot, "PeakGold", "Best run", 1, 2);
    // Figure gives all values the common text colour, so the gold amounts are recoloured
    // afterwards.
    tab._totalEarnedValue->SetColor(VaultGold);
    tab._peakGoldValue->SetColor(VaultGold);

    GameObject& runs = StatsRow(figures, "Runs", "UI/Runner", HeistBlue, 1, 3);
    tab._runsCompletedValue = &Figure(runs, "RunsCompleted", "Runs", 0, 4);
    tab._cleanEscapesValue = &Figure(runs, "CleanEscapes", "Clean", 1, 4);
    tab._totalDistanceValue = &Figure(runs, "TotalDistance", "Distance", 2, 4);
    tab._longestRunValue = &Figure(runs, "LongestRun", "Longest", 3, 4);

    GameObject& crew = StatsRow(figures, "Crew", "UI/Crew", TextColor, 2, 3);
    tab._highestTierValue = &Figure(crew, "HighestTier", "Highest tier", 0, 2);
    tab._crewUpgradesValue = &Figure(crew, "CrewUpgrades", "Upgrades", 1, 2);
    return {&tab};
}

// Measured in pixels, so its sizes look about twice those of the menu's tabs. It is built on its
// own canvas layer, apart from the menu.
DisclaimerScreen BuildDisclaimer() {
    GameObject& canvasObject = CreateCanvas("DisclaimerCanvas", CanvasLayer::Disclaimer);

    GameObject& overlay = Fill(canvasObject, "Disclaimer");
    // Lets the controller fade the overlay as a whole, the card and its texts included.
    auto& group = overlay.AddComponent<Engine::CanvasGroup>();
    overlay.AddComponent<Engine::Image>().SetColor(DisclaimerDimColor);  // dims the map and takes every touch

    // Centred, 48 pixels from either side and of fixed height. Counted from its top, the title
    // spans 232 to 312, the body 336 to 796 and the button 880 to 996; a longer text has the 84
    // pixels above the button to grow into.
    GameObject& card = Rect(overlay, "Card", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {-96, 1060});
    Sliced(card, "UI/Panel", DisclaimerCardColor);
    Icon(card, "UI/Shield", {0.5f, 1}, {0, -130}, 128, EscapeOrange);
    Label(Rect(card, "Title", {0, 1}, {1, 1}, {0.5f, 1}, {0, -232}, {-112, 80}), "Run safe", 56, FontWeight::Heavy,
          TextColor, TextAnchor::MiddleCenter);
    auto& body = Label(Rect(card, "Body", {0, 1}, {1, 1}, {0.5f, 1}, {0, -336}, {-144, 460}),
                       "The chase is a game; the streets are real. Keep your eyes on the road, obey traffic "
                       "lights and cross only where it is safe. Never run onto private ground.\n\nThe route and "
                       "the police are made up: run at a pace that is right for you, stop when you feel unwell, "
                       "and take care of the people around you.",
                       36, FontWeight::Regular, SecondaryTextColor, TextAnchor::UpperLeft);
    body.SetLineSpacing(1.25f);

    GameObject& confirm = Rect(card, "UnderstoodButton", {0, 0}, {1, 0}, {0.5f, 0}, {0, 64}, {-144, 116});
    auto& button = MakeButton(confirm, "I understand", ButtonKind::Primary);

    // On the canvas and not on the overlay, so that the controller stays active when the overlay
    // is switched off.
    auto& disclaimer = canvasObject.AddComponent<UI::DisclaimerController>();
    disclaimer.disclaimerOverlay = &overlay;
    disclaimer.overlayGroup = &group;
    button.onClick.Add(&disclaimer, &UI::DisclaimerController::OnUnderstoodPressed);
    return {&disclaimer, &button};
}

}  // namespace Orvanta::App
