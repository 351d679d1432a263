/*
 * Builds a canvas of UI elements in code, drives it for a few headless frames with a scripted
 * finger and typed text, and saves the screen as a PNG. WriteUiSample runs the whole sequence: the
 * procedural night map goes in first, then the builder functions add their cards over it at fixed
 * offsets. BuildControls and BuildField also hand back the button to hold and the field to type
 * into, so they have to run before the input steps. The picture is taken while the finger is still
 * down, and the world is shut down only after the runner has gone.
 */
#include "App/Pictures/UiSample.h"

#include <cmath>
#include <filesystem>

#include "App/Scenes/ScreenKit.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Input/Input.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/ScreenCapture.h"
#include "Engine/Render/Texture2D.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasScaler.h"
#include "Engine/UI/ContentSizeFitter.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/HorizontalLayoutGroup.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/InputField.h"
#include "Engine/UI/LayoutElement.h"
#include "Engine/UI/RawImage.h"
#include "Engine/UI/RectMask2D.h"
#include "Engine/UI/ScrollRect.h"
#include "Engine/UI/Slider.h"
#include "Engine/UI/Sprite.h"
#include "Engine/UI/Text.h"
#include "Engine/UI/Toggle.h"
#include "Engine/UI/VerticalLayoutGroup.h"
#include "Scripts/UI/UIGlowBorderFx.h"

namespace Orvanta::App {

namespace {

using namespace ScreenKit;
using Engine::RectTransform;

// The selection glow: the rounded glow-and-border effect, drawn behind the host's content.
void Glow(GameObject& host, Color color, float padding, float radius) {
    // The host stays inactive while the effect is added and its fields are set, so it comes back
    // on with every value in place. It ends up active whatever its state was before the call.
    host.SetActive(false);
    auto& fx = host.AddComponent<UI::UIGlowBorderFx>();
    // Only the red, green and blue of `color` count; the glow takes a fixed alpha of 0.55 and the
    // border is opaque.
    fx.glowColor = Color(color.r, color.g, color.b, 0.55f);
    fx.borderColor = Color(color.r, color.g, color.b, 1.0f);
    fx.cornerRadius = radius;
    fx.glowBlur = 12.0f;
    fx.borderWidth = 1.5f;
    fx.glowPadding = {padding, padding};
    fx.renderBehindContent = true;
    host.SetActive(true);
}

// A dark night map to float the panels over: blocks, streets and a river, drawn procedurally.
std::shared_ptr<Engine::Texture2D> NightMap() {
    // The buffer is row-major (index y * w + x) and holds 270 * 600 = 162,000 pixels.
    constexpr int w = 270, h = 600;
    auto tex = std::make_shared<Engine::Texture2D>(w, h);
    std::vector<Engine::Color32> px(static_cast<size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The ground shade ripples between 0.065 and 0.085, darker than any street.
            float v = 0.075f + 0.01f * std::sin(x * 0.11f) * std::cos(y * 0.07f);
            // One family of roads is vertical, the other slanted: y + x / 4 stays constant along a
            // road, so it shifts by one row every four columns. Avenues are three pixels wide and
            // set after the streets, so they win where both match; column 0 is both and gets 0.19.
            const bool avenue = (x % 68) < 3 || ((y + x / 4) % 90) < 3;
            const bool street = (x % 23) < 1 || ((y + x / 4) % 31) < 1;
            if (street) v = 0.13f;
            if (avenue) v = 0.19f;
            // Distance in rows from a river centre line that swings 40 rows either way around row
            // 380. At x = 0 the water covers rows 367 to 393. The test comes after the roads, so
            // the river cuts through them.
            const float river = std::abs(y - 380 - 40 * std::sin(x * 0.025f));
            Engine::Color c{v, v * 1.04f, v * 1.12f, 1};
            if (river < 14) c = {0.04f, 0.07f, 0.12f, 1};
            px[static_cast<size_t>(y * w + x)] = Engine::Color32::FromColor(c);
        }
    // The loop: the approach in heist blue up to the vault, the way home in escape orange.
    auto blend = [&](int x, int y, Engine::Color c, float a) {
        // Keeps a stamp from writing outside the buffer. With the present constants the stamps
        // stay within columns 27 to 243 and rows 126 to 474, so the guard matters once the loop's
        // shape or the radii change.
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        Engine::Color32& p = px[static_cast<size_t>(y * w + x)];
        const Engine::Color old = p.ToColor();
        p = Engine::Color32::FromColor(old * (1 - a) + c * a);
    };
    // One full turn in 2400 points puts neighbouring stamps less than a pixel apart, so they
    // overlap heavily. The faint halo depends on that: its alpha of 0.04 per stamp only becomes
    // visible by adding up, and a different step count changes its brightness.
    constexpr int steps = 2400;
    // The whole halo is drawn in the first pass and the narrow core in the second, so no halo
    // stamp tints a part of the core already drawn.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < steps; ++i) {
            const float t = static_cast<float>(i) / steps * 6.2831853f;
            const float cx = 135 + 88 * std::cos(t) + 14 * std::cos(3 * t);
            const float cy = 300 + 150 * std::sin(t) + 18 * std::sin(2 * t);
            // The first 960 of the 2400 points are blue, the rest orange.
            const Engine::Color c = i < steps * 4 / 10 ? HeistBlue : EscapeOrange;
            const int r = pass == 0 ? 6 : 2;
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
                    // Trims the square stamp to a disc. The halo fades linearly from its centre to
                    // its rim: at d = 3 of r = 6 a stamp blends with alpha 0.02, at d = 6 with
                    // none. The core uses a flat 0.6 out to radius 2.
                    if (d > r) continue;
                    blend(static_cast<int>(cx) + dx, static_cast<int>(cy) + dy, c,
                          pass == 0 ? 0.04f * (1 - d / r) : 0.6f);
                }
        }
    tex->SetPixels32(px);
    tex->Apply();
    return tex;
}

