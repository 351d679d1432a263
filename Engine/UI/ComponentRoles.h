#pragma once
// ComponentRoles: what a component is to the canvas code (internal to Engine/UI).
//
// The canvas walks and the layout ask of every component they meet whether it is a graphic, a
// canvas group, a layout group and so on. A dynamic_cast that fails walks the whole class
// hierarchy of the component's type, and most of the answers are no; the answer depends on the
// dynamic type alone, so it is worked out once per type and then looked up. A "yes" is still
// cast as before to reach the interface.

#include <cstdint>

namespace Engine {

class Component;

namespace ComponentRoles {

enum Role : uint32_t {
    Graphic = 1u << 0,
    CanvasGroup = 1u << 1,
    RectMask2D = 1u << 2,
    Canvas = 1u << 3,
    LayoutElement = 1u << 4,         // ILayoutElement
    LayoutController = 1u << 5,      // ILayoutController
    LayoutGroup = 1u << 6,           // ILayoutGroup
    LayoutSelfController = 1u << 7,  // ILayoutSelfController
};

// Every role of the component's dynamic type.
uint32_t Of(const Component& component);
inline bool Has(const Component& component, Role role) { return (Of(component) & role) != 0; }

}  // namespace ComponentRoles

}  // namespace Engine
