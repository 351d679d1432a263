/*
 * Builds the run HUD, the countdown overlay and the pause dialog as sibling objects under one
 * canvas. BuildRunScreens passes one RunScreens struct through the three builders. Each creates
 * its objects with the ScreenKit helpers, adds its controller, points the controller's fields at
 * the new objects and stores what other builders need in the struct. The pointers in the struct
 * own nothing. Within the canvas, creation order is also drawing order, so a later screen covers
 * an earlier one.
 */
#include "App/Scenes/RunScreens.h"

#include "App/Scenes/ScreenKit.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/CanvasScaler.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Slider.h"
#include "Engine/UI/Sprite.h"
#include "Scripts/UI/CountdownController.h"
#include "Scripts/UI/PauseDialogController.h"
#include "Scripts/UI/RunHUDController.h"
#include "Scripts/UI/UIGlowBorderFx.h"

namespace Orvanta::App {

namespace {

using namespace ScreenKit;

// Alpha 0.97 makes the dialog card almost opaque, so its text stays readable over whatever the dim
// leaves visible.
constexpr Color CardColor{0.035f, 0.045f, 0.07f, 0.97f};
constexpr float Inset = 48.0f;  // nothing essential in the outer 48 units
// Also places the heat panel: 64 above the bar, 360 of bar and a gap of 32 put that panel's top
// edge 456 units below the canvas's top. Changing the height here moves both.
constexpr float TopBarHeight = 360.0f;
constexpr float Gap = 32.0f;

// A caption (small letter-spaced capitals) pinned to the parent's top-right corner.
Engine::Text& RightCaption(GameObject& parent, const char* name, std::string_view text, vec2 fromCorner, float width) {
    // Caption pins to the top-left corner, so the position given here is a placeholder. The
    // anchors, pivot and position are replaced below, while the size set by Caption stays.
    Engine::Text& label = Caption(parent, name, text, {0, 0}, width);
    Engine::RectTransform& rect = *label.rectTransform();
    rect.SetAnchors({1, 1}, {1, 1});
    rect.SetPivot({1, 1});
    // `fromCorner` is measured inwards from the corner with positive numbers. Both axes are
    // negated because x grows to the right and y grows upwards: {56, 40} becomes {-56, -40}.
    rect.SetAnchoredPosition({-fromCorner.x, -fromCorner.y});
    label.SetAlignment(TextAnchor::MiddleRight);
    return label;
}

// A big number a runner reads at arm's length.
Engine::Text& Numeral(GameObject& object, float size, Color color, TextAnchor alignment) {
    // The text starts empty, and wrapping is off so that a number wider than its box stays on one
    // line instead of breaking between digits.
    auto& label = Label(object, "", size, FontWeight::Heavy, color, alignment);
    label.SetEnableWordWrapping(false);
    return label;
}

// `side` is 0 for the lower left corner and 1 for the lower right. The same value serves as both
// anchors and the pivot, so the button grows inwards from its corner: at side 1 the position is
// {-48, 48}, and the 120-unit button covers 48 to 168 units from the right edge. Values in between
// would not centre it, since the inset only changes sign.
Engine::Button& RoundButton(GameObject& parent, const char* name, const char* icon, float side) {
    const vec2 corner(side, 0.0f);
    GameObject& object =
        Rect(parent, name, corner, corner, corner, {side > 0 ? -Inset : Inset, Inset}, {120.0f, 120.0f});
    // The circle image stays a raycast target while Icon turns that off for its own image, so a
    // touch on the icon still counts for the button.
    auto& image = object.AddComponent<Engine::Image>();
    image.SetSprite(Engine::Sprite::Load("UI/Circle"));
    image.SetColor(PanelColor);
    auto& button = object.AddComponent<Engine::Button>();
    Icon(object, icon, {0.5f, 0.5f}, {0.0f, 0.0f}, 64.0f, TextColor);
    return button;
}

// Carries the top bar's pieces from BuildTopBar to BuildHud, which hands them to the HUD
// controller.
struct TopBarParts {
    GameObject* bar = nullptr;
    Engine::Text* distance = nullptr;
    Engine::Text* time = nullptr;
    Engine::Text* gold = nullptr;
    Engine::Slider* progress = nullptr;
};

// Distance and time side by side in big numerals, the run's gold under the time, the route
// progress along the panel's lower edge.
TopBarParts BuildTopBar(GameObject& hud) {
    TopBarParts parts;
    GameObject& bar = Rect(hud, "TopBar", {0, 1}, {1, 1}, {0.5f, 1}, {0, -64}, {-2 * Inset, TopBarHeight});
    // The background takes no raycasts, so the panel itself does not swallow touches.
    Sliced(bar, "UI/Panel", PanelColor).SetRaycastTarget(false);
    parts.bar = &bar;

    Caption(bar, "DistanceCaption", "Distance", {56, 40}, 420);
    parts.distance =
        &Numeral(TopLeft(bar, "DistanceLabel", {50, 84}, {560, 136}), 112, TextColor, TextAnchor::MiddleLeft);
    RightCaption(bar, "TimeCaption", "Time", {56, 40}, 360);
    parts.time = &Numeral(Rect(bar, "TimeLabel", {1, 1}, {1, 1}, {1, 1}, {-52, -84}, {420, 136}), 112, TextColor,
                          TextAnchor::MiddleRight);

    // The run's gold at the right, under the time, the coin after the amount.
    Icon(bar, "UI/Coin", {1, 1}, {-56 - 32, -(232 + 40)}, 64, Color::white());
    // The coin is 64 wide and centred 88 units from the right edge, so it covers 56 to 120. The
    // amount ends at 56 + 64 + 16 = 136, which leaves a gap of 16. Both are centred 272 units
    // below the bar's top. The amount is right-aligned, so more digits extend it to the left, away
    // from the coin.
    parts.gold = &Numeral(Rect(bar, "GoldLabel", {1, 1}, {1, 1}, {1, 1}, {-56 - 64 - 16, -232}, {600, 80}), 68,
                          VaultGold, TextAnchor::MiddleRight);

    // The bar lies 30 units above the panel's lower edge, is 12 high and starts at zero.
    parts.progress = &EdgeProgressBar(bar, 30, 12, 0.13f, 6.0f, 0.0f);
    return parts;
}

// Needs no other screen to exist first. It fills in the heat panel, both round buttons and the HUD
// controller of `screens`.
void BuildHud(GameObject& canvas, RunScreens& screens) {
    GameObject& hud = Fill(canvas, "InGameHUD");
    const TopBarParts top = BuildTopBar(hud);

    // The heat meter's place under the top bar, filled by the heat meter's builder.
    GameObject& heat =
        Rect(hud, "HeatPanel", {0, 1}, {1, 1}, {0.5f, 1}, {0, -64 - TopBarHeight - Gap}, {-2 * Inset, 300});
    Sliced(heat, "UI/Panel", PanelColor).SetRaycastTarget(false);
    screens.heatPanel = &heat;

    screens.pauseButton = &RoundButton(hud, "PauseButton", "UI/Pause", 0.0f);
    screens.overviewButton = &RoundButton(hud, "MapButton", "UI/Map", 1.0f);

    // The controller sits on an object beside InGameHUD, not inside it, so deactivating the HUD
    // does not deactivate the controller with it.
    GameObject& controllerObject = GameObject::Create("RunHUDController", &canvas, Engine::TransformKind::Rect);
    auto& controller = controllerObject.AddComponent<UI::RunHUDController>();
    controller.ingameHUD = &hud;
    controller.distanceLabel = top.distance;
    controller.timeLabel = top.time;
    controller.goldLabel = top.gold;
    controller.progressBar = top.progress;
    controller.topBar = top.bar;
    controller.heatPanel = &heat;
    controller.mapBtn = &screens.overviewButton->gameObject();
    screens.pauseButton->onClick.Add(&controller, &UI::RunHUDController::OnPausePressed);
    screens.hud = &controller;
}

// The dim and the content have separate canvas groups so that the controller can fade them
// independently. Both start at alpha 0, so activating the overlay alone shows nothing yet.
void BuildCountdown(GameObject& canvas, RunScreens& screens) {
    GameObject& overlay = Fill(canvas, "CountdownOverlay");
    GameObject& dim = Fill(overlay, "Dim");
    dim.AddComponent<Engine::Image>().SetColor(Color::black());
    auto& dimGroup = dim.AddComponent<Engine::CanvasGroup>();
    dimGroup.SetAlpha(0.0f);

    GameObject& content = Fill(overlay, "CountContent");
    auto& contentGroup = content.AddComponent<Engine::CanvasGroup>();
    contentGroup.SetAlpha(0.0f);
    contentGroup.SetBlocksRaycasts(false);
    // A glowing ring in heist blue around the numeral: the heist is about to start.
    GameObject& ring = Rect(content, "Ring", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 60}, {600, 600});
    // The corner radius is half of the ring's 600-unit side, which turns the square into a circle.
    // Change the two together.
    auto& glow = ring.AddComponent<UI::UIGlowBorderFx>();
    glow.glowColor = Color(HeistBlue.r, HeistBlue.g, HeistBlue.b, 0.5f);
    glow.borderColor = HeistBlue;
    glow.cornerRadius = 300;
    glow.borderWidth = 5;
    glow.glowBlur = 14;
    glow.glowPadding = {80, 80};
    auto& number = Numeral(Rect(content, "CountText", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 60}, {600, 600}),
                           400, Color::white(), TextAnchor::MiddleCenter);
    // Replaces the Heavy weight that Numeral has just set.
    number.SetFontWeight(FontWeight::Black);

