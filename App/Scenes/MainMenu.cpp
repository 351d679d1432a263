/*
 * Builds the main menu as a tree of objects under one canvas and wires its controls to the
 * components that act on them. BuildMainMenu makes the menu controller before the parts that call
 * it, then lets the helpers each build one part, attach its listeners and return what later steps
 * refer to. The controller, the play tab and the route setup all hold the same two selectors, so
 * they work from one choice of tier and mode. Slider, tab bar and transition come last because
 * they point to finished objects. Some helpers also record their controls in the MainMenuScreen,
 * which is complete only after the assignments at the end.
 */
#include "App/Scenes/MainMenu.h"

#include <algorithm>
#include <array>
#include <string>

#include "App/Scenes/RouteSetupSummary.h"
#include "App/Scenes/ScreenKit.h"
#include "App/Scenes/TierArt.h"
#include "App/Scenes/TierStripFollower.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasScaler.h"
#include "Engine/UI/ContentSizeFitter.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/HorizontalLayoutGroup.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/LayoutElement.h"
#include "Engine/UI/RectMask2D.h"
#include "Engine/UI/ScrollRect.h"
#include "Engine/UI/Sprite.h"
#include "Engine/UI/Text.h"
#include "Scripts/Core/MissionTierDatabase.h"
#include "Scripts/UI/CountdownController.h"
#include "Scripts/UI/MainMenuController.h"
#include "Scripts/UI/MainMenuTransition.h"
#include "Scripts/UI/MissionTierOption.h"
#include "Scripts/UI/MissionTierSelector.h"
#include "Scripts/UI/PlayTabController.h"
#include "Scripts/UI/RunModeOption.h"
#include "Scripts/UI/RunModeSelector.h"
#include "Scripts/UI/TabBarController.h"
#include "Scripts/UI/TabContentSlider.h"
#include "Scripts/UI/TabItem.h"
#include "Scripts/UI/UIGlowBorderFx.h"

