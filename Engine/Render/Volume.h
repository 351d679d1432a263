#pragma once
// Volume, VolumeProfile, Bloom: scene-wide post-processing settings.
//
// A global volume applies to every camera that renders post-processing. Volumes are applied
// in order of priority (lower first, creation order on ties): each parameter a profile
// overrides replaces the value so far, starting from the defaults, so the highest-priority
// override wins. Only bloom exists. Bloom spreads the light of pixels above `threshold` into
// their surroundings; `scatter` (0..1) sets how far, `intensity` how bright (0: off), `tint`
// its colour; `highQualityFiltering` uses wider filters for a smoother halo.

#include <memory>
#include <optional>
#include <string>

#include "Engine/Core/Component.h"
#include "Engine/Render/Color.h"

namespace Engine {

template <class T>
struct VolumeParameter {
    T value{};
    bool overrideState = false;
    void Override(T v) {
        value = v;
        overrideState = true;
    }
};

struct Bloom {
    bool active = true;
    VolumeParameter<float> threshold{0.9f};
    VolumeParameter<float> intensity{0.0f};
    VolumeParameter<float> scatter{0.7f};
    VolumeParameter<Color> tint{Color::white()};
    VolumeParameter<bool> highQualityFiltering{false};
};

class VolumeProfile {
public:
    std::string name;
    Bloom& AddBloom() {
        if (!_bloom) _bloom.emplace();
        return *_bloom;
    }
    Bloom* bloom() { return _bloom ? &*_bloom : nullptr; }
    const Bloom* bloom() const { return _bloom ? &*_bloom : nullptr; }

private:
    std::optional<Bloom> _bloom;
};

class Volume : public Component {
public:
    bool isGlobal = true;
    float priority = 0.0f;
    float weight = 1.0f;  // 0 leaves the volume out
    std::shared_ptr<VolumeProfile> profile;

    void OnEnable() override;
    void OnDisable() override;
};

// The bloom that the enabled global volumes add up to (every parameter resolved).
Bloom ResolveBloom();

}  // namespace Engine
