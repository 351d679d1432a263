#include "Engine/UI/Canvas.h"

#include <algorithm>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/UI/CanvasRendering.h"

namespace Engine {

namespace {
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}
}  // namespace

float Canvas::scaleFactor() const {
    const Canvas* root = isRootCanvas() ? this : &const_cast<Canvas*>(this)->rootCanvas();
    return root->_scaleFactor;
}

// Zero, negative and NaN values become 1, because the root's size is divided by this factor.
void Canvas::SetScaleFactor(float value) { _scaleFactor = value > 0.0f ? value : 1.0f; }

bool Canvas::isRootCanvas() const {
    const GameObject* p = gameObject().parent();
    return !p || !FindCanvasFor(*p);
}

Canvas& Canvas::rootCanvas() {
    Canvas* root = this;
    // The walk goes on to the top and overwrites its result, so the highest enabled canvas wins,
    // not the nearest.
    for (const GameObject* p = gameObject().parent(); p; p = p->parent())
        if (Canvas* c = p->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) root = c;
    return *root;
}

Rect Canvas::pixelRect() const {
    const RectTransform* rt = rectTransform();
    if (!rt) return {};
    const auto corners = rt->GetWorldCorners();
    return Rect::MinMax(glm::vec2(corners[0]), glm::vec2(corners[2]));
}

void Canvas::ForceUpdateCanvases() { CanvasRendering::Update(); }

Event<>& Canvas::willRenderCanvases() {
    static Event<> hooks;
    return hooks;
}

Canvas* Canvas::FindCanvasFor(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (Canvas* c = o->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) return c;
    return nullptr;
}

const std::vector<Canvas*>& Canvas::allCanvases() { return Registry(); }

void Canvas::Awake() {
    CanvasRendering::Install();
    if (!rectTransform()) Log::Warning("[Canvas] '" + gameObject().name() + "' has no rectangle transform.");
}

void Canvas::OnEnable() {
    auto& r = Registry();
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
    ++s_registryVersion;
}

void Canvas::OnDisable() {
    std::erase(Registry(), this);
    ++s_registryVersion;
}

}  // namespace Engine
