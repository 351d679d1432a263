/*
 * Builds two small glowing dots on a car image and flashes them from a single sine wave. Awake
 * creates both through CreateLight, and each frame ApplyAt turns the time into a colour and
 * brightness per light, which ApplyLight writes to the dot and its glow. No phase is stored
 * between frames, so the same time and settings give the same picture.
 */
#include "Scripts/UI/PoliceLightsController.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/RectTransform.h"
#include "Engine/Core/Time.h"
#include "Engine/UI/Image.h"
#include "Scripts/UI/UIGlowBorderFx.h"

namespace Orvanta::UI {

void PoliceLightsController::Awake() {
    if (!carImage) return;
    CreateLight("PoliceLight_Left", leftLightOffset, _leftImage, _leftFx);
    CreateLight("PoliceLight_Right", rightLightOffset, _rightImage, _rightFx);
}

void PoliceLightsController::CreateLight(const char* name, glm::vec2 offset, Engine::Ref<Engine::Image>& image,
                                         Engine::Ref<UIGlowBorderFx>& fx) {
    Engine::GameObject& light = Engine::GameObject::Create(name, carImage.Get(), Engine::TransformKind::Rect);
    Engine::RectTransform& rect = *light.rectTransform();
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta(lightSize);
    rect.SetAnchoredPosition(offset);
    auto& dot = light.AddComponent<Engine::Image>();
    dot.SetRaycastTarget(false);
    dot.SetColor(Engine::Color::white());
    auto& glow = light.AddComponent<UIGlowBorderFx>();
    // The shorter side sets the radius: 4 by 3 gives 1.5.
    glow.SetCornerRadius(0.5f * std::min(lightSize.x, lightSize.y));  // a pill, or a circle
    glow.SetGlowPadding(glowPadding);
    image = &dot;
    fx = &glow;
}

void PoliceLightsController::Update() { ApplyAt(Engine::Time::time()); }

void PoliceLightsController::ApplyAt(float seconds) {
    Engine::Image* left = _leftImage.Get();
    Engine::Image* right = _rightImage.Get();
    if (!left || !right) return;
    constexpr float TwoPi = 6.28318530717958647692f;
    // At flashRate 2 a cycle lasts 0.5 s. At 0.125 s, s is 1: left is full blue, right at
    // minBrightness. At 0.375 s, s is -1 and left is full red.
    const float s = std::sin(seconds * flashRate * TwoPi);
    // The left light peaks at |s| = 1; the right one peaks as s crosses 0, where both switch colour.
    const float leftBrightness = minBrightness + (1.0f - minBrightness) * std::min(std::abs(s), 1.0f);
    const float rightBrightness = minBrightness + (1.0f - minBrightness) * std::clamp(1.0f - std::abs(s), 0.0f, 1.0f);
    ApplyLight(*left, _leftFx.Get(), s >= 0.0f ? blueColor : redColor, leftBrightness);
    ApplyLight(*right, _rightFx.Get(), s >= 0.0f ? redColor : blueColor, rightBrightness);
}

void PoliceLightsController::ApplyLight(Engine::Image& image, UIGlowBorderFx* fx, const Engine::Color& color,
                                        float brightness) const {
    // The dot dims towards black and stays opaque, while its glow and border keep their colour and
    // fade through alpha.
    image.SetColor({color.r * brightness, color.g * brightness, color.b * brightness, 1.0f});
    if (fx)
        fx->SetColors({color.r, color.g, color.b, glowAlpha * brightness},
                      {color.r, color.g, color.b, borderAlpha * brightness});
}

}  // namespace Orvanta::UI
