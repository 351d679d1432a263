/*
 * Requests a new layout pass when the ignore flag or a reported value changes; without a
 * RectTransform there is nothing to lay out, so the request is dropped.
 */
#include "Engine/UI/LayoutElement.h"

#include "Engine/Core/RectTransform.h"
#include "Engine/UI/LayoutRebuilder.h"

namespace Engine {

void LayoutElement::SetIgnoreLayout(bool value) {
    if (_ignoreLayout == value) return;
    _ignoreLayout = value;
    SetDirty();
}

void LayoutElement::SetDirty() {
    if (RectTransform* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(*rt);
}

}  // namespace Engine
