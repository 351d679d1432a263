#pragma once
// UiBuilders: the small steps every screen builder of App/ makes its canvas objects with, and the
// look's colours (docs/ui.md). Each returns the new object or component so that a builder can set
// what differs.

#include <glm/vec2.hpp>
#include <string_view>

#include "Engine/Core/GameObject.h"
#include "Engine/Render/Color.h"
#include "Engine/UI/Text.h"

namespace Engine {
class Button;
class Image;
}  // namespace Engine

namespace Orvanta::App::Ui {

inline constexpr Engine::Color HeistBlue{0x3B / 255.0f, 0x99 / 255.0f, 1.0f, 1.0f};
inline constexpr Engine::Color EscapeOrange{1.0f, 0x66 / 255.0f, 0x33 / 255.0f, 1.0f};
inline constexpr Engine::Color VaultGold{1.0f, 0xD7 / 255.0f, 0.0f, 1.0f};
inline constexpr Engine::Color PoliceRed{1.0f, 0x2D / 255.0f, 0x55 / 255.0f, 1.0f};
inline constexpr Engine::Color PoliceBlue{0x2D / 255.0f, 0x7B / 255.0f, 1.0f, 1.0f};
inline constexpr Engine::Color TextColor{1, 1, 1, 0.9f};
inline constexpr Engine::Color SecondaryTextColor{1, 1, 1, 0.55f};
inline constexpr Engine::Color PanelColor{0.02f, 0.03f, 0.05f, 0.66f};
inline constexpr Engine::Color FieldColor{1, 1, 1, 0.08f};

// A canvas object with its anchors, pivot, anchored position and size delta.
Engine::GameObject& Rect(Engine::GameObject& parent, const char* name, glm::vec2 anchorMin, glm::vec2 anchorMax,
                         glm::vec2 pivot, glm::vec2 pos, glm::vec2 size);
// An element pinned by its top-left corner to its parent's top-left corner, `pos` down and right.
Engine::GameObject& TopLeft(Engine::GameObject& parent, const char* name, glm::vec2 pos, glm::vec2 size);
// An element covering its parent, `inset` in from every edge.
Engine::GameObject& Fill(Engine::GameObject& parent, const char* name, float inset = 0);

Engine::Image& Sliced(Engine::GameObject& o, const char* sprite, Engine::Color color);
// A square icon that keeps its aspect and lets touches through.
Engine::Image& Icon(Engine::GameObject& parent, const char* sprite, glm::vec2 anchor, glm::vec2 pos, float size,
                    Engine::Color color);
// A text that lets touches through.
Engine::Text& Label(Engine::GameObject& o, std::string_view text, float size, Engine::FontWeight weight,
                    Engine::Color color, Engine::TextAnchor alignment = Engine::TextAnchor::MiddleLeft);

}  // namespace Orvanta::App::Ui