void BuildHud(GameObject& canvas) {
    // The cards span the canvas less 96 units, a margin of 48 on each side, and stack downwards by
    // hand-set offsets with 32 units between them: this one ends at 64 + 280 = 344 and the next
    // starts at 376. A change to one card's height means moving every card below it.
    GameObject& top = Rect(canvas, "TopBar", {0, 1}, {1, 1}, {0.5f, 1}, {0, -64}, {-96, 280});
    Sliced(top, "UI/Panel", PanelColor);
    Caption(top, "DistanceCaption", "Distance", {56, 40}, 300);
    auto& distance = Label(TopLeft(top, "Distance", {52, 78}, {340, 140}), "3.4", 120, FontWeight::Heavy, TextColor);
    (void)distance;
    // The unit's x is set by hand to follow the text "3.4"; it does not move with the width of the
    // number, whose own box reaches on to x = 392.
    Label(TopLeft(top, "DistanceUnit", {250, 128}, {120, 60}), "km", 44, FontWeight::Medium, SecondaryTextColor);
    Caption(top, "TimeCaption", "Time", {400, 40}, 300);
    Label(TopLeft(top, "Time", {396, 78}, {340, 140}), "18:42", 120, FontWeight::Heavy, TextColor);
    GameObject& gold = Rect(top, "Gold", {1, 1}, {1, 1}, {1, 1}, {-48, -36}, {240, 70});
    Label(Fill(gold, "Value"), "1,250", 56, FontWeight::Heavy, VaultGold, TextAnchor::MiddleRight);
    // The coin's y is the middle of the gold box: 36 down plus half of its height of 70 gives 71.
    Icon(top, "UI/Coin", {1, 1}, {-240, -71}, 54, Color::white());
    // The route progress along the panel's lower edge.
    EdgeProgressBar(top, 28, 10, 0.12f, 7.2f, 0.42f);
}