    overlay.SetActive(false);  // shown by StartCountdown
    // Unlike the other two controllers, this one lives on the very overlay that is switched off,
    // so it is inactive until the overlay is activated.
    auto& countdown = overlay.AddComponent<UI::CountdownController>();
    countdown.dimOverlayCG = &dimGroup;
    countdown.countContentCG = &contentGroup;
    countdown.countText = &number;
    screens.countdown = &countdown;
}

// The dim is created before the card, so it is drawn behind it. The controller gets an object of
// its own, outside the dialog, and so stays active when the dialog is hidden.
void BuildPauseDialog(GameObject& canvas, RunScreens& screens) {
    GameObject& root = Fill(canvas, "PauseDialog");
    GameObject& dim = Fill(root, "Dim");
    dim.AddComponent<Engine::Image>().SetColor(Color::black());
    auto& dimGroup = dim.AddComponent<Engine::CanvasGroup>();

    GameObject& card = Rect(root, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1080 - 2 * 72, 544});
    Sliced(card, "UI/Panel", CardColor);
    Label(Rect(card, "Title", {0, 1}, {1, 1}, {0.5f, 1}, {0, -64}, {-112, 100}), "Paused", 72, FontWeight::Heavy,
          TextColor, TextAnchor::MiddleCenter);
    // The width is 1080 - 144 = 936, the same expression as in the card's size above; keep them
    // equal. The buttons are 936 - 112 = 824 wide, with 56 units free on either side. They cover
    // 208 to 328 and 360 to 480 units from the top, leaving 64 below in the 544-unit card.
    const float cardWidth = 1080 - 2 * 72;
    screens.continueButton =
        &MakeButton(card, "ContinueButton", {56, 208}, {cardWidth - 112, 120}, "Continue", ButtonKind::Primary);
    screens.quitButton =
        &MakeButton(card, "QuitButton", {56, 360}, {cardWidth - 112, 120}, "Quit", ButtonKind::Secondary);

    GameObject& controllerObject = GameObject::Create("PauseDialogController", &canvas, Engine::TransformKind::Rect);
    auto& controller = controllerObject.AddComponent<UI::PauseDialogController>();
    controller.pauseDialogOverlay = &root;
    controller.dimCG = &dimGroup;
    controller.card = &card;
    screens.continueButton->onClick.Add(&controller, &UI::PauseDialogController::OnContinuePressed);
    screens.quitButton->onClick.Add(&controller, &UI::PauseDialogController::OnQuitPressed);
    screens.pauseDialog = &controller;
}

}  // namespace

// An event system on an inactive object does not count as found, so a new one is created in that
// case too.
RunScreens BuildRunScreens() {
    // The run screens take touches all run long: an event system that never sleeps.
    if (!Engine::FindFirstObjectByType<Engine::EventSystem>(Engine::FindObjectsInactive::Exclude))
        GameObject::Create("EventSystem").AddComponent<Engine::EventSystem>();
    RunScreens screens;
    GameObject& canvas = CreateCanvas("RunCanvas", CanvasLayer::Run);
    screens.canvas = &canvas;
    // The order decides the layering: the countdown covers the HUD, and the pause dialog covers
    // both.
    BuildHud(canvas, screens);
    BuildCountdown(canvas, screens);
    BuildPauseDialog(canvas, screens);
    return screens;
}

}  // namespace Orvanta::App
