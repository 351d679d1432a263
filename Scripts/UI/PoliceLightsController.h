#pragma once
// PoliceLightsController: two small lights on a police-car image that alternate blue and red
// like a siren, each dot with its own glow (UIGlowBorderFx). The lights are built once when
// the component wakes, as children of the car image, and never rebuilt; they animate on game
// time while the component is enabled. Without a car image there are no lights.

#include <glm/vec2.hpp>

#include "Engine/Core/Component.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Object.h"
#include "Engine/Render/Color.h"

namespace Engine {
class Image;
}

namespace Orvanta::UI {

class UIGlowBorderFx;

class PoliceLightsController : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> carImage;  // the car image the lights sit on
    glm::vec2 leftLightOffset{-5.0f, 5.0f};    // from the car image's centre, canvas units
    glm::vec2 rightLightOffset{5.0f, 5.0f};
    glm::vec2 lightSize{4.0f, 3.0f};
    Engine::Color blueColor{0.2f, 0.45f, 1.0f, 1.0f};
    Engine::Color redColor{1.0f, 0.1f, 0.1f, 1.0f};
    float flashRate = 2.0f;      // full blue-and-red cycles per second
    float minBrightness = 0.0f;  // 0 to 0.5: a light in its dark phase
    float glowAlpha = 0.55f;     // glow alpha at full brightness
    float borderAlpha = 0.9f;    // border alpha at full brightness
    glm::vec2 glowPadding{8.0f, 8.0f};

    void Awake() override;
    void Update() override;
    // Sets both lights for game time `seconds` (the frame step with Time::time()).
    void ApplyAt(float seconds);

    Engine::Image* LeftLight() const { return _leftImage.Get(); }
    Engine::Image* RightLight() const { return _rightImage.Get(); }
    UIGlowBorderFx* LeftGlow() const { return _leftFx.Get(); }
    UIGlowBorderFx* RightGlow() const { return _rightFx.Get(); }

private:
    void CreateLight(const char* name, glm::vec2 offset, Engine::Ref<Engine::Image>& image,
                     Engine::Ref<UIGlowBorderFx>& fx);
    void ApplyLight(Engine::Image& image, UIGlowBorderFx* fx, const Engine::Color& color, float brightness) const;

    Engine::Ref<Engine::Image> _leftImage, _rightImage;
    Engine::Ref<UIGlowBorderFx> _leftFx, _rightFx;
};

}  // namespace Orvanta::UI
