#pragma once
// AudioOutput: where the game's sounds go — one mixer and what drains it.
//
// One output is current at a time (`Current()`):
// - Silent (the start state, and what remains when no device opens): every sound is dropped,
//   so nothing piles up unheard.
// - Pulled: the mixer keeps its voices until someone calls `Mixer().Mix(...)`. Tests use it to
//   check the mixed samples.
// - Device: SDL's audio device drains the mixer on its own thread (SdlAudioOutput).
//
// `OpenDevice()` opens the device with the driver SDL picks from the environment
// (SDL_AUDIODRIVER: `dummy` and `disk` need no sound card); when that fails it logs one
// warning and gives a silent output, and the game runs on without sound. Main thread only.

#include <memory>

#include "Engine/Audio/AudioMixer.h"

namespace Engine {

class AudioClip;

class AudioOutput {
public:
    enum class Kind { Silent, Pulled, Device };

    explicit AudioOutput(Kind kind) : _kind(kind) {}
    virtual ~AudioOutput() = default;
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    Kind kind() const { return _kind; }

    // Starts the clip once at the gain; mixes with everything still sounding.
    void PlayOneShot(const AudioClip& clip, float gain);

    AudioMixer& Mixer() { return _mixer; }

    // A device output waits until every sound has played out, at most `maxSeconds` of real
    // time, so that closing it does not cut the last one off. Other outputs return at once.
    void WaitUntilSilent(double maxSeconds);

    static AudioOutput& Current();
    static void SetCurrent(std::unique_ptr<AudioOutput> output);  // null: silent

    // The SDL device output, or a silent one (with one warning) when no device can be opened.
    static std::unique_ptr<AudioOutput> OpenDevice();

private:
    Kind _kind;
    AudioMixer _mixer;
};

}  // namespace Engine
