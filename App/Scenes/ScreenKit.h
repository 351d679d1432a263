#pragma once
// ScreenKit: what every screen is built from — the look's palette (docs/ui.md), the canvases'
// layers, rectangles placed by anchors, the look's panels, texts, captions, progress bars and
// buttons — so that every screen builder, the desktop's pace line included, reads alike and
// speaks the same visual language.
//
// Every screen builder has one shape: `<Screen> Build<Screen>(what it hangs on)` returns a
// struct of handles — its controllers and the controls a finger can touch — so that the scene's
// assembly wires them and puts the controls on the scene's `ScreenControls`.

#include <glm/vec2.hpp>
#include <string_view>

#include "Engine/Core/GameObject.h"
#include "Engine/Render/Color.h"
#include "Engine/UI/Text.h"

namespace Engine {
class Button;
class Image;
class Slider;
}  // namespace Engine

namespace Orvanta::App::ScreenKit {

// The vocabulary every builder speaks, brought in with the kit (`using namespace ScreenKit`).
using Engine::Color;
using Engine::FontWeight;
using Engine::GameObject;
using Engine::TextAnchor;
using glm::vec2;

// --- the palette -----------------------------------------------------------------------------

// Heist blue: the approach, the player's side, primary buttons, progress.
inline constexpr Engine::Color HeistBlue{0x3B / 255.0f, 0x99 / 255.0f, 1.0f, 1.0f};
// Escape orange: the way home, danger, secondary (outlined) buttons.
inline constexpr Engine::Color EscapeOrange{1.0f, 0x66 / 255.0f, 0x33 / 255.0f, 1.0f};
// Vault gold: gold and rewards only.
inline constexpr Engine::Color VaultGold{1.0f, 0xD7 / 255.0f, 0.0f, 1.0f};
// The police lights only.
inline constexpr Engine::Color PoliceRed{1.0f, 0x2D / 255.0f, 0x55 / 255.0f, 1.0f};
inline constexpr Engine::Color PoliceBlue{0x2D / 255.0f, 0x7B / 255.0f, 1.0f, 1.0f};
inline constexpr Engine::Color TextColor{1, 1, 1, 0.9f};
inline constexpr Engine::Color SecondaryTextColor{1, 1, 1, 0.55f};
inline constexpr Engine::Color PanelColor{0.02f, 0.03f, 0.05f, 0.66f};
inline constexpr Engine::Color FieldColor{1, 1, 1, 0.08f};
inline constexpr Engine::Color DisabledColor{1, 1, 1, 0.35f};
// The layer that dims what lies under a sheet or a tool.
inline constexpr Engine::Color DimColor{0.0f, 0.0f, 0.0f, 0.6f};
// The developer tools' look: neutral greys, a muted blue for the main action, no glow.
inline constexpr Engine::Color ToolCardColor{0.13f, 0.14f, 0.16f, 0.98f};
inline constexpr Engine::Color ToolControlColor{0.24f, 0.26f, 0.30f, 1.0f};
inline constexpr Engine::Color ToolInputColor{0.07f, 0.08f, 0.09f, 1.0f};
inline constexpr Engine::Color ToolPrimaryColor{0.20f, 0.45f, 0.85f, 1.0f};

// --- canvases --------------------------------------------------------------------------------

// Every canvas of the game, in drawing order (a later layer is drawn over an earlier one).
enum class CanvasLayer : int {
    Menu = 0,                 // the main menu's card over the map
    Run = 10,                 // the HUD, the countdown, the pause dialog
    Results = 20,             // the vault's flash and stamp, the result screen
    Overview = 50,            // the full-screen route overview
    Hint = 90,                // the desktop's pace line; it never takes a press
    Notice = 95,              // the one line that says an outcome (a failed route, a catch, a report sent)
    Disclaimer = 100,         // the safety note over the menu and the run screens
    DeveloperOverlay = 1000,  // the developer tools, above every screen
};

// A screen-space canvas on `layer`, scaled to the 1080 × 2400 reference.
Engine::GameObject& CreateCanvas(const char* name, CanvasLayer layer, Engine::GameObject* parent = nullptr);

// --- rectangles ------------------------------------------------------------------------------

// A canvas object with its anchors, pivot, anchored position and size delta.
Engine::GameObject& Rect(Engine::GameObject& parent, const char* name, glm::vec2 anchorMin, glm::vec2 anchorMax,
                         glm::vec2 pivot, glm::vec2 position, glm::vec2 size);
// Pinned by its top-left corner to the parent's, `position` measured down and right from it.
Engine::GameObject& TopLeft(Engine::GameObject& parent, const char* name, glm::vec2 position, glm::vec2 size);
// Covers the parent, `inset` units in from every edge.
Engine::GameObject& Fill(Engine::GameObject& parent, const char* name, float inset = 0.0f);
// Centred on the parent's centre, `position` off it.
Engine::GameObject& Centered(Engine::GameObject& parent, const char* name, glm::vec2 position, glm::vec2 size);

// --- images and texts ------------------------------------------------------------------------

Engine::Image& Sliced(Engine::GameObject& object, const char* sprite, Engine::Color color);
// A square icon of `size` at `position` from `anchor`, keeping its aspect; it takes no touches.
Engine::Image& Icon(Engine::GameObject& parent, const char* sprite, glm::vec2 anchor, glm::vec2 position, float size,
                    Engine::Color color);
Engine::Text& Label(Engine::GameObject& object, std::string_view text, float size, Engine::FontWeight weight,
                    Engine::Color color, Engine::TextAnchor alignment = Engine::TextAnchor::MiddleLeft);
// The look's label style: small letter-spaced capitals in secondary white (28 units on a pixel
// canvas, 14 on the menu's).
Engine::Text& SmallCaps(Engine::GameObject& object, std::string_view text, float size = 28.0f,
                        Engine::TextAnchor alignment = Engine::TextAnchor::MiddleLeft);
// Small capitals over a value, the run screens' caption, pinned by its top-left corner.
Engine::Text& Caption(Engine::GameObject& parent, const char* name, std::string_view text, glm::vec2 position,
                      float width);

// --- bars and buttons ------------------------------------------------------------------------

// A slim progress bar along the parent's lower edge, `bottom` up from it and 56 in from each side:
// a white track at `trackAlpha` and a heist-blue fill, rounded; it takes no touches.
Engine::Slider& EdgeProgressBar(Engine::GameObject& parent, float bottom, float height, float trackAlpha,
                                float pixelsPerUnitMultiplier, float value);

enum class ButtonKind {
    Primary,      // filled in heist blue, white text
    Secondary,    // outlined in escape orange, orange text
    Disabled,     // white at 35 %, not interactable
    Reward,       // filled in vault gold, dark heavy text: claiming gold
    Tool,         // the developer tools' grey
    ToolPrimary,  // the developer tools' main action
};

// Makes `object` a button of the look: its nine-sliced image (`UI/Button`, or `UI/ButtonOutline`
// for a secondary one) and a centred upper-case label of `fontSize` (40 on a pixel canvas).
Engine::Button& MakeButton(Engine::GameObject& object, std::string_view text, ButtonKind kind, float fontSize = 40.0f);
// The same on a new object pinned by its top-left corner.
Engine::Button& MakeButton(Engine::GameObject& parent, const char* name, glm::vec2 position, glm::vec2 size,
                           std::string_view text, ButtonKind kind, float fontSize = 40.0f);

}  // namespace Orvanta::App::ScreenKit
