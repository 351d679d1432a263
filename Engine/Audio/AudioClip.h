#pragma once
// AudioClip: a decoded sound, ready for the mixer.
//
// Clips are WAV files among the resources (`Resources::Load<AudioClip>("Sfx/Alert")` reads
// Resources/Sfx/Alert.wav), decoded once to the mixer's format (32-bit float, stereo
// interleaved, AudioMixer::SampleRate) whatever their own rate, width and channel count.
// A clip is a cheap handle: copies share the samples, and a voice that is still sounding
// keeps them alive after the clip itself is gone. A clip made while the game runs silent keeps
// its file's bytes (a quarter of the samples' size or less), checked but not converted, and
// decodes them when first played.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/Result.h"

namespace Engine {

class AudioClip {
public:
    static constexpr std::string_view ResourceExtension = ".wav";

    // Decodes a WAV file; the error names the file and what is wrong with it.
    static Result<AudioClip> FromFile(const std::filesystem::path& path);
    static Result<AudioClip> FromWavBytes(std::string name, std::string_view bytes);
    // A clip of the given samples (stereo interleaved, mixer rate). For tests and generated sounds.
    static AudioClip FromSamples(std::string name, std::vector<float> interleavedStereo);

    const std::string& name() const { return _name; }
    int samples() const;    // sample frames
    float length() const;   // seconds
    int frequency() const;  // always the mixer's rate
    int channels() const;   // always 2

    const std::shared_ptr<const std::vector<float>>& Data() const;

private:
    struct Samples {
        std::shared_ptr<const std::vector<float>> decoded;  // null while only `wav` holds them
        std::string wav;
        int frames = -1;  // not counted yet: a clip kept as its file's bytes counts them when asked
    };
    AudioClip(std::string name, std::shared_ptr<Samples> samples)
        : _name(std::move(name)), _samples(std::move(samples)) {}
    static Result<std::vector<float>> Decode(std::string_view bytes);
    // Whatever Decode would refuse, found without converting a file's samples where it can be.
    static Status CheckReadable(std::string_view bytes);

    std::string _name;
    std::shared_ptr<Samples> _samples;
};

}  // namespace Engine