void BuildTypeCard(GameObject& canvas) {
    GameObject& card = Rect(canvas, "TypeCard", {0, 1}, {1, 1}, {0.5f, 1}, {0, -376}, {-96, 640});
    Sliced(card, "UI/Panel", PanelColor);
    Caption(card, "Caption", "Inter, weights 100 to 900", {56, 40}, 800);
    const std::pair<FontWeight, const char*> weights[] = {
        {FontWeight::Thin, "Thin"},       {FontWeight::ExtraLight, "Extra Light"}, {FontWeight::Light, "Light"},
        {FontWeight::Regular, "Regular"}, {FontWeight::Medium, "Medium"},          {FontWeight::SemiBold, "Semi Bold"},
        {FontWeight::Bold, "Bold"},       {FontWeight::Heavy, "Extra Bold"},       {FontWeight::Black, "Black"},
    };
    // Fills three columns 316 apart and three rows 72 apart. Entry 5, "Semi Bold", lands in column
    // 2, row 1, at x = 688, y = 172. The count of 9 has to match the array, and the number shown
    // after each name is the enum's own value.
    for (int i = 0; i < 9; ++i) {
        const float x = 56 + (i % 3) * 316.0f, y = 100 + (i / 3) * 72.0f;
        std::string text = std::string(weights[i].second) + " " + std::to_string(static_cast<int>(weights[i].first));
        Label(TopLeft(card, "Weight", {x, y}, {310, 64}), text, 40, weights[i].first, TextColor);
    }
    auto& italic =
        Label(TopLeft(card, "Italic", {56, 316}, {420, 64}), "Italic escape", 44, FontWeight::Medium, TextColor);
    italic.SetFontStyle(Engine::FontStyles::Italic);
    auto& under =
        Label(TopLeft(card, "Underline", {480, 316}, {250, 64}), "Underline", 44, FontWeight::Medium, TextColor);
    under.SetFontStyle(Engine::FontStyles::Underline);
    auto& strike =
        Label(TopLeft(card, "Strike", {740, 316}, {250, 64}), "Struck", 44, FontWeight::Medium, SecondaryTextColor);
    strike.SetFontStyle(Engine::FontStyles::Strikethrough);
    Label(TopLeft(card, "Symbols", {56, 388}, {880, 64}), "– … · ° ± − × → • ✓ —", 44, FontWeight::Regular, TextColor);
    auto& wrapped = Label(TopLeft(card, "Wrapped", {56, 464}, {880, 140}),
                          "Text wraps at word boundaries inside its rectangle, is aligned left, centre or right, and "
                          "ends with an ellipsis when it runs out of room for all of its words and lines here",
                          34, FontWeight::Regular, SecondaryTextColor, TextAnchor::UpperLeft);
    // The ellipsis appears only while the text needs more room than its 880 by 140 box, so a
    // shorter text or a taller box would take it out of the picture.
    wrapped.SetOverflowMode(Engine::TextOverflow::Ellipsis);
    wrapped.SetLineSpacing(1.15f);
}

// `pressed` receives the button that WriteUiSample later holds a finger on. Here it is built like
// any other primary button; its pressed look comes from that touch.
void BuildControls(GameObject& canvas, Engine::Button*& pressed) {
    GameObject& card = Rect(canvas, "Controls", {0, 1}, {1, 1}, {0.5f, 1}, {0, -1048}, {-96, 476});
    Sliced(card, "UI/Panel", PanelColor);
    Caption(card, "Caption", "Buttons: normal, pressed, disabled, secondary", {56, 40}, 900);
    auto& primary = MakeButton(card, "Primary", {56, 92}, {430, 112}, "Start run", ButtonKind::Primary);
    Glow(primary.gameObject(), HeistBlue, 40, 28);  // the one live element of the card
    pressed = &MakeButton(card, "Pressed", {502, 92}, {430, 112}, "Pressed", ButtonKind::Primary);
    auto& locked = MakeButton(card, "Disabled", {56, 220}, {430, 112}, "Locked", ButtonKind::Disabled);
    Icon(locked.gameObject(), "UI/Lock", {0, 0.5f}, {70, 2}, 44, TextColor);

    MakeButton(card, "Secondary", {502, 220}, {430, 112}, "Quit", ButtonKind::Secondary);

    // Slider with a handle, and a toggle with its check mark.
    GameObject& slider = TopLeft(card, "Slider", {56, 362}, {560, 80});
    GameObject& track = Rect(slider, "Track", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 14});
    // The multiplier shrinks the sprite's sliced corners so they fit a track only 14 units high;
    // the thinner bars of the job list use 6 for the same reason.
    Sliced(track, "UI/Button", Color(1, 1, 1, 0.14f)).SetPixelsPerUnitMultiplier(5);
    GameObject& fillArea = Fill(track, "FillArea");
    GameObject& fill = Fill(fillArea, "Fill");
    Sliced(fill, "UI/Button", HeistBlue).SetPixelsPerUnitMultiplier(5);
    GameObject& handleArea = Fill(slider, "HandleArea");
    // The handle stretches with the 80-unit slider less 24, which gives a height of 56, equal to
    // its width, so the circle stays round.
    GameObject& handle = Rect(handleArea, "Handle", {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {56, -24});
    handle.AddComponent<Engine::Image>().SetSprite(Engine::Sprite::Load("UI/Circle"));
    auto& s = slider.AddComponent<Engine::Slider>();
    // The fill and the handle are assigned before the value, so the slider already has both parts
    // to place when the value is set. The toggle below follows the same order with its check mark.
    s.fillRect = &fill;
    s.handleRect = &handle;
    s.SetValueWithoutNotify(0.64f);

    GameObject& toggle = TopLeft(card, "Toggle", {680, 354}, {96, 96});
    Sliced(toggle, "UI/Button", Color(1, 1, 1, 0.14f));
    auto& check = Icon(toggle, "UI/Check", {0.5f, 0.5f}, {0, 0}, 64, HeistBlue);
    auto& t = toggle.AddComponent<Engine::Toggle>();
    t.graphic = &check;
    t.SetIsOnWithoutNotify(true);
    Label(TopLeft(card, "ToggleLabel", {796, 354}, {200, 96}), "Sound", 40, FontWeight::Medium, TextColor);
}

