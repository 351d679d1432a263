#pragma once
// UiBuild: the small steps the scene builders lay canvas objects out with, and the look's colours
// (docs/ui.md), so that every screen built in code speaks the same visual language.

#include <glm/vec2.hpp>
#include <string_view>

#include "Engine/Core/GameObject.h"
#include "Engine/Render/Color.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Font.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Slider.h"
#include "Engine/UI/Text.h"

namespace Orvanta::App::UiBuild {

constexpr Engine::Color HeistBlue{0x3B / 255.0f, 0x99 / 255.0f, 1.0f, 1.0f};
constexpr Engine::Color EscapeOrange{1.0f, 0x66 / 255.0f, 0x33 / 255.0f, 1.0f};
constexpr Engine::Color VaultGold{1.0f, 0xD7 / 255.0f, 0.0f, 1.0f};
constexpr Engine::Color PoliceRed{1.0f, 0x2D / 255.0f, 0x55 / 255.0f, 1.0f};
constexpr Engine::Color PoliceBlue{0x2D / 255.0f, 0x7B / 255.0f, 1.0f, 1.0f};
constexpr Engine::Color TextColor{1, 1, 1, 0.9f};
constexpr Engine::Color SecondaryTextColor{1, 1, 1, 0.55f};
constexpr Engine::Color PanelColor{0.02f, 0.03f, 0.05f, 0.66f};
constexpr Engine::Color FieldColor{1, 1, 1, 0.08f};

// A canvas object with its anchors, pivot, anchored position and size delta.
Engine::GameObject& Rect(Engine::GameObject& parent, const char* name, glm::vec2 anchorMin, glm::vec2 anchorMax,
                         glm::vec2 pivot, glm::vec2 pos, glm::vec2 size);
// An element pinned by its top-left corner to its parent's top-left corner (y grows downwards).
Engine::GameObject& TopLeft(Engine::GameObject& parent, const char* name, glm::vec2 pos, glm::vec2 size);
// An element covering its parent, `inset` in from every edge.
Engine::GameObject& Fill(Engine::GameObject& parent, const char* name, float inset = 0);
Engine::Image& Sliced(Engine::GameObject& o, const char* sprite, Engine::Color color);
Engine::Image& Icon(Engine::GameObject& parent, const char* sprite, glm::vec2 anchor, glm::vec2 pos, float size,
                    Engine::Color color);
Engine::Text& Label(Engine::GameObject& o, std::string_view text, float size, Engine::FontWeight weight,
                    Engine::Color color, Engine::TextAnchor alignment = Engine::TextAnchor::MiddleLeft);
// Small letter-spaced capitals over a value, the run screens' label style.
Engine::Text& Caption(Engine::GameObject& parent, const char* name, std::string_view text, glm::vec2 pos, float width);
// A slim progress bar along the parent's lower edge, `bottom` up from it and 56 in from each side:
// a white track at `trackAlpha` and a heist-blue fill, rounded; it takes no touches.
Engine::Slider& EdgeProgressBar(Engine::GameObject& parent, float bottom, float height, float trackAlpha,
                                float pixelsPerUnitMultiplier, float value);
// A button with its label: filled, or outlined in `fill`.
Engine::Button& MakeButton(Engine::GameObject& parent, const char* name, glm::vec2 pos, glm::vec2 size,
                           std::string_view text, Engine::Color fill, bool outline, Engine::Color textColor);

}  // namespace Orvanta::App::UiBuild
