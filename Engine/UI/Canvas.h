#pragma once
// Canvas: the root of a screen-space overlay UI; everything below it with a rectangle
// transform is laid out in canvas units and drawn after the 3D scene.
//
// Each frame, after LateUpdate (the frame's pre-render phase), every root canvas takes the
// screen's size (divided by its scale factor, which a CanvasScaler sets), dirty layouts are
// rebuilt, and then the pre-render hooks (willRenderCanvases) run; the render phase draws the
// canvases, lower sortingOrder first, each in hierarchy order: a parent before its children,
// siblings in sibling order, so later siblings cover earlier ones. A nested canvas draws in
// hierarchy order unless it overrides sorting, in which case it draws by its own order among
// the root canvases.
//
// Canvas units: the root canvas's rectangle is the screen in pixels divided by the scale
// factor, with its origin at the bottom-left; world positions of canvas objects are pixels.

#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Rect.h"

namespace Engine {

class Graphic;

class Canvas : public Component {
public:
    enum class RenderMode { ScreenSpaceOverlay };

    RenderMode renderMode() const { return RenderMode::ScreenSpaceOverlay; }
    int sortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int value) { _sortingOrder = value; }
    bool overrideSorting() const { return _overrideSorting; }
    void SetOverrideSorting(bool value) { _overrideSorting = value; }
    // Canvas units per pixel is 1 / scaleFactor. Set by a CanvasScaler, or directly.
    float scaleFactor() const;
    void SetScaleFactor(float value);
    // Reference pixels per unit: sprites of this many pixels per unit show at their pixel size.
    float referencePixelsPerUnit() const { return _referencePixelsPerUnit; }
    void SetReferencePixelsPerUnit(float value) { _referencePixelsPerUnit = value; }

    bool isRootCanvas() const;
    Canvas& rootCanvas();
    // The canvas's rectangle in pixels.
    Rect pixelRect() const;

    // Lays out every canvas, rebuilds what is dirty and runs the pre-render hooks now, as
    // the frame does before drawing; for code that reads sizes right after changing them.
    static void ForceUpdateCanvases();
    // Hooks run every frame just before the canvases are drawn, after the layout.
    static Event<>& willRenderCanvases();

    // The nearest enabled canvas on the object or above it.
    static Canvas* FindCanvasFor(const GameObject& object);
    // Every enabled canvas, in creation order.
    static const std::vector<Canvas*>& allCanvases();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    int _sortingOrder = 0;
    bool _overrideSorting = false;
    float _scaleFactor = 1.0f;
    float _referencePixelsPerUnit = 100.0f;
};

}  // namespace Engine