// Builds a list taller than its viewport. The viewport is 380 - 110 = 270 units high, while six
// rows of 120 with five gaps of 14 need 790, which leaves 520 units to scroll.
void BuildList(GameObject& canvas) {
    GameObject& card = Rect(canvas, "Jobs", {0, 1}, {1, 1}, {0.5f, 1}, {0, -1556}, {-96, 380});
    Sliced(card, "UI/Panel", PanelColor);
    Caption(card, "Caption", "Scroll view, masked list", {56, 36}, 800);
    GameObject& view = Rect(card, "Viewport", {0, 0}, {1, 1}, {0.5f, 0}, {0, 24}, {-64, -110});
    view.AddComponent<Engine::RectMask2D>();
    // The image is invisible but still gives the viewport a surface for touches, so a drag that
    // starts between two rows can reach the scroll view.
    view.AddComponent<Engine::Image>().SetColor(Color(0, 0, 0, 0));
    GameObject& content = Rect(view, "Content", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    auto& vlg = content.AddComponent<Engine::VerticalLayoutGroup>();
    vlg.SetSpacing(14);
    // Without forced expansion the rows keep their preferred height of 120 instead of sharing out
    // spare space.
    vlg.SetChildForceExpandHeight(false);
    // The content starts with a height of zero; the fitter grows it to the height of its rows, and
    // without that there would be nothing to scroll.
    content.AddComponent<Engine::ContentSizeFitter>().SetVerticalFit(Engine::ContentSizeFitter::FitMode::PreferredSize);
    const char* jobs[] = {"Run 3 km in the escape", "Crack a vault without a catch", "Keep heat below 80 %",
                          "Finish a Street Sweep",  "Outrun the helicopter",         "Run 10 km this week"};
    // Runs parallel to `jobs`: a new job needs an entry in both arrays and a higher loop count.
    const float progress[] = {1.0f, 0.5f, 0.0f, 0.75f, 0.2f, 0.62f};
    for (int i = 0; i < 6; ++i) {
        GameObject& row = Rect(content, "Job", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 120});
        Sliced(row, "UI/Button", Color(1, 1, 1, 0.07f));
        row.AddComponent<Engine::LayoutElement>().SetPreferredHeight(120);
        Label(TopLeft(row, "Name", {32, 14}, {640, 56}), jobs[i], 38, FontWeight::SemiBold, TextColor);
        GameObject& bar = Rect(row, "Bar", {0, 0}, {0, 0}, {0, 0}, {32, 26}, {600, 12});
        Sliced(bar, "UI/Button", Color(1, 1, 1, 0.12f)).SetPixelsPerUnitMultiplier(6);
        GameObject& fill = Fill(bar, "Fill");
        Sliced(fill, "UI/Button", progress[i] >= 1 ? VaultGold : HeistBlue).SetPixelsPerUnitMultiplier(6);
        // A slider serves as a read-only progress bar here. Interaction is off so a touch cannot
        // change it, and the transition is None so that being disabled does not tint the bar.
        auto& s = bar.AddComponent<Engine::Slider>();
        s.fillRect = &fill;
        s.SetInteractable(false);
        s.transition = Engine::Selectable::Transition::None;
        s.SetValueWithoutNotify(progress[i]);
        GameObject& reward = Rect(row, "Reward", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-32, 0}, {220, 80});
        // Full progress swaps the plain reward text for a gold claim button; with these values
        // that is the first row only.
        if (progress[i] >= 1) {
            Sliced(reward, "UI/Button", VaultGold);
            reward.AddComponent<Engine::Button>();
            Label(Fill(reward, "Label"), "Claim 150", 34, FontWeight::Heavy, Color(0.1f, 0.08f, 0, 1),
                  TextAnchor::MiddleCenter);
        } else {
            Label(Fill(reward, "Label"), "150 G", 38, FontWeight::Bold, VaultGold, TextAnchor::MiddleRight);
        }
    }
    auto& scroll = view.AddComponent<Engine::ScrollRect>();
    scroll.content = &content;
    scroll.horizontal = false;
}

