/*
 * Reduces a play request to a single gain and passes it with the clip to the current output.
 */
#include "Engine/Audio/AudioSource.h"

#include <algorithm>

#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioOutput.h"

namespace Engine {

void AudioSource::PlayOneShot(const AudioClip& clip, float volumeScale) {
    if (!isActiveAndEnabled()) return;  // a disabled source is mute
    // Only the volume is capped: volume 2 with scale 1.5 gives 1.5.
    const float gain = std::clamp(volume, 0.0f, 1.0f) * std::max(0.0f, volumeScale);
    AudioOutput::Current().PlayOneShot(clip, gain);
}

}  // namespace Engine
