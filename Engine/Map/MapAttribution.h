#pragma once
// MapAttribution: the tile provider's credit, a small text in the screen's bottom-right corner,
// drawn over everything else while the provider's tiles are on screen (its terms ask for it).
//
// It lives on a canvas of its own, made on first use and removed with this object.

#include <string>

#include "Engine/Core/Object.h"

namespace Engine {

class GameObject;
class Text;

class MapAttribution {
public:
    static constexpr int SortingOrder = 30000;  // above the game's canvases

    MapAttribution() = default;
    ~MapAttribution();
    MapAttribution(const MapAttribution&) = delete;
    MapAttribution& operator=(const MapAttribution&) = delete;

    void Show(const std::string& text);  // empty hides it
    bool IsShown() const;
    const std::string& ShownText() const { return _text; }

private:
    Ref<GameObject> _canvas;
    Ref<Text> _label;
    std::string _text;
};

}  // namespace Engine
