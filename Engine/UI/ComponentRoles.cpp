#include "Engine/UI/ComponentRoles.h"

#include <cstddef>
#include <typeinfo>

#include "Engine/Core/Component.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/LayoutInterfaces.h"
#include "Engine/UI/RectMask2D.h"

namespace Engine::ComponentRoles {

namespace {

uint32_t WorkOut(const Component& c) {
    uint32_t roles = 0;
    if (dynamic_cast<const Engine::Graphic*>(&c)) roles |= Graphic;
    if (dynamic_cast<const Engine::CanvasGroup*>(&c)) roles |= CanvasGroup;
    if (dynamic_cast<const Engine::RectMask2D*>(&c)) roles |= RectMask2D;
    if (dynamic_cast<const Engine::Canvas*>(&c)) roles |= Canvas;
    if (dynamic_cast<const ILayoutElement*>(&c)) roles |= LayoutElement;
    if (dynamic_cast<const ILayoutController*>(&c)) roles |= LayoutController;
    if (dynamic_cast<const ILayoutGroup*>(&c)) roles |= LayoutGroup;
    if (dynamic_cast<const ILayoutSelfController*>(&c)) roles |= LayoutSelfController;
    return roles;
}

// Open addressing by the address of the type's type_info, in a fixed table: nothing is
// allocated. The game has a few hundred component types at most; past half full, a new type is
// worked out each time it is asked about (still right, only slower).
struct Entry {
    const std::type_info* type;
    uint32_t roles;
};
constexpr size_t Slots = 1024;
Entry table[Slots];
size_t used = 0;

}  // namespace

uint32_t Of(const Component& component) {
    const std::type_info* type = &typeid(component);
    size_t i = (reinterpret_cast<uintptr_t>(type) >> 4) & (Slots - 1);
    while (table[i].type) {
        if (table[i].type == type) return table[i].roles;
        i = (i + 1) & (Slots - 1);
    }
    const uint32_t roles = WorkOut(component);
    if (used < Slots / 2) {
        table[i] = {type, roles};
        ++used;
    }
    return roles;
}

}  // namespace Engine::ComponentRoles
