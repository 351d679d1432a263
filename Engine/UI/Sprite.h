#pragma once
// Sprite: a rectangle of a texture with nine-slice borders, as images draw it.
//
// Loaded by name from the resources: "UI/Panel" is Resources/UI/Panel.png, looked for in the
// shipped assets and then among the pictures that the build makes from SVG sources
// (Assets/UI/*.svg, rasterised with rsvg-convert). Borders and pixels per unit come from
// Resources/UI/Sprites.json when it names the sprite ({"Panel": {"border": [l, b, r, t],
// "pixelsPerUnit": 100}}). Loaded sprites are cached and shared.

#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <string_view>

#include "Engine/Core/Rect.h"

namespace Engine {

class Texture2D;

class Sprite {
public:
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect,
                                          glm::vec4 border = glm::vec4(0.0f), float pixelsPerUnit = 100.0f);
    // Null (with a warning) when no picture of that name exists or it does not decode.
    static std::shared_ptr<Sprite> Load(std::string_view name);
    static void UnloadAll();

    const std::shared_ptr<Texture2D>& texture() const { return _texture; }
    Rect rect() const { return _rect; }           // pixels in the texture, origin bottom-left
    glm::vec4 border() const { return _border; }  // left, bottom, right, top, pixels
    float pixelsPerUnit() const { return _pixelsPerUnit; }
    std::string name;

private:
    std::shared_ptr<Texture2D> _texture;
    Rect _rect;
    glm::vec4 _border{0.0f};
    float _pixelsPerUnit = 100.0f;
};

}  // namespace Engine
