/*
 * Each LateUpdate measures how far the scroll content hangs below the viewport and switches the
 * hint object on or off to match.
 */
#include "App/Scenes/ScrollMoreHint.h"

#include "Engine/Core/RectTransform.h"

namespace Orvanta::App {

bool ScrollMoreHint::MoreBelow() const {
    const Engine::ScrollRect* view = scroll.Get();
    const Engine::GameObject* content = view ? view->content.Get() : nullptr;
    const Engine::GameObject* port = view ? (view->viewport ? view->viewport.Get() : &view->gameObject()) : nullptr;
    const Engine::RectTransform* contentRect = content ? content->rectTransform() : nullptr;
    const Engine::RectTransform* portRect = port ? port->rectTransform() : nullptr;
    // With no scroll view, content or rect to measure, the answer is false, so LateUpdate hides
    // the hint.
    if (!contentRect || !portRect) return false;
    // The content's lower edge, in the viewport's own units, against the viewport's.
    const float contentBottom = portRect->InverseTransformPoint(contentRect->GetWorldCorners()[0]).y;
    // Y grows upwards, so hidden content gives a positive difference: yMin -300 against a bottom
    // of -310 gives 10, over the default slack of 4; -303 gives 3 and counts as the end.
    return portRect->rect().yMin() - contentBottom > slack;
}

void ScrollMoreHint::LateUpdate() {
    Engine::GameObject* shown = hint.Get();
    if (!shown) return;
    const bool more = MoreBelow();
    if (shown->activeSelf() != more) shown->SetActive(more);
}

}  // namespace Orvanta::App
