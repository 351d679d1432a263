/*
 * Turns marks on single elements into a list of root objects and lays out the subtree under each.
 * Marking climbs to a root and stores it once in a function-local static state;
 * RebuildDirtyLayouts later takes that list, sorts it by depth and hands each live root to
 * ForceRebuildLayoutImmediate. That call makes two calculate-then-control rounds, widths before
 * heights. LayoutUtility is the reading side, through which the sizes that elements computed in a
 * calculation can be queried.
 */
#include "Engine/UI/LayoutRebuilder.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/UI/ComponentRoles.h"
#include "Engine/UI/LayoutInterfaces.h"

namespace Engine {

namespace {

// New marks go to roots while a pass iterates working, so marking in the middle of a rebuild can't
// invalidate the loop. rebuilding is a depth count, not a flag, because
// ForceRebuildLayoutImmediate may be called from inside another rebuild.
struct Dirty {
    std::vector<Ref<GameObject>> roots;
    std::vector<Ref<GameObject>> working;
    int rebuilding = 0;
};

Dirty& State() {
    static Dirty d;
    return d;
}

using ComponentRoles::Role;

bool Is(const Component& c, Role role) { return ComponentRoles::Has(c, role); }

bool HasEnabled(const GameObject& o, Role role) {
    for (const auto& c : o.components())
        if (c->isActiveAndEnabled() && Is(*c, role)) return true;
    return false;
}

// Accepts null, which lets RootFor climb past the topmost object without a check of its own.
bool ValidLayoutGroup(const GameObject* o) {
    return o && o->rectTransform() && HasEnabled(*o, ComponentRoles::LayoutGroup);
}

// The descent stops at an object with neither an enabled element nor an enabled group, so elements
// below such a plain object are not calculated from here.
template <class Action>
void PerformCalculation(GameObject& o, Action action) {
    if (!o.activeInHierarchy() || !o.rectTransform()) return;
    const bool hasElements = HasEnabled(o, ComponentRoles::LayoutElement);
    if (!hasElements && !HasEnabled(o, ComponentRoles::LayoutGroup)) return;
    // Children first: a parent's sizes come from its children's.
    for (int i = 0; i < o.childCount(); ++i) PerformCalculation(*o.GetChild(i), action);
    for (size_t i = 0; i < o.components().size(); ++i) {
        Component& c = *o.components()[i];
        // The cast crosses from Component to an interface it isn't derived from; dereferencing the
        // result relies on the role being reported just for types that implement that interface.
        if (c.isActiveAndEnabled() && Is(c, ComponentRoles::LayoutElement)) action(*dynamic_cast<ILayoutElement*>(&c));
    }
}

template <class Action>
void PerformControl(GameObject& o, Action action) {
    if (!o.activeInHierarchy() || !o.rectTransform()) return;
    // Without a controller nothing here sizes the children, so the walk ends and deeper groups
    // need a root of their own.
    if (!HasEnabled(o, ComponentRoles::LayoutController)) return;
    // Parents first: children are placed in their parent's final rectangle. Controllers of the
    // element's own size go before those that place its children.
    for (size_t i = 0; i < o.components().size(); ++i) {
        Component& c = *o.components()[i];
        if (c.isActiveAndEnabled() && Is(c, ComponentRoles::LayoutSelfController))
            action(*dynamic_cast<ILayoutSelfController*>(&c));
    }
    for (size_t i = 0; i < o.components().size(); ++i) {
        Component& c = *o.components()[i];
        if (c.isActiveAndEnabled() && Is(c, ComponentRoles::LayoutController) &&
            !Is(c, ComponentRoles::LayoutSelfController))
            action(*dynamic_cast<ILayoutController*>(&c));
    }
    for (int i = 0; i < o.childCount(); ++i) PerformControl(*o.GetChild(i), action);
}

// The object a rebuild for `rect` starts at, or null when nothing lays it out.
GameObject* RootFor(RectTransform& rect) {
    // For a label in a row in a column, both being groups, the climb ends at the column. A plain
    // object in between ends it earlier, even if there are more groups above.
    GameObject* root = &rect.gameObject();
    while (ValidLayoutGroup(root->parent())) root = root->parent();
    // An element that nothing lays out (no group above, no controller of its own) needs no pass.
    if (root == &rect.gameObject() && !HasEnabled(*root, ComponentRoles::LayoutController)) return nullptr;
    return root;
}

void MarkRoot(GameObject* root) {
    if (!root) return;
    Dirty& d = State();
    for (const Ref<GameObject>& r : d.roots)
        if (r.Get() == root) return;
    d.roots.emplace_back(root);
}

}  // namespace

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform& rect) { MarkRoot(RootFor(rect)); }

