/*
 * Measures a group's children and then places them, one axis at a time.
 * CalculateLayoutInputHorizontal collects the children, CalcAlongAxis adds up their sizes into the
 * totals that the group reports to its own parent, and SetChildrenAlongAxis divides the actual
 * size using those same totals. For each axis the calls must come in that order, because the later
 * steps read the child list and totals left by the earlier ones. Both axes share the code; the
 * isVertical flag decides which one is the stacking axis.
 */
#include "Engine/UI/LayoutGroup.h"

#include <algorithm>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/UI/LayoutRebuilder.h"

namespace Engine {

// Requests made during a rebuild are dropped, since the group's own placing of children would
// otherwise mark it again on each pass.
void LayoutGroup::SetDirty() {
    if (RectTransform* rt = rectTransform(); rt && !LayoutRebuilder::isRebuilding())
        LayoutRebuilder::MarkLayoutForRebuild(*rt);
}

void LayoutGroup::OnRectTransformDimensionsChange() {
    // Its own size changing while it lays out its children is its own doing.
    if (!LayoutRebuilder::isRebuilding()) SetDirty();
}

// The list built here also serves the vertical steps, so a derived class that overrides this must
// call it before measuring. It holds plain pointers and is refreshed once per rebuild.
void LayoutGroup::CalculateLayoutInputHorizontal() {
    _rectChildren.clear();
    GameObject& o = gameObject();
    for (int i = 0; i < o.childCount(); ++i) {
        GameObject& child = *o.GetChild(i);
        RectTransform* rt = child.rectTransform();
        if (!rt || !child.activeInHierarchy() || child.IsDestroyRequested()) continue;
        // One enabled component that asks to be ignored is enough; a disabled one has no say.
        bool ignore = false;
        for (const auto& c : child.components())
            if (auto* ig = dynamic_cast<const ILayoutIgnorer*>(c.get());
                ig && c->isActiveAndEnabled() && ig->ignoreLayout())
                ignore = true;
        if (!ignore) _rectChildren.push_back(rt);
    }
}

void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
    _totalMin[axis] = min;
    _totalPreferred[axis] = preferred;
    _totalFlexible[axis] = flexible;
}

// The anchors are numbered row by row in a 3 by 3 grid, so the column is the remainder and the row
// the quotient. LowerCenter is 7: 7 % 3 = 1 gives 0.5 across, 7 / 3 = 2 gives 1 down.
float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    const int a = static_cast<int>(_childAlignment);
    return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

// The argument excludes padding, which is added here. With 200 available, 100 required and padding
// of 10 on both sides, the surplus is 80; centred, the start is 10 + 40 = 50. If the content is
// too large the surplus is negative, and centred or end-aligned content shifts towards the start
// edge.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float required = requiredSpaceWithoutPadding + (axis == 0 ? _padding.horizontal() : _padding.vertical());
    const float available = rectTransform()->size()[axis];
    const float surplus = available - required;
    return (axis == 0 ? _padding.left : _padding.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos) const {
    SetChildAlongAxis(child, axis, pos, child.sizeDelta()[axis]);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) const {
    child.SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}

