/*
 * Keeps the one current output and passes clips to its mixer. The slot is filled with a silent
 * output on first use, and both replacing it and the test reset go through SetCurrent. A failed
 * device open also ends in a silent output, so callers need no null check.
 */
#include "Engine/Audio/AudioOutput.h"

#include <chrono>
#include <thread>

#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/SdlAudioOutput.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/ResetForTests.h"

namespace Engine {

namespace {
std::unique_ptr<AudioOutput>& Slot() {
    static std::unique_ptr<AudioOutput> current;
    return current;
}

const ResetStep reset(ResetOrder::Audio, [] { AudioOutput::SetCurrent(nullptr); });
}  // namespace

void AudioOutput::PlayOneShot(const AudioClip& clip, float gain) {
    if (_kind == Kind::Silent) return;
    _mixer.Play(clip.Data(), gain);
}

void AudioOutput::WaitUntilSilent(double maxSeconds) {
    // A pulled output may have nobody draining it, so waiting there could use up the whole time
    // limit.
    if (_kind != Kind::Device) return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    // Polls every 5 ms; the deadline ends the wait even if voices remain.
    while (_mixer.ActiveVoices() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

AudioOutput& AudioOutput::Current() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<AudioOutput>(Kind::Silent);
    return *slot;
}

void AudioOutput::SetCurrent(std::unique_ptr<AudioOutput> output) {
    // NOTE: the old output goes first, so a device is closed before another one opens.
    Slot().reset();
    Slot() = output ? std::move(output) : std::make_unique<AudioOutput>(Kind::Silent);
}

std::unique_ptr<AudioOutput> AudioOutput::OpenDevice() {
    std::string error;
    if (auto device = SdlAudioOutput::Open(error)) return device;
    Log::Warning("[Audio] No audio device could be opened (" + error + "); the game runs without sound.");
    return std::make_unique<AudioOutput>(Kind::Silent);
}

}  // namespace Engine
