/*
 * Routes the four layout passes to the base class's shared axis routines, passing 0 or 1 for the
 * axis.
 */
#pragma once
// VerticalLayoutGroup: children stacked top to bottom (see LayoutGroup.h).

#include "Engine/UI/LayoutGroup.h"

namespace Engine {

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override {
        // The base pass runs first, and only here, not in the vertical pass.
        LayoutGroup::CalculateLayoutInputHorizontal();
        CalcAlongAxis(0, true);
    }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

}  // namespace Engine
