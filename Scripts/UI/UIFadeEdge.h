#pragma once
// UIFadeEdge: a graphic that fills its rectangle with one colour, opaque (at the colour's alpha)
// along one edge and fading linearly to transparent at the opposite edge; used to soften where
// a panel meets the map. It never takes touches, and its Graphic colour is not used.

#include "Engine/UI/Graphic.h"

namespace Orvanta::UI {

class UIFadeEdge : public Engine::Graphic {
public:
    enum class Direction { Top = 0, Bottom = 1, Left = 2, Right = 3 };  // the edge with the full colour

    Direction direction() const { return _direction; }
    void SetDirection(Direction value);
    const Engine::Color& fadeToColor() const { return _fadeToColor; }
    void SetFadeToColor(const Engine::Color& value);

    void OnEnable() override;

protected:
    void OnPopulateMesh(Engine::VertexHelper& vh) override;

private:
    Direction _direction = Direction::Bottom;
    Engine::Color _fadeToColor{0.11f, 0.11f, 0.11f, 1.0f};
};

}  // namespace Orvanta::UI