namespace Orvanta::App {

namespace {

using namespace ScreenKit;
using MainMenu::TabBarHeight;

// Menu units (two pixels each at the reference resolution).
constexpr float Margin = 24.0f;  // from the screen's edges: the outer 48 pixels stay free
constexpr float Pad = 20.0f;     // inside the card
// 540 is the canvas's reference width, so the card is 540 - 48 = 492 units wide and its inside 492
// - 40 = 452. The card itself is stretched between the screen's edges, so these figures match it
// when the canvas is 540 units wide.
constexpr float CardWidth = 540.0f - 2 * Margin;
constexpr float InnerWidth = CardWidth - 2 * Pad;
// With this spacing a tier card comes to (492 - 40 - 36) / 4 = 104 units.
constexpr float TierCardSpacing = 12.0f;
// Four cards fill the strip exactly (inside its padding), so that a strip at rest at a card's
// edge shows whole cards only: a card cut at the edge would cut its name mid-word.
constexpr float TierCardWidth = (CardWidth - 2 * Pad - 3 * TierCardSpacing) / 4;
// Room for the icon, the name from 62 to 106 and the distance from 106 to 130, counted from the
// card's top. The mode row's top is derived from this height, but the start button's is not: a
// taller card moves the row towards the button.
constexpr float TierCardHeight = 140.0f;
constexpr float StripPad = 13.0f;  // room above and below the cards for the selection glow
constexpr float ButtonHeight = 56.0f;
constexpr float ModeToggleWidth = 130.0f;

// `top` is counted from the parent's top edge. The width is fixed at 452 units, so the parent has
// to be as wide as the card.
Engine::Button& WideButton(GameObject& parent, const char* name, float top, std::string_view text) {
    return MakeButton(parent, name, {Pad, top}, {InnerWidth, ButtonHeight}, text, ButtonKind::Primary, 20);
}

// The border that marks a chosen card. It starts invisible, and Apply comes last, when all the
// fields have their values.
void SelectionGlow(GameObject& card) {
    auto& fx = card.AddComponent<UI::UIGlowBorderFx>();
    fx.glowColor = {HeistBlue.r, HeistBlue.g, HeistBlue.b, 0.6f};
    fx.borderColor = HeistBlue;
    fx.cornerRadius = 15.0f;
    fx.glowPadding = {18.0f, 18.0f};
    fx.glowBlur = 7.0f;
    fx.borderWidth = 1.5f;
    fx.renderBehindContent = true;
    fx.visible = false;
    fx.Apply();
}

// One card of the tier strip: the card picture, the tier's icon, name and loop length.
UI::MissionTierOption& BuildTierCard(GameObject& strip, Core::MissionTier tier) {
    const Core::MissionTierInfo info = Core::MissionTierDatabase::GetInfo(tier);
    GameObject& card =
        Rect(strip, Core::ToString(tier), {0, 1}, {0, 1}, {0, 1}, {0, 0}, {TierCardWidth, TierCardHeight});
    // The size stands both in the rect and in the preferred size, from the same constants. The
    // strip's row does not control its children's sizes, so a card keeps its rect.
    auto& layout = card.AddComponent<Engine::LayoutElement>();
    layout.SetPreferredWidth(TierCardWidth);
    layout.SetPreferredHeight(TierCardHeight);
    auto& image = card.AddComponent<Engine::Image>();
    image.SetColor(Color::white());
    SelectionGlow(card);
    auto& option = card.AddComponent<UI::MissionTierOption>();
    option.tier = tier;
    // The option keeps both pictures, so that a card can change between open and locked without
    // loading again. The card starts with the normal one.
    option.normalSprite = Engine::Sprite::Load("UI/TierCard");
    option.lockedSprite = Engine::Sprite::Load("UI/TierCardLocked");
    image.SetSprite(option.normalSprite);

    Icon(card, TierIcon(tier), {0.5f, 1}, {0, -36}, 38, Color::white());
    auto& title = Label(TopLeft(card, "Name", {8, 62}, {TierCardWidth - 16, 44}), info.DisplayName, 16,
                        FontWeight::Bold, TextColor, TextAnchor::MiddleCenter);
    // A long name may wrap inside its 88 by 44 units; the tighter line spacing helps two lines
    // stay clear of the distance, which begins right below at 106.
    title.SetFontStyle(Engine::FontStyles::UpperCase);
    title.SetEnableWordWrapping(true);
    title.SetLineSpacing(0.9f);
    Label(TopLeft(card, "Distance", {8, 106}, {TierCardWidth - 16, 24}), DistanceRange(info), 14, FontWeight::Medium,
          SecondaryTextColor, TextAnchor::MiddleCenter);
    return option;
}

// The tier strip: the cards side by side in a horizontal scroll view.
UI::MissionTierSelector& BuildTierStrip(GameObject& panel, float top, MainMenuScreen& screen) {
    GameObject& view = TopLeft(panel, "TierStrip", {0, top}, {CardWidth, TierCardHeight + 2 * StripPad});
    // Cuts off whatever lies outside the view, the selection glow included. That is why the view
    // is 140 + 2 x 13 = 166 units tall and not just as tall as the cards.
    view.AddComponent<Engine::RectMask2D>();
    // Starts with no width; the size fitter below takes it from the row. Four cards need 4 x 104 +
    // 3 x 12 + 40 = 492 units, exactly the view's width, and a fifth would add 116 and give the
    // strip something to scroll.
    GameObject& content = Rect(view, "Tiers", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {0, TierCardHeight + 2 * StripPad});
    auto& row = content.AddComponent<Engine::HorizontalLayoutGroup>();
    row.SetSpacing(TierCardSpacing);
    row.SetPadding(
        {static_cast<int>(Pad), static_cast<int>(Pad), static_cast<int>(StripPad), static_cast<int>(StripPad)});
    row.SetChildControlWidth(false);
    row.SetChildControlHeight(false);
    row.SetChildForceExpandWidth(false);
    row.SetChildForceExpandHeight(false);
    content.AddComponent<Engine::ContentSizeFitter>().SetHorizontalFit(
        Engine::ContentSizeFitter::FitMode::PreferredSize);
    auto& scroll = view.AddComponent<Engine::ScrollRect>();
    scroll.content = &content;
    scroll.viewport = &view;
    scroll.horizontal = true;
    scroll.vertical = false;
    scroll.movementType = Engine::ScrollRect::MovementType::Clamped;

    auto& selector = content.AddComponent<UI::MissionTierSelector>();
    // The order of Tiers is the order on the screen and in screen.tierCards alike, so an index
    // means the same card in both.
    for (const TierArt& art : Tiers) screen.tierCards.push_back(&BuildTierCard(content, art.tier));
    auto& follower = view.AddComponent<TierStripFollower>();
    follower.selector = &selector;
    follower.strip = &scroll;
    // From one card's left edge to the next: 104 + 12 = 116 units. It has to follow the row's
    // spacing, or the follower would count in steps that miss the cards' edges.
    follower.cardPitch = TierCardWidth + TierCardSpacing;
    return selector;
}

// One toggle of the mode row: a pill with the mode's icon and name.
UI::RunModeOption& BuildModeToggle(GameObject& row, const char* name, Core::RunMode mode, const char* icon,
                                   std::string_view text, const char* activeSprite, vec2 pos) {
    GameObject& o = TopLeft(row, name, pos, {ModeToggleWidth, 44});
    auto& image = Sliced(o, "UI/ModePill", Color::white());
    auto& button = o.AddComponent<Engine::Button>();
    button.targetGraphic = &image;
    auto& option = o.AddComponent<UI::RunModeOption>();
    // Says which mode the toggle stands for. The tap is wired separately in BuildModeRow, so the
    // mode passed in and the handler added there have to agree.
    option.mode = mode;
    option.inactiveSprite = Engine::Sprite::Load("UI/ModePill");
    option.activeSprite = Engine::Sprite::Load(activeSprite);
    Icon(o, icon, {0, 0.5f}, {26, 0}, 22, Color::white());
    Label(TopLeft(o, "Label", {44, 0}, {ModeToggleWidth - 50, 44}), text, 15, FontWeight::Bold, TextColor,
          TextAnchor::MiddleLeft)
        .SetFontStyle(Engine::FontStyles::UpperCase);
    return option;
}

// The label at the left and the two toggles against the right padding. With 452 units inside, the
// label spans 20 to 192, the ghost toggle 202 to 332 and the hot job toggle 342 to 472, which
// leaves gaps of 10.
UI::RunModeSelector& BuildModeRow(GameObject& panel, float top, MainMenuScreen& screen) {
    GameObject& row = TopLeft(panel, "RunModes", {0, top}, {CardWidth, 44});
    auto& selector = row.AddComponent<UI::RunModeSelector>();
    // The standard mode has no toggle of its own, so the row opens with the selector's text for
    // it.
    auto& label = Label(TopLeft(row, "ModeLabel", {Pad, 0}, {InnerWidth - 2 * ModeToggleWidth - 20, 44}),
                        UI::RunModeSelector::StandardText, 14, FontWeight::Bold, SecondaryTextColor);
    selector._modeLabel = &label;
    auto& ghost = BuildModeToggle(row, "GhostProtocol", Core::RunMode::GhostProtocol, "UI/ModeGhost", "Ghost",
                                  "UI/ModePillGhost", {CardWidth - Pad - 2 * ModeToggleWidth - 10, 0});
    auto& hot = BuildModeToggle(row, "HotJob", Core::RunMode::HotJob, "UI/ModeHot", "Hot Job", "UI/ModePillHot",
                                {CardWidth - Pad - ModeToggleWidth, 0});
    selector._ghostOption = &ghost;
    selector._hotOption = &hot;
    screen.ghostToggle = &ghost;
    screen.hotToggle = &hot;
    // The results of GetComponent are used unchecked because BuildModeToggle puts a Button on each
    // toggle it makes.
    ghost.GetComponent<Engine::Button>()->onClick.Add(&selector, &UI::RunModeSelector::OnGhostProtocolPressed);
    hot.GetComponent<Engine::Button>()->onClick.Add(&selector, &UI::RunModeSelector::OnHotJobPressed);
    return selector;
}

// The card's other content, shown in place of the tabs. It spans the whole card, the tab bar's
// strip included, and reads the same selectors as the play tab instead of having its own.
GameObject& BuildRouteSetup(GameObject& card, UI::MissionTierSelector& tiers, UI::RunModeSelector& modes,
                            UI::MainMenuController& controller, MainMenuScreen& screen) {
    GameObject& group = Rect(card, "RouteSetup", {0, 0}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    SmallCaps(TopLeft(group, "Title", {Pad, 22}, {InnerWidth, 24}), "Route setup", 14);

    // From the top down: the tier row spans 58 to 154, the two figures 170 to 254 and the hint 266
    // to 326. These are fixed offsets, so making one block taller means moving the ones below it.
    GameObject& tierRow = TopLeft(group, "Tier", {Pad, 58}, {InnerWidth, 96});
    Sliced(tierRow, "UI/Panel", FieldColor);
    auto& icon = Icon(tierRow, "UI/TierQuickJob", {0, 0.5f}, {52, 0}, 52, HeistBlue);
    auto& name =
        Label(TopLeft(tierRow, "Name", {100, 14}, {InnerWidth - 120, 40}), "", 28, FontWeight::Heavy, TextColor);
    name.SetFontStyle(Engine::FontStyles::UpperCase);
    auto& distance = Label(TopLeft(tierRow, "Distance", {100, 54}, {InnerWidth - 120, 28}), "", 17, FontWeight::Medium,
                           SecondaryTextColor);

    // Builds one of two equal boxes and returns its empty value label. Each is 452 / 2 - 6 = 220
    // units wide; with left edges at 20 and 252 they end at 240 and 472, so 12 units stay free
    // between them.
    const auto figure = [&](const char* objectName, float left, std::string_view caption) -> Engine::Text& {
        GameObject& box = TopLeft(group, objectName, {left, 170}, {InnerWidth / 2 - 6, 84});
        Sliced(box, "UI/Panel", FieldColor);
        SmallCaps(TopLeft(box, "Caption", {18, 14}, {InnerWidth / 2 - 40, 22}), caption, 14);
        return Label(TopLeft(box, "Value", {18, 38}, {InnerWidth / 2 - 40, 36}), "", 24, FontWeight::Heavy, TextColor);
    };
    auto& payout = figure("Payout", Pad, "Payout");
    auto& mode = figure("Mode", Pad + InnerWidth / 2 + 6, "Mode");

    auto& hint = Label(TopLeft(group, "Hint", {Pad, 266}, {InnerWidth, 60}),
                       "The loop starts where you stand. Crack the vault, then make it home before the police do.", 16,
                       FontWeight::Regular, SecondaryTextColor, TextAnchor::UpperLeft);
    hint.SetEnableWordWrapping(true);

    // The top comes to 425 - 20 - 56 = 349, so the button ends at 405 and keeps Pad below it when
    // the group is 425 units tall.
    auto& generate = WideButton(group, "GenerateRouteButton", 425 - Pad - ButtonHeight, "Generate route");
    generate.onClick.Add(&controller, &UI::MainMenuController::OnGenerateRoutePressed);
    screen.generateRoute = &generate;

    // The icon, the name, the distance and both figures are built without a choice in them. The
    // summary gets them together with the selectors, so it can show the current tier and mode
    // there.
    auto& summary = group.AddComponent<RouteSetupSummary>();
    summary.tiers = &tiers;
    summary.modes = &modes;
    summary.icon = &icon;
    summary.name = &name;
    summary.distance = &distance;
    summary.payout = &payout;
    summary.mode = &mode;
    return group;
}

// One entry of the tab bar: the object's name, the icon's sprite and the text under it.
struct TabSpec {
    const char* name;
    const char* icon;
    const char* label;
};
// The order matters: an entry's position is the index passed to SelectTab, and it has to match the
// order of slider.panels in BuildMainMenu. A new tab needs an entry here and a panel there.
constexpr std::array<TabSpec, 4> TabSpecs{{
    {"PlayTab", "UI/TabPlay", "Play"},
    {"MissionsTab", "UI/TabMissions", "Missions"},
    {"SkillTreeTab", "UI/TabSkills", "Skills"},
    {"StatsTab", "UI/TabStats", "Stats"},
}};

// The slider comes in as a parameter because the bar's controller refers to it; its panels are
// already set at that point.
UI::TabBarController& BuildTabBar(GameObject& card, UI::TabContentSlider& slider) {
    GameObject& bar = Rect(card, "TabBar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 6}, {-2 * Pad + 20, TabBarHeight});
    auto& controller = bar.AddComponent<UI::TabBarController>();
    controller.contentSlider = &slider;
    // The same width as the bar's rect: 492 - 40 + 20 = 472 units, or 118 for each of four tabs.
    // If the rect's size changes, this has to change with it.
    const float width = (CardWidth - 2 * Pad + 20) / static_cast<float>(TabSpecs.size());
    for (size_t i = 0; i < TabSpecs.size(); ++i) {
        const TabSpec& spec = TabSpecs[i];
        GameObject& o = Rect(bar, spec.name, {0, 0}, {0, 1}, {0, 0.5f}, {width * static_cast<float>(i), 0}, {width, 0});
        auto& hit = o.AddComponent<Engine::Image>();  // an invisible target that takes the tab's taps
        hit.SetColor({0, 0, 0, 0});
        auto& button = o.AddComponent<Engine::Button>();
        // A tap changes nothing on the button itself; the icon and the label that show a tab's
        // state belong to its TabItem.
        button.transition = Engine::Selectable::Transition::None;
        auto& item = o.AddComponent<UI::TabItem>();
        item.icon = &Icon(o, spec.icon, {0.5f, 1}, {0, -20}, 26, Color::white());
        item.label = &Label(Rect(o, "Label", {0, 0}, {1, 0}, {0.5f, 0}, {0, 6}, {0, 20}), spec.label, 12,
                            FontWeight::Bold, Color::white(), TextAnchor::MiddleCenter);
        item.label->SetFontStyle(Engine::FontStyles::UpperCase);
        item.label->SetCharacterSpacing(1.5f);
        GameObject& dot = Rect(o, "NotificationDot", {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {18, -10}, {10, 10});
        // The dot overlaps the tab's touch area, so it lets taps through to the button. It stays
        // hidden until something activates it through the item.
        Sliced(dot, "UI/Circle", PoliceRed).SetRaycastTarget(false);
        dot.SetActive(false);
        item.notificationDot = &dot;
        controller.tabItems.emplace_back(&item);
        // Copied into the listener by value, as the loop's counter is gone when the tap comes. The
        // controller is captured by reference, which reaches the component itself and not a local
        // variable.
        const int index = static_cast<int>(i);
        button.onClick.Add(&controller, [&controller, index] { controller.SelectTab(index); });
    }
    return controller;
}

// The label is handed to the controller, which makes it the owner of the shown amount; the "0"
// only stands there until the first update.
GameObject& BuildGoldBalance(GameObject& root, UI::MainMenuController& controller) {
    GameObject& gold = Rect(root, "GoldBalance", {1, 1}, {1, 1}, {1, 1}, {-Margin, -Margin - 8}, {168, 56});
    Sliced(gold, "UI/Panel", PanelColor);
    Icon(gold, "UI/Coin", {0, 0.5f}, {30, 0}, 30, Color::white());
    // Stretched over the card but 60 units narrower and moved 10 to the right: it spans 40 to 148
    // of the 168 units and leaves the left side to the coin.
    auto& value = Label(Rect(gold, "Value", {0, 0}, {1, 1}, {0.5f, 0.5f}, {10, 0}, {-60, 0}), "0", 26,
                        FontWeight::Heavy, VaultGold, TextAnchor::MiddleRight);
    controller.goldBalanceLabel = &value;
    return gold;
}

// Mirrors the gold balance in the opposite corner: both hang Margin + 8 = 32 units below the top
// edge.
Engine::Button& BuildBackButton(GameObject& root, UI::MainMenuController& controller) {
    GameObject& back = Rect(root, "BackButton", {0, 1}, {0, 1}, {0, 1}, {Margin, -Margin - 8}, {60, 60});
    auto& image = Sliced(back, "UI/Circle", PanelColor);
    auto& button = back.AddComponent<Engine::Button>();
    button.targetGraphic = &image;
    button.onClick.Add(&controller, &UI::MainMenuController::OnBackPressed);
    Icon(back, "UI/Back", {0.5f, 0.5f}, {-2, 0}, 26, Color::white());
    return button;
}

}  // namespace

// Does nothing when the item has no scroll view above it, when that view lacks a content or
// viewport, or when the item has no rect.
void MainMenu::ScrollIntoView(const Engine::GameObject& item) {
    auto* scroll = item.GetComponentInParent<Engine::ScrollRect>();
    if (!scroll || !scroll->content || !scroll->viewport || !item.rectTransform()) return;
    // Brings the layout up to date first. Right after a build or a change of text the rects may
    // still be the old ones, and the scroll distance would be measured from them.
    Engine::Canvas::ForceUpdateCanvases();
    // The padding beside the item comes along, so that it does not stand against the edge.
    scroll->ScrollIntoView(*item.rectTransform(), Engine::ScrollAlignment::Nearest, Pad);
}

MainMenuScreen BuildMainMenu(UI::CountdownController* countdown) {
    MainMenuScreen screen;
    // Without an event system no control would receive a touch. The search includes inactive
    // objects, so a disabled one is not joined by a second.
    if (!Engine::FindFirstObjectByType<Engine::EventSystem>(Engine::FindObjectsInactive::Include))
        GameObject::Create("EventSystem").AddComponent<Engine::EventSystem>();

    // Units of two pixels, and sprites at their pixel size (docs/ui.md).
    GameObject& canvasObject = CreateCanvas("MainMenuCanvas", CanvasLayer::Menu);
    canvasObject.GetComponent<Engine::Canvas>()->SetReferencePixelsPerUnit(200.0f);
    canvasObject.GetComponent<Engine::CanvasScaler>()->referenceResolution = {540.0f, 1200.0f};

    GameObject& root = Fill(canvasObject, "MainMenu");
    // Made before the other children of the root, so the dimming is drawn behind them; it takes no
    // touches, which leaves the map below usable.
    GameObject& overlay = Fill(root, "MainMenuOverlay");
    auto& dim = overlay.AddComponent<Engine::Image>();
    dim.SetColor({0.0f, 0.0f, 0.0f, 0.28f});
    dim.SetRaycastTarget(false);

    // A child of the canvas and not of the root: when the root is deactivated, the controller
    // stays active and can bring the menu back.
    auto& controller = GameObject::Create("MainMenuController", &canvasObject, Engine::TransformKind::Rect)
                           .AddComponent<UI::MainMenuController>();
    controller.mainMenuOverlay = &overlay;
    controller.mainMenu = &root;
    controller.countdown = countdown;

    GameObject& gold = BuildGoldBalance(root, controller);
    Engine::Button& back = BuildBackButton(root, controller);

    // Anchored to the bottom edge with its pivot there, so a change of height moves only the top
    // edge. The 405 units are the height the play tab is laid out for.
    GameObject& card = Rect(root, "Card", {0, 0}, {1, 0}, {0.5f, 0}, {0, Margin}, {-2 * Margin, 405});
    Sliced(card, "UI/Panel", PanelColor);
    // Clips panels that are moved or are taller than the card.
    card.AddComponent<Engine::RectMask2D>();

    // The panels share the card above the tab bar; each tab's content hangs from the top.
    GameObject& panels =
        Rect(card, "TabPanels", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, TabBarHeight / 2}, {0, -TabBarHeight});
    const auto panel = [&](const char* name) -> GameObject& { return Fill(panels, name); };
    GameObject& play = panel("PlayPanel");
    GameObject& missions = panel("MissionsPanel");
    GameObject& skillTree = panel("SkillTreePanel");
    GameObject& stats = panel("StatsPanel");

    SmallCaps(TopLeft(play, "Title", {Pad, 18}, {InnerWidth, 22}), "Choose your job", 14);
    // Tops inside a panel of 405 - 64 = 341 units: the strip spans 38 to 204, the mode row 206 to
    // 250 and the start button 265 to 321, which leaves 20 below it.
    auto& tiers = BuildTierStrip(play, 38, screen);
    auto& modes = BuildModeRow(play, 38 + TierCardHeight + 2 * StripPad + 2, screen);
    auto& start = WideButton(play, "StartMissionButton", 405 - TabBarHeight - 20 - ButtonHeight, "Start mission");
    start.onClick.Add(&controller, &UI::MainMenuController::OnStartMissionPressed);
    auto& playTab = play.AddComponent<UI::PlayTabController>();
    playTab._tierSelector = &tiers;
    playTab._runModeSelector = &modes;
    controller.tierSelector = &tiers;
    controller.runModeSelector = &modes;

    // Added to the card and not to the panels, so it is independent of the tabs and is drawn above
    // them.
    GameObject& routeSetup = BuildRouteSetup(card, tiers, modes, controller, screen);

    auto& slider = card.AddComponent<UI::TabContentSlider>();
    // In the order of TabSpecs. FindTabOf also searches this list to tell which tab a panel
    // belongs to, so it has to be filled before the tabs' own builders run.
    slider.panels = {&play, &missions, &skillTree, &stats};
    UI::TabBarController& tabBar = BuildTabBar(card, slider);

    // Gets every part that changes when the menu opens, closes or turns to the route setup. The
    // controller and the slider share this one transition.
    auto& transition = root.AddComponent<UI::MainMenuTransition>();
    transition.playContent = &play;
    transition.mainMenu = &root;
    transition.tabBar = &tabBar.gameObject();
    transition.routeSetupGroup = &routeSetup;
    transition.card = &card;
    transition.backButton = &back.gameObject();
    transition.goldBalance = &gold;
    controller.transition = &transition;
    slider.menuTransition = &transition;

    // The tier cards, both mode toggles and the generate button were already recorded by the
    // helpers. All of these are plain pointers: the scene owns the objects, and they are valid
    // only as long as it keeps them.
    screen.canvas = &canvasObject;
    screen.root = &root;
    screen.playPanel = &play;
    screen.missionsPanel = &missions;
    screen.skillTreePanel = &skillTree;
    screen.statsPanel = &stats;
    screen.controller = &controller;
    screen.tabBar = &tabBar;
    screen.tierSelector = &tiers;
    screen.modeSelector = &modes;
    screen.startMission = &start;
    screen.back = &back;
    return screen;
}

}  // namespace Orvanta::App
