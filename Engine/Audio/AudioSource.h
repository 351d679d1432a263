#pragma once
// AudioSource: a component that plays sound clips into the current AudioOutput.
//
// This engine's sources play one-shots only: `PlayOneShot` starts a clip once at
// `volume` × the volume scale, mixed with whatever is still sounding (nothing is queued,
// stopped or limited); a disabled source, or one on an inactive object, plays nothing. A source has no clip of its own,
// so it never plays by itself: `playOnAwake` is kept only so scenes read as they would on the phone. Sound is
// two-dimensional — no attenuation, no panning — so `spatialBlend` is 0, the only value the
// mixer supports.

#include "Engine/Core/Component.h"

namespace Engine {

class AudioClip;

class AudioSource : public Component {
public:
    bool playOnAwake = true;
    float spatialBlend = 0.0f;  // 0 = two-dimensional
    float volume = 1.0f;        // 0..1

    void PlayOneShot(const AudioClip& clip, float volumeScale = 1.0f);
};

}  // namespace Engine