void HorizontalOrVerticalLayoutGroup::GetChildSizes(const RectTransform& child, int axis, bool controlSize,
                                                    bool forceExpand, float& min, float& preferred,
                                                    float& flexible) const {
    // A child that keeps its own size reports it as both min and preferred, so interpolating
    // between them cannot change its cell.
    if (!controlSize) {
        min = preferred = child.sizeDelta()[axis];
        flexible = 0;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Gives the child a share of at least 1. For a child whose size is not controlled, the cell
    // grows and the child is aligned inside it.
    if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    const float padding = axis == 0 ? _padding.horizontal() : _padding.vertical();
    const bool controlSize = axis == 0 ? _childControlWidth : _childControlHeight;
    const bool forceExpand = axis == 0 ? _childForceExpandWidth : _childForceExpandHeight;
    float totalMin = padding, totalPreferred = padding, totalFlexible = 0;
    // True when this axis runs across the stack: for a vertical group, axis 0 gives true and axis
    // 1 gives false.
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    const auto& children = rectChildren();
    for (const RectTransform* child : children) {
        float min, preferred, flexible;
        GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
        // Across the stack the largest child decides; along it the sizes add up.
        if (alongOtherAxis) {
            totalMin = std::max(min + padding, totalMin);
            totalPreferred = std::max(preferred + padding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + _spacing;
            totalPreferred += preferred + _spacing;
            totalFlexible += flexible;
        }
    }
    // The loop added a gap after every child, one too many. Three children of 50 with spacing 10
    // give 180, corrected to 170. An empty group has no gap to take back.
    if (!alongOtherAxis && !children.empty()) {
        totalMin -= _spacing;
        totalPreferred -= _spacing;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    const float size = rectTransform()->size()[axis];
    const bool controlSize = axis == 0 ? _childControlWidth : _childControlHeight;
    const bool forceExpand = axis == 0 ? _childForceExpandWidth : _childForceExpandHeight;
    const float alignment = GetAlignmentOnAxis(axis);
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    const auto& children = rectChildren();
    const float padding = axis == 0 ? _padding.horizontal() : _padding.vertical();
    if (alongOtherAxis) {
        const float inner = size - padding;
        for (RectTransform* child : children) {
            float min, preferred, flexible;
            GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
            const float required = std::clamp(inner, min, flexible > 0 ? size : preferred);
            const float start = GetStartOffset(axis, required);
            if (controlSize) {
                SetChildAlongAxis(*child, axis, start, required);
            } else {
                // Aligns the child in its cell: a child of 60 in a cell of 100, centred, moves by
                // 20.
                const float offsetInCell = (required - child->sizeDelta()[axis]) * alignment;
                SetChildAlongAxis(*child, axis, start + offsetInCell);
            }
        }
        return;
    }
    float pos = axis == 0 ? _padding.left : _padding.top;
    float flexibleMultiplier = 0;
    const float totalPreferred = axis == 0 ? preferredWidth() : preferredHeight();
    const float totalMin = axis == 0 ? minWidth() : minHeight();
    const float totalFlexible = axis == 0 ? flexibleWidth() : flexibleHeight();
    const float surplus = size - totalPreferred;
    // Space beyond the preferred total goes to flexible children by weight: a surplus of 100 with
    // weights 1 and 3 gives 25 and 75. With no weights the whole run is shifted instead; padding
    // is subtracted there because GetStartOffset adds it again.
    if (surplus > 0) {
        if (totalFlexible == 0)
            pos = GetStartOffset(axis, totalPreferred - padding);
        else if (totalFlexible > 0)
            flexibleMultiplier = surplus / totalFlexible;
    }
    // With a min total of 100, a preferred total of 200 and a size of 150 the factor is 0.5, so a
    // child of min 20 and preferred 60 gets 40. Equal totals would divide by zero; the factor then
    // stays 0, and min and preferred coincide anyway.
    float minMaxLerp = 0;
    if (totalMin != totalPreferred)
        minMaxLerp = std::clamp((size - totalMin) / (totalPreferred - totalMin), 0.0f, 1.0f);
    for (RectTransform* child : children) {
        float min, preferred, flexible;
        GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
        float childSize = min + (preferred - min) * minMaxLerp;
        childSize += flexible * flexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxis(*child, axis, pos, childSize);
        } else {
            const float offsetInCell = (childSize - child->sizeDelta()[axis]) * alignment;
            SetChildAlongAxis(*child, axis, pos + offsetInCell);
        }
        // Advances by the cell, not by the child's own size, so a child that is not controlled
        // does not pull the next ones closer.
        pos += childSize + _spacing;
    }
}

}  // namespace Engine
