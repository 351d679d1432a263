#pragma once
// UiParts: the small building steps of the scenes' screens — rectangles placed by anchors, the
// look's panels, texts and buttons (docs/ui.md) — so that every screen builder reads alike.

#include <glm/vec2.hpp>
#include <string_view>

#include "Engine/Render/Color.h"
#include "Engine/UI/Text.h"

namespace Engine {
class Button;
class Canvas;
class GameObject;
class Image;
}  // namespace Engine

namespace Orvanta::App::UiParts {

// The look's colours.
inline constexpr Engine::Color HeistBlue{0x3B / 255.0f, 0x99 / 255.0f, 1.0f, 1.0f};
inline constexpr Engine::Color EscapeOrange{1.0f, 0x66 / 255.0f, 0x33 / 255.0f, 1.0f};
inline constexpr Engine::Color VaultGold{1.0f, 0xD7 / 255.0f, 0.0f, 1.0f};
inline constexpr Engine::Color TextColor{1, 1, 1, 0.9f};
inline constexpr Engine::Color SecondaryTextColor{1, 1, 1, 0.55f};
inline constexpr Engine::Color PanelColor{0.02f, 0.03f, 0.05f, 0.66f};
inline constexpr Engine::Color FieldColor{1, 1, 1, 0.08f};

// A screen-space canvas scaled to the 1080 × 2400 reference, drawn by `sortingOrder`.
Engine::GameObject& CreateCanvas(const char* name, int sortingOrder, Engine::GameObject* parent = nullptr);

Engine::GameObject& Rect(Engine::GameObject& parent, const char* name, glm::vec2 anchorMin, glm::vec2 anchorMax,
                         glm::vec2 pivot, glm::vec2 position, glm::vec2 size);
// Pinned by its top-left corner to the parent's, `position` measured down and right from it.
Engine::GameObject& TopLeft(Engine::GameObject& parent, const char* name, glm::vec2 position, glm::vec2 size);
// Covers the parent, `inset` units in from every edge.
Engine::GameObject& Fill(Engine::GameObject& parent, const char* name, float inset = 0.0f);

Engine::Image& Sliced(Engine::GameObject& object, const char* sprite, Engine::Color color);
Engine::Text& Label(Engine::GameObject& object, std::string_view text, float size, Engine::FontWeight weight,
                    Engine::Color color, Engine::TextAnchor alignment = Engine::TextAnchor::MiddleLeft);
// A button of the look: filled (`UI/Button`) or outlined (`UI/ButtonOutline`), its text upper case.
Engine::Button& MakeButton(Engine::GameObject& object, std::string_view text, Engine::Color fill, bool outline,
                           Engine::Color textColor, float fontSize = 40.0f);

}  // namespace Orvanta::App::UiParts