// Builds the two text fields, then the round corner buttons and the police lights, which hang on
// the canvas itself and not on the card. `typed` receives the second field, for WriteUiSample to
// focus.
void BuildField(GameObject& canvas, Engine::InputField*& typed) {
    GameObject& card = Rect(canvas, "Feedback", {0, 1}, {1, 1}, {0.5f, 1}, {0, -1968}, {-96, 220});
    Sliced(card, "UI/Panel", PanelColor);
    Caption(card, "Caption", "Text fields: placeholder, editing", {56, 36}, 800);
    // Two fields side by side: empty with its placeholder, and one being typed into.
    auto field = [&](const char* name, vec2 pos, float width, const char* placeholder) -> Engine::InputField& {
        GameObject& o = TopLeft(card, name, pos, {width, 100});
        Sliced(o, "UI/Button", FieldColor);
        // Text and placeholder use the same rectangle, inset by 28 units on each side, so typed
        // text starts where the hint stood. The caret is a child of the text object and is
        // therefore placed relative to the text's left edge.
        GameObject& textObject = Rect(o, "Text", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-56, 0});
        auto& text = Label(textObject, "", 38, FontWeight::Regular, TextColor);
        text.SetOverflowMode(Engine::TextOverflow::Truncate);
        text.SetEnableWordWrapping(false);
        auto& hint = Label(Rect(o, "Placeholder", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-56, 0}), placeholder, 38,
                           FontWeight::Regular, SecondaryTextColor);
        hint.SetFontStyle(Engine::FontStyles::Italic);
        GameObject& caretObject = Rect(textObject, "Caret", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {4, 50});
        auto& caret = caretObject.AddComponent<Engine::Image>();
        caret.SetColor(HeistBlue);
        // Keeps the caret from catching touches meant for the field.
        caret.SetRaycastTarget(false);
        auto& f = o.AddComponent<Engine::InputField>();
        f.textComponent = &text;
        f.placeholder = &hint;
        f.caret = &caret;
        return f;
    };
    field("EmptyField", {32, 88}, 436, "Describe the bug…");
    typed = &field("TypedField", {484, 88}, 436, "");

    // The run screens' round buttons sit in the bottom corners, clear of the outer 48 units.
    for (int side = 0; side < 2; ++side) {
        // One vector serves as both anchors and the pivot, which pins the button's own corner to
        // the canvas corner: (0, 0) on the left, (1, 0) on the right. The x offset changes sign
        // with the side so that both buttons move inwards.
        const vec2 anchor(static_cast<float>(side), 0.0f);
        GameObject& b = Rect(canvas, side ? "MapButton" : "PauseButton", anchor, anchor, anchor,
                             {side ? -48.0f : 48.0f, 48.0f}, {120, 120});
        auto& image = b.AddComponent<Engine::Image>();
        image.SetSprite(Engine::Sprite::Load("UI/Circle"));
        image.SetColor(PanelColor);
        b.AddComponent<Engine::Button>();
        Icon(b, side ? "UI/Map" : "UI/Pause", {0.5f, 0.5f}, {0, 0}, 64, TextColor);
    }
    // Police lights: the two siren colours, never used for anything else.
    GameObject& lights = Rect(canvas, "Lights", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 78}, {200, 60});
    // The group only positions the dots and leaves their size alone. Two dots of 60 with a gap of
    // 24 take 144 of the 200 units, so centring leaves 28 on either side.
    auto& row = lights.AddComponent<Engine::HorizontalLayoutGroup>();
    row.SetSpacing(24);
    row.SetChildAlignment(TextAnchor::MiddleCenter);
    row.SetChildControlWidth(false);
    row.SetChildControlHeight(false);
    row.SetChildForceExpandWidth(false);
    for (Color c : {PoliceBlue, PoliceRed}) {
        GameObject& dot = Rect(lights, "Light", {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {60, 60});
        dot.AddComponent<Engine::Image>().SetSprite(Engine::Sprite::Load("UI/Circle"));
        dot.GetComponent<Engine::Image>()->SetColor(c);
        dot.AddComponent<Engine::LayoutElement>().SetPreferredWidth(60);
    }
}

}  // namespace

