#include "Engine/UI/CanvasGroup.h"

#include <algorithm>

#include "Engine/Core/GameObject.h"
#include "Engine/UI/ComponentRoles.h"

namespace Engine {

void CanvasGroup::SetAlpha(float value) { _alpha = std::clamp(value, 0.0f, 1.0f); }

namespace {
template <class Visit>
void WalkGroups(const GameObject& object, Visit visit) {
    for (const GameObject* o = &object; o; o = o->parent()) {
        bool stop = false;
        for (const auto& c : o->components()) {
            if (!c->isActiveAndEnabled() || !ComponentRoles::Has(*c, ComponentRoles::CanvasGroup)) continue;
            const auto* group = static_cast<const CanvasGroup*>(c.get());
            visit(*group);
            stop = stop || group->ignoreParentGroups();
        }
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::AlphaFor(const GameObject& object) {
    float alpha = 1.0f;
    WalkGroups(object, [&](const CanvasGroup& g) { alpha *= g.alpha(); });
    return alpha;
}

bool CanvasGroup::InteractableFor(const GameObject& object) {
    bool value = true;
    WalkGroups(object, [&](const CanvasGroup& g) { value = value && g.interactable(); });
    return value;
}

bool CanvasGroup::BlocksRaycastsFor(const GameObject& object) {
    bool value = true;
    WalkGroups(object, [&](const CanvasGroup& g) { value = value && g.blocksRaycasts(); });
    return value;
}

}  // namespace Engine
