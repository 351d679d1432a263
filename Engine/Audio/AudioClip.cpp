/*
 * Turns WAV data into interleaved stereo floats at the mixer's rate and wraps them in a shared,
 * read-only buffer. A file is read whole, decoded and converted by SDL, then handed to
 * FromSamples; a failure on the way comes back as a Result with its text. Frame count and length
 * are derived from the buffer's size.
 */
#include "Engine/Audio/AudioClip.h"

#include <SDL.h>

#include <cstring>

#include "Engine/Audio/AudioMixer.h"
#include "Engine/IO/FileIO.h"

namespace Engine {

// The clip takes the file name without its extension: Alert.wav becomes "Alert".
Result<AudioClip> AudioClip::FromFile(const std::filesystem::path& path) {
    Result<std::string> bytes = FileIO::ReadAllBytes(path);
    if (!bytes) return Result<AudioClip>::Failure(bytes.Error());
    return FromWavBytes(path.stem().string(), bytes.Value());
}

Result<AudioClip> AudioClip::FromWavBytes(std::string name, std::string_view bytes) {
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!stream) return Result<AudioClip>::Failure(std::string("cannot read the WAV data: ") + SDL_GetError());
    SDL_AudioSpec spec{};
    Uint8* pcm = nullptr;
    Uint32 pcmLength = 0;
    // The argument 1 makes SDL close the stream, on failure as well.
    if (!SDL_LoadWAV_RW(stream, 1, &spec, &pcm, &pcmLength))
        return Result<AudioClip>::Failure(std::string("not a playable WAV file: ") + SDL_GetError());

    SDL_AudioCVT convert;
    const int built = SDL_BuildAudioCVT(&convert, spec.format, spec.channels, spec.freq, AUDIO_F32SYS,
                                        AudioMixer::Channels, AudioMixer::SampleRate);
    // Negative means no conversion exists, zero that the format already matches, positive that
    // SDL_ConvertAudio must run.
    if (built < 0) {
        SDL_FreeWAV(pcm);
        return Result<AudioClip>::Failure(std::string("cannot convert the WAV format: ") + SDL_GetError());
    }
    // SDL converts in place, so the buffer needs room for the largest intermediate size: 1000
    // bytes with a len_mult of 4 take 4000.
    std::vector<Uint8> buffer(static_cast<size_t>(pcmLength) * static_cast<size_t>(convert.len_mult));
    std::memcpy(buffer.data(), pcm, pcmLength);
    SDL_FreeWAV(pcm);
    convert.buf = buffer.data();
    convert.len = static_cast<int>(pcmLength);
    if (built > 0 && SDL_ConvertAudio(&convert) < 0)
        return Result<AudioClip>::Failure(std::string("cannot convert the WAV format: ") + SDL_GetError());
    const size_t convertedBytes = built > 0 ? static_cast<size_t>(convert.len_cvt) : pcmLength;

    std::vector<float> samples(convertedBytes / sizeof(float));
    std::memcpy(samples.data(), buffer.data(), samples.size() * sizeof(float));
    // Drops an unpaired last sample, 7 becoming 6, so the data holds whole left and right pairs.
    samples.resize(samples.size() - samples.size() % AudioMixer::Channels);
    return Result<AudioClip>::Success(FromSamples(std::move(name), std::move(samples)));
}

AudioClip AudioClip::FromSamples(std::string name, std::vector<float> interleavedStereo) {
    return AudioClip(std::move(name), std::make_shared<const std::vector<float>>(std::move(interleavedStereo)));
}

// 96,000 floats are 48,000 frames, which is 1 second.
int AudioClip::samples() const { return static_cast<int>(_data->size() / AudioMixer::Channels); }

float AudioClip::length() const { return static_cast<float>(samples()) / static_cast<float>(AudioMixer::SampleRate); }

int AudioClip::frequency() const { return AudioMixer::SampleRate; }

int AudioClip::channels() const { return AudioMixer::Channels; }

}  // namespace Engine
