/*
 * Builds what the run shows from the escape to its end: the heat meter inside the HUD's own panel,
 * and the caught flash, the vault sequence and the result screen on one canvas. On that canvas
 * creation order is drawing order, so later parts cover earlier ones. Each controller is added to
 * an inactive object, gets its fields, and is switched on only afterwards, because its Awake
 * already reads them. The vault and result controllers live on root objects of their own, apart
 * from the graphics they drive.
 */
#include "App/Scenes/RunResultScreens.h"

#include <glm/gtc/quaternion.hpp>

#include "App/Scenes/ScreenKit.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/CanvasScaler.h"
#include "Engine/UI/EventSystem.h"
#include "Scripts/Map/RouteVisualizer.h"
#include "Scripts/UI/HeatMeterController.h"
#include "Scripts/UI/ResultController.h"
#include "Scripts/UI/RunHUDController.h"
#include "Scripts/UI/UIGlowBorderFx.h"
#include "Scripts/UI/VaultEventController.h"

namespace Orvanta::App {

namespace {

using namespace ScreenKit;

// A glow in the element's own rounded shape, drawn behind its content.
UI::UIGlowBorderFx& AddGlow(GameObject& host, float cornerRadius, float padding, Color color) {
    auto& glow = host.AddComponent<UI::UIGlowBorderFx>();
    glow.renderBehindContent = true;
    glow.SetCornerRadius(cornerRadius);
    glow.SetGlowPadding({padding, padding});
    // Both colours share one hue: the first is thinned to 0.38 alpha, the second keeps the
    // caller's own alpha.
    glow.SetColors(Color(color.r, color.g, color.b, 0.38f), color);
    return glow;
}

// --- heat meter ---------------------------------------------------------------

// The bar's three zones, calm at the left end: the gap's share of the bar each zone covers.
void AddZoneSegments(GameObject& bar, const UI::HeatMeterController& meter) {
    // The thresholds are gaps, and the bar runs the other way, from a full gap at the left to none
    // at the right, hence the 1 minus. With a green threshold of 0.6 and an orange one of 0.3,
    // calm covers 0 to 0.4, warning 0.4 to 0.7 and danger 0.7 to 1. The green threshold must not
    // be below the orange one, or the warning zone would have a negative width.
    const float greenStart = 0.0f, orangeStart = 1.0f - meter.greenThreshold, redStart = 1.0f - meter.orangeThreshold;
    const struct {
        const char* name;
        float from, to;
        Color color;
    } zones[] = {{"Calm", greenStart, orangeStart, meter.colorGreen},
                 {"Warning", orangeStart, redStart, meter.colorOrange},
                 {"Danger", redStart, 1.0f, meter.colorRed}};
    for (const auto& zone : zones) {
        // The anchors stretch each segment over its share of the bar, whatever the bar's width.
        // The -4 takes 2 units off either end, which leaves a gap of 4 between neighbours.
        GameObject& segment = Rect(bar, zone.name, {zone.from, 0}, {zone.to, 1}, {0.5f, 0.5f}, {0, 0}, {-4, 0});
        auto& image = Sliced(segment, "UI/Button", Color(zone.color.r, zone.color.g, zone.color.b, 0.55f));
        image.SetPixelsPerUnitMultiplier(3.0f);
        image.SetRaycastTarget(false);
    }
}

UI::HeatMeterController& BuildHeatMeter(GameObject& panel) {
    // NOTE: the panel is usually inactive here (the HUD hides it until the escape); the meter's
    // Awake runs when it is first shown, with every field below in place.
    const bool wasActive = panel.activeSelf();
    // A panel that comes in active is switched off for the build, since adding the meter to an
    // active object would run its Awake at once. The state it came with is restored at the end.
    panel.SetActive(false);
    auto& meter = panel.AddComponent<UI::HeatMeterController>();
    meter.cardBackground = panel.GetComponent<Engine::Image>();
    meter.panelGlowFx = &AddGlow(panel, 40.0f, 28.0f, meter.colorGreen);

    GameObject& content = Fill(panel, "Content");
    // The shake target is the content and not the panel, so the card's background and its glow
    // stay out of that movement.
    meter.shakeTarget = &content;

    GameObject& barGroup = Fill(content, "HeatBar");
    meter.heatBarGroup = &barGroup;
    Caption(barGroup, "HeatCaption", "Heat", {56, 36}, 400);
    // Stretched across the group with 180 units taken off, the bar keeps a margin of 90 on each
    // side.
    GameObject& bar = Rect(barGroup, "Bar", {0, 0}, {1, 0}, {0.5f, 0.5f}, {0, 104}, {-180, 40});
    meter.heatMeterBar = &bar;
    AddZoneSegments(bar, meter);
    GameObject& indicator = Centered(bar, "Indicator", {0, 0}, {128, 128});
    Sliced(indicator, "UI/Circle", Color(0.05f, 0.06f, 0.09f, 1.0f)).SetRaycastTarget(false);
    Icon(indicator, "UI/Siren", {0.5f, 0.5f}, {0, 2}, 76, TextColor);
    meter.indicator = &indicator;
    // The radius is half the disc's 128 units, which makes the glow a circle. Resize the two
    // together; the jammer's 88 for 176 follows the same rule.
    meter.indicatorGlowFx = &AddGlow(indicator, 64.0f, 26.0f, meter.colorGreen);

    GameObject& countdown = Fill(content, "Countdown");
    meter.countdownGroup = &countdown;
    auto& label = Label(TopLeft(countdown, "Label", {56, 40}, {640, 48}), "", 34, FontWeight::Bold, TextColor);
    label.SetFontStyle(Engine::FontStyles::UpperCase);
    label.SetCharacterSpacing(2.0f);
    label.SetEnableWordWrapping(false);
    label.SetOverflowMode(Engine::TextOverflow::Ellipsis);
    meter.countdownLabel = &label;
    meter.countdownValue =
        &Label(TopLeft(countdown, "Value", {50, 96}, {640, 170}), "", 140, FontWeight::Heavy, TextColor);
    // The meter gets no field for the jammer. Its objects carry names taken from the controller's
    // constants, so keep using those constants here and don't write the names out.
    GameObject& jammer = Rect(countdown, UI::HeatMeterController::JammerGroupName, {1, 0.5f}, {1, 0.5f}, {1, 0.5f},
                              {-56, 0}, {176, 176});
    GameObject& jammerButton = Fill(jammer, UI::HeatMeterController::JammerButtonName);
    Sliced(jammerButton, "UI/Circle", HeistBlue);
    Icon(jammerButton, "UI/Jammer", {0.5f, 0.5f}, {0, 0}, 96, Color::white());
    jammerButton.AddComponent<Engine::Button>();
    AddGlow(jammerButton, 88.0f, 28.0f, HeistBlue);
    // The panel starts with the heat bar showing. The jammer is switched off in its own right as
    // well, so showing the countdown doesn't bring it up.
    jammer.SetActive(false);
    countdown.SetActive(false);

    if (wasActive) panel.SetActive(true);
    return meter;
}

// --- vault sequence --------------------------------------------------------------

UI::VaultEventController& BuildVaultSequence(GameObject& canvas, UI::RunHUDController* hud,
                                             Map::RouteVisualizer* routeVisuals) {
    // Big enough to read across a room; a longer stamp takes two lines.
    auto& stamp = Label(Centered(canvas, "VaultStamp", {0, 260}, {1000, 420}), "", 168, FontWeight::Black, VaultGold,
                        TextAnchor::MiddleCenter);
    stamp.SetCharacterSpacing(6.0f);
    stamp.SetLineSpacing(0.9f);
    // Made after the stamp, so the flash draws over it.
    auto& flash = Fill(canvas, "VaultFlash").AddComponent<Engine::Image>();

    GameObject& host = GameObject::Create("VaultEventController");
    host.SetActive(false);  // fields first: the setup runs in Awake
    auto& vault = host.AddComponent<UI::VaultEventController>();
    vault.screenFlash = &flash;
    vault.stampLabel = &stamp;
    vault.hudController = hud;
    vault.routeVisualizer = routeVisuals;
    host.SetActive(true);
    return vault;
}

// --- result screen -----------------------------------------------------------------

struct StatCell {
    // Pairs a caption with the controller field that will point at its value label. The member
    // pointer lets one loop fill four differently named fields.
    const char* caption;
    Engine::Ref<Engine::Text> UI::ResultController::*label;
};

// Lays out the overlay, wires the controller to it and stores the controller and both buttons in
// `screens`. The value labels start empty; their text is left to the controller.
void BuildResultScreen(GameObject& canvas, RunResultScreens& screens) {
    GameObject& overlay = Fill(canvas, "ResultsOverlay");
    GameObject& background = Fill(overlay, "Background");
    background.AddComponent<Engine::Image>().SetColor(Color(0.01f, 0.015f, 0.03f, 0.55f));
    // The group sits on the background alone, so the dimming can fade without taking the cards and
    // buttons with it.
    auto& backgroundGroup = background.AddComponent<Engine::CanvasGroup>();

    // The headline over a sprayed band, the tier beneath it.
    GameObject& graffiti = Rect(overlay, "Graffiti", {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -330}, {900, 200});
    Sliced(graffiti, "UI/Button", Color(EscapeOrange.r, EscapeOrange.g, EscapeOrange.b, 0.9f)).SetRaycastTarget(false);
    // Only the band is tilted. The headline is its sibling and not its child, so the text stays
    // level.
    graffiti.transform().SetLocalRotation(glm::angleAxis(glm::radians(-3.0f), glm::vec3(0, 0, 1)));
    GameObject& headline = Rect(overlay, "Escaped", {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -330}, {1000, 300});
    Label(Centered(headline, "Text", {0, 0}, {1000, 200}), "Escaped!", 140, FontWeight::Black, Color::white(),
          TextAnchor::MiddleCenter)
        .SetFontStyle(Engine::FontStyles::UpperCase);
    // The tier is a child of the headline and therefore moves and scales along with it.
    auto& tier = Label(Centered(headline, "Tier", {0, -150}, {1000, 50}), "", 34, FontWeight::Bold, TextColor,
                       TextAnchor::MiddleCenter);
    tier.SetFontStyle(Engine::FontStyles::UpperCase);
    tier.SetCharacterSpacing(4.0f);

    // Gold, the one thing in gold.
    GameObject& goldCard = TopLeft(overlay, "GoldCard", {48, 580}, {984, 380});
    Sliced(goldCard, "UI/Panel", PanelColor);
    Caption(goldCard, "Caption", "Gold earned", {56, 44}, 600);
    Icon(goldCard, "UI/Coin", {0, 0}, {120, 168}, 128, Color::white());
    auto& gold = Label(TopLeft(goldCard, "Gold", {216, 110}, {720, 200}), "", 140, FontWeight::Heavy, VaultGold);

    // The run in four numbers.
    GameObject& statsCard = TopLeft(overlay, "StatsCard", {48, 996}, {984, 720});
    Sliced(statsCard, "UI/Panel", PanelColor);
    const StatCell cells[] = {{"Distance", &UI::ResultController::distanceLabel},
                              {"Time", &UI::ResultController::timeLabel},
                              {"Average speed", &UI::ResultController::avgSpeedLabel},
                              {"Top speed", &UI::ResultController::topSpeedLabel}};

    GameObject& host = GameObject::Create("ResultController");
    host.SetActive(false);  // fields first: the slide targets are taken in Awake
    auto& result = host.AddComponent<UI::ResultController>();
    for (int i = 0; i < 4; ++i) {
        // Fills a grid of two columns, row by row: i % 2 picks the column and i / 2 the row. For i
        // = 3 the origin is (516, 410), and the value goes 52 units below the caption, at (512,
        // 462).
        const vec2 origin(56.0f + static_cast<float>(i % 2) * 460.0f, 80.0f + static_cast<float>(i / 2) * 330.0f);
        Caption(statsCard, cells[i].caption, cells[i].caption, origin, 420);
        result.*(cells[i].label) = &Label(TopLeft(statsCard, "Value", origin + vec2(-4, 52), {440, 130}), "", 80,
                                          FontWeight::Heavy, TextColor);
    }
    // The average speed has to stay on one line in its 440-unit box, as a second line would run
    // out of the cell.
    if (Engine::Text* speed = result.avgSpeedLabel.Get()) speed->SetEnableWordWrapping(false);

    // The two buttons sit low, under the thumbs, clear of the outer 96 units.
    Engine::Button& playAgain =
        MakeButton(overlay, "PlayAgainBtn", {48, 2032}, {984, 120}, "Play again", ButtonKind::Primary);
    Engine::Button& home =
        MakeButton(overlay, "BackToHomeBtn", {48, 2184}, {984, 120}, "Back to home", ButtonKind::Secondary);
    playAgain.onClick.Add(&result, &UI::ResultController::OnPlayAgainPressed);
    home.onClick.Add(&result, &UI::ResultController::OnBackToHomePressed);

    result.resultsOverlay = &overlay;
    result.background = &backgroundGroup;
    result.escapedLabel = &headline;
    result.graffiti = &graffiti;
    result.goldCard = &goldCard;
    result.statsCard = &statsCard;
    result.playAgainBtn = &playAgain.gameObject();
    result.backToHomeBtn = &home.gameObject();
    result.tierLabel = &tier;
    result.goldLabel = &gold;
    // Awake runs here, so a new field has to be assigned above this line.
    host.SetActive(true);
    screens.result = &result;
    screens.playAgain = &playAgain;
    screens.backToHome = &home;
}

}  // namespace

// A null `heatPanel` leaves out the meter and its link to the caught flash; the rest is still
// built. `hud` and `routeVisuals` go to the vault controller as they are, null included.
RunResultScreens BuildRunResultScreens(GameObject* heatPanel, UI::RunHUDController* hud,
                                       Map::RouteVisualizer* routeVisuals) {
    // Buttons get no presses without an event system. Inactive ones don't count in the search, so
    // a new one is made when none is active.
    if (!Engine::FindFirstObjectByType<Engine::EventSystem>(Engine::FindObjectsInactive::Exclude))
        GameObject::Create("EventSystem").AddComponent<Engine::EventSystem>();
    // Above the HUD's canvas: the vault's flash and the result screen cover the run screens.
    GameObject& canvas = CreateCanvas("RunResultCanvas", CanvasLayer::Results);

    RunResultScreens screens;
    if (heatPanel) screens.heatMeter = &BuildHeatMeter(*heatPanel);
    // The caught flash covers the whole screen, under the vault's and the result's layers.
    auto& caughtFlash = Fill(canvas, "CaughtFlash").AddComponent<Engine::Image>();
    // Starts at alpha 0, in place but invisible. Raycasts are off because a transparent image over
    // the whole screen would still take the presses.
    caughtFlash.SetColor(Color(PoliceRed.r, PoliceRed.g, PoliceRed.b, 0.0f));
    caughtFlash.SetRaycastTarget(false);
    if (screens.heatMeter) screens.heatMeter->caughtFlashOverlay = &caughtFlash;
    screens.vault = &BuildVaultSequence(canvas, hud, routeVisuals);
    // Built last, so the result screen lies over both flashes and the stamp.
    BuildResultScreen(canvas, screens);
    return screens;
}

}  // namespace Orvanta::App
