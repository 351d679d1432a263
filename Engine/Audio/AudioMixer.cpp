/*
 * Each voice stays in the list, with its own read position, until successive Mix calls have
 * consumed it. A block is summed in floats, finished voices are erased, and the sums then become
 * 16-bit samples.
 */
#include "Engine/Audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void AudioMixer::Play(std::shared_ptr<const std::vector<float>> samples, float gain) {
    if (!samples || samples->empty()) return;
    std::lock_guard lock(_mutex);
    _voices.push_back(Voice{std::move(samples), 0, std::max(0.0f, gain)});
    ++_started;
}

void AudioMixer::Mix(std::span<int16_t> out) {
    std::lock_guard lock(_mutex);
    _sum.assign(out.size(), 0.0f);
    for (Voice& voice : _voices) {
        const std::vector<float>& samples = *voice.samples;
        // Empty clips are refused and ended voices erased, so the position is below the size and
        // the subtraction cannot wrap.
        const size_t count = std::min(out.size(), samples.size() - voice.position);
        for (size_t i = 0; i < count; ++i) _sum[i] += samples[voice.position + i] * voice.gain;
        voice.position += count;
    }
    std::erase_if(_voices, [](const Voice& voice) { return voice.position >= voice.samples->size(); });
    for (size_t i = 0; i < out.size(); ++i) {
        // A sum of 1.5 scales to 49150.5 and is held at 32767.
        const float scaled = std::clamp(_sum[i] * 32767.0f, -32768.0f, 32767.0f);
        out[i] = static_cast<int16_t>(std::lrint(scaled));
    }
}

int AudioMixer::ActiveVoices() const {
    std::lock_guard lock(_mutex);
    return static_cast<int>(_voices.size());
}

int64_t AudioMixer::VoicesStarted() const {
    std::lock_guard lock(_mutex);
    return _started;
}

void AudioMixer::StopAll() {
    std::lock_guard lock(_mutex);
    _voices.clear();
}

}  // namespace Engine
