/*
 * Assembles the developer overlay in code: one object that outlives scene changes carries the
 * controllers, and a canvas under it holds three panels on a dimming root. The panel builders
 * create the controls and write their pointers into the controllers' fields. The last step copies
 * some of those pointers into a separate controls component, so it has to follow the builders.
 * Positions are in canvas units, and a margin of 56 recurs on the cards.
 */
#include "App/Scenes/DeveloperOverlay.h"

#include <string>

#include "App/Scenes/OverlayControls.h"
#include "App/Scenes/OverlayKeyShortcut.h"
#include "App/Scenes/RunMonitorPanel.h"
#include "App/Scenes/ScreenKit.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Platform/Screen.h"
#include "Engine/UI/AspectRatioFitter.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/InputField.h"
#include "Engine/UI/RawImage.h"
#include "Engine/UI/Text.h"
#include "Scripts/Debug/RunDebugMonitor.h"
#include "Scripts/Feedback/FeedbackPanelController.h"
#include "Scripts/Feedback/QueuedFeedbackRetry.h"
#include "Scripts/UI/DebugMenuController.h"
#include "Scripts/UI/GoldCheatPanelController.h"

namespace Orvanta::App {

namespace {

using namespace ScreenKit;

GameObject& Card(GameObject& parent, const char* name, glm::vec2 size) {
    GameObject& card = Rect(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
    Sliced(card, "UI/Panel", ToolCardColor);
    return card;
}

// The width follows the card: 880 wide gives 880 - 112 = 768, a margin of 56 on both sides. It
// reads sizeDelta, which equals the width only because a card's anchors coincide; a stretched card
// would give the difference from its parent instead.
Engine::Text& Title(GameObject& card, const char* name, std::string_view text, float y) {
    return Label(TopLeft(card, name, {56, y}, {card.rectTransform()->sizeDelta().x - 112, 72}), text, 56,
                 FontWeight::Heavy, TextColor);
}

Engine::Button& ToolButton(GameObject& parent, const char* name, glm::vec2 position, glm::vec2 size,
                           std::string_view text, ButtonKind kind = ButtonKind::Tool) {
    return MakeButton(parent, name, position, size, text, kind, 38);
}

// Anchored to the parent's lower left corner, 56 up, so it keeps to the bottom edge when the
// parent's height changes, as the feedback card's does.
Engine::Button& BottomButton(GameObject& parent, const char* name, float x, float width, std::string_view text,
                             ButtonKind kind = ButtonKind::Tool) {
    return MakeButton(Rect(parent, name, {0, 0}, {0, 0}, {0, 0}, {x, 56}, {width, 112}), text, kind, 38);
}

// Fills the overlay controller's fields for this panel. The column steps by 136, a button height
// of 112 plus a gap of 24: 224, 360, 496.
void BuildMainPanel(GameObject& root, UI::DebugMenuController& overlay, Debugging::RunDebugMonitor& monitor) {
    GameObject& card = Card(root, "MainPanel", {880, 1060});
    overlay._mainPanel = &card;
    Title(card, "Title", "Developer tools", 56);
    Label(TopLeft(card, "Hint", {56, 136}, {768, 44}), "Three fingers, tapped twice, open this overlay", 30,
          FontWeight::Regular, SecondaryTextColor);
    overlay._bugReportButton = &ToolButton(card, "BugReportButton", {56, 224}, {768, 112}, "Report a bug or feedback",
                                           ButtonKind::ToolPrimary);
    overlay._goldCheatButton = &ToolButton(card, "CheatsButton", {56, 360}, {768, 112}, "Cheats");
    overlay._closeButton = &ToolButton(card, "CloseButton", {56, 496}, {768, 112}, "Close");

    GameObject& read = TopLeft(card, "RunMonitor", {40, 660}, {800, 360});
    Sliced(read, "UI/Panel", ToolInputColor);
    SmallCaps(TopLeft(read, "Caption", {32, 28}, {736, 40}), "Run monitor");
    // The captions and the values beside them are two separate labels, so font size, top edge and
    // line spacing must match or the rows drift apart; a new row needs a line in both. The
    // captions end at 32 + 150 = 182, just before the values at 190.
    auto& names = Label(TopLeft(read, "Names", {32, 84}, {150, 250}), "Player\nPolice\nRun\nDistance", 30,
                        FontWeight::Medium, SecondaryTextColor, TextAnchor::UpperLeft);
    names.SetLineSpacing(1.35f);
    auto& text = Label(TopLeft(read, "Fields", {190, 84}, {590, 250}), "", 30, FontWeight::Medium, TextColor,
                       TextAnchor::UpperLeft);
    text.SetLineSpacing(1.35f);
    auto& panel = read.AddComponent<RunMonitorPanel>();
    panel.monitor = &monitor;
    panel.text = &text;
}

// Needs the overlay controller besides the form, because the first stage's Close button calls the
// overlay's Close directly, whereas the second stage's is handed to the form.
void BuildFeedbackPanel(GameObject& root, Feedback::FeedbackPanelController& form, UI::DebugMenuController& overlay) {
    GameObject& panel = Fill(root, "FeedbackPanel");
    form._feedbackPanelRoot = &panel;

    GameObject& stage1 = Card(panel, "Stage1", {880, 780});
    form._stage1Panel = &stage1;
    Title(stage1, "Title", "Send feedback", 56);
    Label(TopLeft(stage1, "Question", {56, 140}, {768, 48}), "What would you like to send?", 36, FontWeight::Regular,
          SecondaryTextColor);
    form._bugButton = &MakeButton(stage1, "BugButton", {56, 240}, {372, 320}, "Bug", ButtonKind::Tool, 56);
    form._feedbackButton =
        &MakeButton(stage1, "FeedbackButton", {452, 240}, {372, 320}, "Feedback", ButtonKind::Tool, 56);
    ToolButton(stage1, "CloseButton", {56, 612}, {768, 112}, "Close")
        .onClick.Add(&overlay, &UI::DebugMenuController::Close);

    // The stage's lower edge follows the on-screen keyboard; the card keeps its margins inside it.
    GameObject& stage2 = Fill(panel, "Stage2");
    form._stage2Panel = &stage2;
    GameObject& card = Fill(stage2, "Card", 48);
    Sliced(card, "UI/Panel", ToolCardColor);
    form._typeLabel = &Label(TopLeft(card, "Type", {56, 56}, {600, 72}), "Bug", 56, FontWeight::Heavy, TextColor);
    form._contextText =
        &Label(TopLeft(card, "Context", {56, 136}, {872, 44}), "", 30, FontWeight::Regular, SecondaryTextColor);
    form._closeButton = &MakeButton(Rect(card, "CloseButton", {1, 1}, {1, 1}, {1, 1}, {-56, -56}, {220, 96}), "Close",
                                    ButtonKind::Tool, 34);

    // Stretches with the card and gives up space when it shrinks, as the rest has fixed heights.
    // From the bottom: buttons 56 to 168, status 188 to 244, description 264 to 544, then this
    // area from 640 up to 212 below the top edge. Moving one of these means checking its
    // neighbours.
    GameObject& previewArea = Rect(card, "PreviewArea", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    previewArea.rectTransform()->SetOffsetMin({56, 640});
    previewArea.rectTransform()->SetOffsetMax({-56, -212});
    GameObject& preview = Fill(previewArea, "Screenshot");
    auto& shot = preview.AddComponent<Engine::RawImage>();
    shot.SetRaycastTarget(false);
    auto& fitter = preview.AddComponent<Engine::AspectRatioFitter>();
    fitter.SetAspectMode(Engine::AspectRatioFitter::AspectMode::FitInParent);
    // The casts keep the fraction: 1080 by 2400 gives 0.45, where integer division would give 0.
    // The ratio is taken once, when the overlay is built.
    fitter.SetAspectRatio(static_cast<float>(Engine::Screen::width()) / static_cast<float>(Engine::Screen::height()));
    form._screenshotPreview = &shot;

    // Anchored across the card's full width, so the size's -112 is a difference: the field is 112
    // narrower than the card, 56 on either side.
    GameObject& field = Rect(card, "Description", {0, 0}, {1, 0}, {0.5f, 0}, {0, 264}, {-112, 280});
    Sliced(field, "UI/Button", ToolInputColor);
    auto& typed = Label(Fill(field, "Text", 32), "", 36, FontWeight::Regular, TextColor, TextAnchor::UpperLeft);
    typed.SetEnableWordWrapping(true);
    auto& hint = Label(Fill(field, "Placeholder", 32), "What happened? What did you expect?", 36, FontWeight::Regular,
                       SecondaryTextColor, TextAnchor::UpperLeft);
    hint.SetFontStyle(Engine::FontStyles::Italic);
    auto& input = field.AddComponent<Engine::InputField>();
    input.textComponent = &typed;
    input.placeholder = &hint;
    // No caret: the field's caret follows a single line, and the description wraps.
    input.lineType = Engine::InputField::LineType::MultiLineNewline;
    form._descriptionInput = &input;

    form._statusText = &Label(Rect(card, "Status", {0, 0}, {1, 0}, {0.5f, 0}, {0, 188}, {-112, 56}), "", 34,
                              FontWeight::Medium, TextColor, TextAnchor::MiddleCenter);
    form._backButton = &BottomButton(card, "BackButton", 56, 300, "Back");
    form._submitButton = &BottomButton(card, "SubmitButton", 380, 548, "Send", ButtonKind::ToolPrimary);
}

void BuildCheatPanel(GameObject& root, UI::GoldCheatPanelController& cheats) {
    GameObject& card = Card(root, "CheatPanel", {880, 1120});
    cheats._goldCheatPanelRoot = &card;
    Title(card, "Title", "Cheats", 56);
    SmallCaps(TopLeft(card, "BalanceCaption", {56, 152}, {768, 40}), "Balance");
    cheats._balanceLabel =
        &Label(TopLeft(card, "Balance", {56, 192}, {768, 100}), "—", 72, FontWeight::Heavy, VaultGold);
    // Three buttons share the 768 between the margins: 3 x 240 plus two gaps of 24, hence x at 56,
    // 320 and 584.
    cheats._add1kButton = &ToolButton(card, "Add1k", {56, 324}, {240, 112}, "+1,000");
    cheats._add10kButton = &ToolButton(card, "Add10k", {320, 324}, {240, 112}, "+10,000");
    cheats._add50kButton = &ToolButton(card, "Add50k", {584, 324}, {240, 112}, "+50,000");
    cheats._resetButton = &ToolButton(card, "ResetProfile", {56, 476}, {768, 112}, "Reset profile");
    cheats._unlockAllButton = &ToolButton(card, "UnlockAll", {56, 612}, {768, 112}, "Unlock every skill node");
    Engine::Button& toggle = ToolButton(card, "DemoRunToggle", {56, 748}, {768, 112}, "");
    cheats._demoRunToggleButton = &toggle;
    // Relies on the button's text being a child named "Label"; the button is made with empty text,
    // and the controller gets the label itself so that the wording can change.
    auto* toggleLabel = toggle.gameObject().transform().Find("Label")->gameObject().GetComponent<Engine::Text>();
    toggleLabel->SetFontStyle(Engine::FontStyles::Normal);
    cheats._demoRunToggleLabel = toggleLabel;
    cheats._backButton = &BottomButton(card, "BackButton", 56, 372, "Back");
    cheats._closeButton = &BottomButton(card, "CloseButton", 452, 372, "Close");
}

}  // namespace

DeveloperOverlay BuildDeveloperOverlay() {
    GameObject& object = GameObject::Create("DeveloperOverlay");
    object.AddComponent<Engine::EventSystem>();
    object.AddComponent<OverlayKeyShortcut>();
    auto& monitor = object.AddComponent<Debugging::RunDebugMonitor>();

    // Parented to the overlay object, so the DontDestroyOnLoad below keeps the canvas and its
    // panels along with the components.
    GameObject& canvas = CreateCanvas("DeveloperOverlayCanvas", CanvasLayer::DeveloperOverlay, &object);
    GameObject& root = Fill(canvas, "OverlayRoot");
    root.AddComponent<Engine::Image>().SetColor(DimColor);  // dims the app and catches its touches

    // A few seconds after start, the reports left in the offline queue are sent again.
    object.AddComponent<Feedback::QueuedFeedbackRetry>();
    auto& overlay = object.AddComponent<UI::DebugMenuController>();
    auto& form = object.AddComponent<Feedback::FeedbackPanelController>();
    BuildFeedbackPanel(root, form, overlay);
    auto& cheats = object.AddComponent<UI::GoldCheatPanelController>();
    BuildCheatPanel(root, cheats);
    overlay._overlayRoot = &root;
    overlay._feedbackPanel = &form;
    overlay._goldCheatPanel = &cheats;
    BuildMainPanel(root, overlay, monitor);

    // Must stay after the panel builders: these are copies of pointers the builders set, and
    // copied earlier they would still lack their buttons.
    auto& controls = object.AddComponent<OverlayControls>();
    controls.overlay = &overlay;
    controls.bugReport = overlay._bugReportButton;
    controls.cheats = overlay._goldCheatButton;
    controls.close = overlay._closeButton;
    controls.form = &form;
    controls.bugType = form._bugButton;
    controls.feedbackType = form._feedbackButton;
    controls.submit = form._submitButton;
    Engine::DontDestroyOnLoad(object);
    // The returned pointers do not own anything; the components belong to the overlay object.
    return {&overlay, &form, &cheats};
}

}  // namespace Orvanta::App
