#pragma once
// LayoutRebuilder: runs the layout of a subtree, now or before the next draw.
//
// A change that affects layout marks the element: the rebuild then starts at the topmost
// ancestor chain of layout groups above it (their sizes depend on it), or at the element itself
// when it controls its own size. Before each draw every marked root is rebuilt: horizontal
// inputs bottom-up, horizontal sizes top-down, then the same vertically.

#include <cstdint>

namespace Engine {

class GameObject;
class RectTransform;

class LayoutRebuilder {
public:
    // Where a mark on one element starts its rebuild, kept by an element that is marked often (a
    // label changing every frame): finding it asks every component on and above the element what
    // it is, and the answer stays while no component comes, goes or changes its active state and
    // no object moves to another parent. A copy starts empty: it belongs to another element.
    struct RootCache {
        RootCache() = default;
        RootCache(const RootCache&) {}
        RootCache& operator=(const RootCache&) { return *this; }
        uint64_t components = 0, hierarchy = 0;
        GameObject* root = nullptr;  // null: nothing lays the element out
    };

    static void MarkLayoutForRebuild(RectTransform& rect);
    static void MarkLayoutForRebuild(RectTransform& rect, RootCache& cache);
    static void ForceRebuildLayoutImmediate(RectTransform& rect);
    static void RebuildDirtyLayouts();  // the canvas update calls it
    static bool isRebuilding();
};

// LayoutUtility: the sizes that the layout elements on an object report, combined: among the
// elements with an opinion (value >= 0) the highest priority wins, and within it the largest
// value. Preferred is never below min; flexible defaults to 0.
class LayoutUtility {
public:
    static float GetMinSize(const RectTransform& rect, int axis);
    static float GetPreferredSize(const RectTransform& rect, int axis);
    static float GetFlexibleSize(const RectTransform& rect, int axis);
    static float GetMinWidth(const RectTransform& r) { return GetMinSize(r, 0); }
    static float GetPreferredWidth(const RectTransform& r) { return GetPreferredSize(r, 0); }
    static float GetFlexibleWidth(const RectTransform& r) { return GetFlexibleSize(r, 0); }
    static float GetMinHeight(const RectTransform& r) { return GetMinSize(r, 1); }
    static float GetPreferredHeight(const RectTransform& r) { return GetPreferredSize(r, 1); }
    static float GetFlexibleHeight(const RectTransform& r) { return GetFlexibleSize(r, 1); }
};

}  // namespace Engine