bool WriteUiSample(const std::string& folder, float dt) {
    std::error_code ec;
    // This overload reports through `ec` instead of throwing. A folder that cannot be made shows
    // up later as a failed capture and a false result.
    std::filesystem::create_directories(folder, ec);
    Engine::Graphics::SetRenderMode(Engine::RenderMode::EveryFrame);
    bool written = false;
    {
        Engine::HeadlessRunner runner(dt);
        GameObject::Create("EventSystem").AddComponent<Engine::EventSystem>();
        GameObject& canvas = GameObject::Create("Canvas", nullptr, Engine::TransformKind::Rect);
        canvas.AddComponent<Engine::Canvas>();
        canvas.AddComponent<Engine::CanvasScaler>();
        // The map is the canvas's first child, so everything built later draws over it, and it
        // takes no raycasts, so touches are left to the controls.
        auto& map = Fill(canvas, "Map").AddComponent<Engine::RawImage>();
        map.SetTexture(NightMap());
        map.SetRaycastTarget(false);
        // Both pointers are filled in by the builders and used below without a null check, so the
        // builders have to assign them on every path.
        Engine::Button* pressed = nullptr;
        Engine::InputField* typed = nullptr;
        BuildHud(canvas);
        BuildTypeCard(canvas);
        BuildControls(canvas, pressed);
        BuildList(canvas);
        BuildField(canvas, typed);
        runner.Step();  // the canvas takes the screen's size and lays out

        // Scroll the list part way, so the mask shows its cut; type into the second field; hold
        // a finger on the pressed button.
        auto* scroll = Engine::FindFirstObjectByType<Engine::ScrollRect>();
        // 1 is the top of the list and 0 the bottom, so 0.55 moves it 45 % of 520 = 234 units
        // down. The window then shows units 234 to 504: the last 20 of the second row, the whole
        // third row and the first 102 of the fourth.
        if (scroll) scroll->SetVerticalNormalizedPosition(0.55f);
        // The button's centre on screen is known only after the layout of the first step. The id 7
        // has to match the TouchUp below.
        Engine::ScriptedInput::TouchDown(7, pressed->rectTransform()->ScreenCentre());
        // The press is handled in a frame of its own before the field is focused; handled later,
        // it could take the selection away from the field again.
        runner.Step();
        typed->Select();
        typed->ActivateInputField();
        Engine::ScriptedInput::Type("Map went blank");
        for (int i = 0; i < 4; ++i) runner.Step();  // the tint's fade and the caret's first blink phase

        const std::string path = (std::filesystem::path(folder) / "ui-sample.png").string();
        written = Engine::ScreenCapture::CaptureScreenshot(path);
        if (written)
            Engine::Log::Info("[Screenshots] Wrote " + path);
        else
            Engine::Log::Error("[Orvanta] Could not write " + path);
        // Lifting the finger at the screen's corner, away from the button, ends the touch without
        // a click on it. It comes after the capture, so the picture still shows the button held,
        // and the extra step lets the release be handled.
        Engine::ScriptedInput::TouchUp(7, {0, 0});
        runner.Step();
    }
    // The runner was destroyed at the end of the block above, so the world goes down after it and
    // not underneath it.
    Engine::ShutdownWorld();
    Engine::Input::ResetForTests();
    return written;
}

}  // namespace Orvanta::App
