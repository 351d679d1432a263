#pragma once
// Canvas: the root of a screen-space overlay UI; everything below it with a rectangle
// transform is laid out in canvas units and drawn after the 3D scene.
//
// Each frame, after LateUpdate (the frame's pre-render phase), every root canvas takes the
// screen's size (divided by its scale factor, which a CanvasScaler sets) and dirty layouts are
// rebuilt, so touches and code reading positions see the layout; in a frame that is drawn, the
// pre-render hooks (willRenderCanvases) then run and what they changed is laid out; the render
// phase draws the
// canvases, lower sortingOrder first, each in hierarchy order: a parent before its children,
// siblings in sibling order, so later siblings cover earlier ones. A nested canvas draws in
// hierarchy order unless it overrides sorting, in which case it draws by its own order among
// the root canvases.
//
// Canvas units: the root canvas's rectangle is the screen in pixels divided by the scale
// factor, with its origin at the bottom-left; world positions of canvas objects are pixels.

#include <cstdint>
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
    void SetOverrideSorting(bool value) {
        _overrideSorting = value;
        ++s_registryVersion;
    }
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
    // Hooks run just before the canvases are drawn, after the layout: in every frame that is
    // drawn, and in no other (a headless run without pictures never runs them).
    static Event<>& willRenderCanvases();

    // The nearest enabled canvas on the object or above it.
    static Canvas* FindCanvasFor(const GameObject& object);
    // Every enabled canvas, in creation order.
    static const std::vector<Canvas*>& allCanvases();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override { ++s_registryVersion; }

    // Moves on whenever a canvas is enabled, disabled, moved in the hierarchy or changes whether
    // it sorts on its own: lists of root canvases made from the registry stay valid while it stays.
    static uint64_t registryVersion() { return s_registryVersion; }
    static void NoteRegistryChanged() { ++s_registryVersion; }  // a canvas scaler came or went

private:
    static inline uint64_t s_registryVersion = 0;
    int _sortingOrder = 0;
    bool _overrideSorting = false;
    float _scaleFactor = 1.0f;
    float _referencePixelsPerUnit = 100.0f;
};

}  // namespace Engine
