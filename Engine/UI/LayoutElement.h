/*
 * Stores numbers and a flag that the layout pass later reads through ILayoutElement and
 * ILayoutIgnorer. Setters only mark the layout as dirty, so a new value shows after the next
 * rebuild, not on return.
 */
#pragma once
// LayoutElement: overrides the sizes that an element reports to layout groups (priority 1, above
// images and texts), or takes it out of layout altogether (ignoreLayout).

#include "Engine/Core/Component.h"
#include "Engine/UI/LayoutInterfaces.h"

namespace Engine {

class LayoutElement : public Component, public ILayoutElement, public ILayoutIgnorer {
public:
    bool ignoreLayout() const override { return _ignoreLayout; }
    void SetIgnoreLayout(bool value);
    float minWidth() const override { return _minWidth; }
    float minHeight() const override { return _minHeight; }
    float preferredWidth() const override { return _preferredWidth; }
    float preferredHeight() const override { return _preferredHeight; }
    float flexibleWidth() const override { return _flexibleWidth; }
    float flexibleHeight() const override { return _flexibleHeight; }
    int layoutPriority() const override { return _layoutPriority; }
    void SetMinWidth(float v) { Set(_minWidth, v); }
    void SetMinHeight(float v) { Set(_minHeight, v); }
    void SetPreferredWidth(float v) { Set(_preferredWidth, v); }
    void SetPreferredHeight(float v) { Set(_preferredHeight, v); }
    void SetFlexibleWidth(float v) { Set(_flexibleWidth, v); }
    void SetFlexibleHeight(float v) { Set(_flexibleHeight, v); }
    void SetLayoutPriority(int v) {
        _layoutPriority = v;
        SetDirty();
    }

    void OnEnable() override { SetDirty(); }
    // Readers skip disabled components, so the layout has to be computed again without these
    // values.
    void OnDisable() override { SetDirty(); }
    void OnTransformParentChanged() override { SetDirty(); }

private:
    void Set(float& field, float value) {
        // Setting the same value every frame therefore costs no rebuild.
        if (field == value) return;
        field = value;
        SetDirty();
    }
    void SetDirty();

    bool _ignoreLayout = false;
    // Negative means unset: LayoutUtility skips it and uses another component's value, or 0 if
    // there is none. A stored 0 is a real size and does override.
    float _minWidth = -1, _minHeight = -1, _preferredWidth = -1, _preferredHeight = -1;
    float _flexibleWidth = -1, _flexibleHeight = -1;
    int _layoutPriority = 1;
};

}  // namespace Engine
