#pragma once
// ScrollMoreHint: shows its hint (a fade over the viewport's lower edge) while a vertical scroll
// view's content goes on below what the viewport shows, so that a list longer than its card says
// that there is more; hidden once the end is in view or when everything fits.

#include "Engine/Core/Component.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Object.h"
#include "Engine/UI/ScrollRect.h"

namespace Orvanta::App {

class ScrollMoreHint : public Engine::Component {
public:
    Engine::Ref<Engine::ScrollRect> scroll;
    Engine::Ref<Engine::GameObject> hint;
    float slack = 4.0f;  // canvas units of content below the viewport that still count as the end

    // Whether the content reaches further down than the viewport shows, by more than `slack`.
    bool MoreBelow() const;

    void LateUpdate() override;
};

}  // namespace Orvanta::App
