#pragma once
// CanvasGroup: opacity and input switches for an element and everything below it.
//
// Alpha multiplies down the hierarchy; interactable and blocksRaycasts are and-ed down it.
// A group with ignoreParentGroups stops the walk: groups above it have no effect below it.
// A disabled group (or one on an inactive object) counts as absent.

#include <cstdint>

#include "Engine/Core/Component.h"

namespace Engine {

class CanvasGroup : public Component {
public:
    float alpha() const { return _alpha; }
    void SetAlpha(float value);  // clamped to 0..1
    bool interactable() const { return _interactable; }
    void SetInteractable(bool value) {
        _interactable = value;
        ++s_version;
    }
    bool blocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool value) { _blocksRaycasts = value; }
    bool ignoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool value) {
        _ignoreParentGroups = value;
        ++s_version;
    }

    // The combined values that the groups on `object` and above it give it.
    static float AlphaFor(const GameObject& object);
    static bool InteractableFor(const GameObject& object);
    static bool BlocksRaycastsFor(const GameObject& object);
    // Moves on whenever a group is enabled, disabled or switches interaction or its parents'
    // groups: with `GameObject::hierarchyVersion`, what `InteractableFor` said stays true while
    // both stay.
    static uint64_t interactableVersion() { return s_version; }

    void OnEnable() override { ++s_version; }
    void OnDisable() override { ++s_version; }

private:
    static inline uint64_t s_version = 0;
    float _alpha = 1.0f;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

}  // namespace Engine