// The cached pointer is raw and is used just while both versions match, so anything that could
// change the answer must raise one of them. A null root is cached too, which spares unmanaged
// elements the climb. The cache doesn't record its rect: use one per element.
void LayoutRebuilder::MarkLayoutForRebuild(RectTransform& rect, RootCache& cache) {
    const uint64_t components = ComponentSetVersion(), hierarchy = GameObject::hierarchyVersion();
    if (cache.components != components || cache.hierarchy != hierarchy) {
        cache.root = RootFor(rect);
        cache.components = components;
        cache.hierarchy = hierarchy;
    }
    MarkRoot(cache.root);
}

// Heights are calculated after widths have been applied, so the second round can depend on the
// first; swapping the steps would measure heights against old widths.
void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect) {
    Dirty& d = State();
    ++d.rebuilding;
    GameObject& o = rect.gameObject();
    PerformCalculation(o, [](ILayoutElement& e) { e.CalculateLayoutInputHorizontal(); });
    PerformControl(o, [](ILayoutController& c) { c.SetLayoutHorizontal(); });
    PerformCalculation(o, [](ILayoutElement& e) { e.CalculateLayoutInputVertical(); });
    PerformControl(o, [](ILayoutController& c) { c.SetLayoutVertical(); });
    --d.rebuilding;
}

void LayoutRebuilder::RebuildDirtyLayouts() {
    Dirty& d = State();
    // A call from inside a rebuild would swap and clear the working list that the outer call is
    // iterating.
    if (d.rebuilding > 0) return;
    // NOTE: a rebuild may mark more roots (sizes it sets); they join the next pass. Two passes
    // settle the usual cases without risking an endless loop.
    for (int pass = 0; pass < 2 && !d.roots.empty(); ++pass) {
        // working is empty here, so the swap leaves roots empty for new marks. Whatever is marked
        // during the second pass waits there for the next call.
        std::swap(d.roots, d.working);
        // Parents before children, so a nested root sees its parent's final size.
        std::sort(d.working.begin(), d.working.end(), [](const Ref<GameObject>& a, const Ref<GameObject>& b) {
            // A null reference has depth 0 and sorts first; the loop below then skips it.
            auto depth = [](const GameObject* o) {
                int n = 0;
                for (; o; o = o->parent()) ++n;
                return n;
            };
            return depth(a.Get()) < depth(b.Get());
        });
        for (const Ref<GameObject>& r : d.working)
            if (GameObject* o = r.Get(); o && !o->IsDestroyRequested())
                if (RectTransform* rt = o->rectTransform()) ForceRebuildLayoutImmediate(*rt);
        d.working.clear();
    }
}

bool LayoutRebuilder::isRebuilding() { return State().rebuilding > 0; }

namespace {
enum class Property { Min, Preferred, Flexible };

// With 50 at priority 0 and 30 at priority 1 the result is 30; with 50 and 80 at the same priority
// it is 80.
float Get(const RectTransform& rect, int axis, Property p, float fallback) {
    float best = fallback;
    int bestPriority = std::numeric_limits<int>::min();
    for (const auto& c : rect.gameObject().components()) {
        if (!c->isActiveAndEnabled() || !Is(*c, ComponentRoles::LayoutElement)) continue;
        auto* e = dynamic_cast<const ILayoutElement*>(c.get());
        float v;
        switch (p) {
            case Property::Min:
                v = axis == 0 ? e->minWidth() : e->minHeight();
                break;
            case Property::Preferred:
                v = axis == 0 ? e->preferredWidth() : e->preferredHeight();
                break;
            default:
                v = axis == 0 ? e->flexibleWidth() : e->flexibleHeight();
                break;
        }
        // Skipped before the priority is looked at, so a high-priority element without an opinion
        // doesn't hide a lower one that has a value.
        if (v < 0.0f) continue;
        const int priority = e->layoutPriority();
        if (priority > bestPriority) {
            bestPriority = priority;
            best = v;
        } else if (priority == bestPriority && v > best) {
            best = v;
        }
    }
    return best;
}
}  // namespace

float LayoutUtility::GetMinSize(const RectTransform& r, int axis) { return Get(r, axis, Property::Min, 0.0f); }
float LayoutUtility::GetPreferredSize(const RectTransform& r, int axis) {
    // A min of 100 with a preferred size of 60 gives 100.
    return std::max(Get(r, axis, Property::Min, 0.0f), Get(r, axis, Property::Preferred, 0.0f));
}
float LayoutUtility::GetFlexibleSize(const RectTransform& r, int axis) {
    return Get(r, axis, Property::Flexible, 0.0f);
}

}  // namespace Engine
