#pragma once
// AudioMixer: sums any number of one-shot voices into 16-bit stereo.
//
// `Play` adds a voice; `Mix` renders the next block of output and drops the voices that have
// ended. Overlapping one-shots simply add: nothing is queued, stopped or limited, and there is
// no channel pool to run out of. The sum is clamped to the 16-bit range at the very end, so a
// loud pile-up saturates instead of wrapping.
//
// NOTE: threads. The device's audio thread calls `Mix` while the main thread calls `Play`;
// a mutex guards the voice list (held for one block's mix, about a millisecond of work).
// Tests call `Mix` themselves and check the samples.

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace Engine {

class AudioMixer {
public:
    static constexpr int SampleRate = 48000;
    static constexpr int Channels = 2;

    // Starts a voice of interleaved stereo float samples at a gain (clamped at 0 below).
    void Play(std::shared_ptr<const std::vector<float>> samples, float gain);

    // Renders the next out.size() / Channels sample frames.
    void Mix(std::span<int16_t> out);

    int ActiveVoices() const;
    int64_t VoicesStarted() const;  // every Play with samples since creation
    void StopAll();

private:
    struct Voice {
        std::shared_ptr<const std::vector<float>> samples;
        size_t position = 0;  // next sample (not frame) to read
        float gain = 1.0f;
    };

    mutable std::mutex _mutex;
    std::vector<Voice> _voices;
    std::vector<float> _sum;
    int64_t _started = 0;
};

}  // namespace Engine
