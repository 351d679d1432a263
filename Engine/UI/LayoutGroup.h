#pragma once
// LayoutGroup: places its active, non-ignoring children; HorizontalOrVerticalLayoutGroup
// stacks them along one axis.
//
// Along the stacking axis each child gets its size between min and preferred (interpolated
// when the group is smaller than the children's preferred total) plus a share of the surplus
// by its flexible size; without flexible children the run is placed by the child alignment.
// Across the axis each child fills the group's inner size clamped to its min and (without
// flexible size) its preferred size. With "control child size" off on an axis the child keeps
// its own size there and only moves. Children end up anchored to the group's top-left corner.

#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/UI/LayoutInterfaces.h"

namespace Engine {

class RectTransform;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};

class LayoutGroup : public Component, public ILayoutElement, public ILayoutGroup {
public:
    LayoutGroup() = default;
    // A copy has the settings; the children it lays out are found again on its own object.
    LayoutGroup(const LayoutGroup& other)
        : Component(other),
          ILayoutElement(other),
          ILayoutGroup(other),
          _padding(other._padding),
          _childAlignment(other._childAlignment) {}

    const RectOffset& padding() const { return _padding; }
    void SetPadding(RectOffset value) {
        _padding = value;
        SetDirty();
    }
    TextAnchor childAlignment() const { return _childAlignment; }
    void SetChildAlignment(TextAnchor value) {
        _childAlignment = value;
        SetDirty();
    }

    float minWidth() const override { return _totalMin[0]; }
    float preferredWidth() const override { return _totalPreferred[0]; }
    float flexibleWidth() const override { return _totalFlexible[0]; }
    float minHeight() const override { return _totalMin[1]; }
    float preferredHeight() const override { return _totalPreferred[1]; }
    float flexibleHeight() const override { return _totalFlexible[1]; }
    void CalculateLayoutInputHorizontal() override;

    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }
    void OnRectTransformDimensionsChange() override;
    void OnTransformChildrenChanged() override { SetDirty(); }

protected:
    void SetDirty();
    const std::vector<RectTransform*>& rectChildren() const { return _rectChildren; }
    void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float GetAlignmentOnAxis(int axis) const;
    void SetChildAlongAxis(RectTransform& child, int axis, float pos) const;
    void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) const;

    RectOffset _padding;
    TextAnchor _childAlignment = TextAnchor::UpperLeft;

private:
    std::vector<RectTransform*> _rectChildren;
    float _totalMin[2] = {0, 0}, _totalPreferred[2] = {0, 0}, _totalFlexible[2] = {0, 0};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing() const { return _spacing; }
    void SetSpacing(float v) { Set(_spacing, v); }
    bool childForceExpandWidth() const { return _childForceExpandWidth; }
    bool childForceExpandHeight() const { return _childForceExpandHeight; }
    bool childControlWidth() const { return _childControlWidth; }
    bool childControlHeight() const { return _childControlHeight; }
    void SetChildForceExpandWidth(bool v) { Set(_childForceExpandWidth, v); }
    void SetChildForceExpandHeight(bool v) { Set(_childForceExpandHeight, v); }
    void SetChildControlWidth(bool v) { Set(_childControlWidth, v); }
    void SetChildControlHeight(bool v) { Set(_childControlHeight, v); }

protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    template <class T>
    void Set(T& field, T value) {
        if (field == value) return;
        field = value;
        SetDirty();
    }
    void GetChildSizes(const RectTransform& child, int axis, bool controlSize, bool forceExpand, float& min,
                       float& preferred, float& flexible) const;

    float _spacing = 0;
    bool _childForceExpandWidth = true, _childForceExpandHeight = true;
    bool _childControlWidth = true, _childControlHeight = true;
};

}  // namespace Engine
