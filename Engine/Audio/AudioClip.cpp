#include "Engine/Audio/AudioClip.h"

#include <SDL.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "Engine/Audio/AudioMixer.h"
#include "Engine/Audio/AudioOutput.h"
#include "Engine/IO/FileIO.h"

namespace Engine {

namespace {

constexpr std::uint32_t MinSampleRate = 8000;
constexpr std::uint32_t MaxSampleRate = 192000;

std::uint32_t LittleEndian32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// The RIFF layout checked before the decoder sees it: every chunk up to the samples must lie
// inside the file, and the samples too. A header that claims more than the file holds would have
// the decoder, and the conversion after it, ask for as much as it claims (up to 4 GB).
Status CheckLayout(std::string_view bytes) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
        return Status::Failure("not a WAV file (no RIFF WAVE header)");
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return Status::Failure("the WAV file is larger than 2 GB");
    bool format = false;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string_view id = bytes.substr(at, 4);
        const std::uint64_t size = LittleEndian32(bytes, at + 4);
        const std::uint64_t holds = bytes.size() - at - 8;
        if (id == "data") {
            if (!format) return Status::Failure("the WAV file's samples come before their format");
            if (size == 0) return Status::Failure("the WAV file holds no samples");
            if (size > holds)
                return Status::Failure("the WAV header claims " + std::to_string(size) +
                                       " bytes of samples, the file holds " + std::to_string(holds));
            return Status::Success();
        }
        if (size > holds)
            return Status::Failure("the WAV header's chunk '" + std::string(id) + "' claims " + std::to_string(size) +
                                   " bytes, the file holds " + std::to_string(holds));
        if (id == "fmt ") {
            // The conversion to the mixer's rate grows the samples by 48 kHz over the file's rate: a
            // rate of a few hertz would make a small file gigabytes.
            if (size < 16) return Status::Failure("the WAV file's format chunk is too short");
            const std::uint32_t channels = LittleEndian32(bytes, at + 10) & 0xFFFF;
            const std::uint32_t rate = LittleEndian32(bytes, at + 12);
            if (channels < 1 || channels > 8)
                return Status::Failure("the WAV file has " + std::to_string(channels) + " channels");
            if (rate < MinSampleRate || rate > MaxSampleRate)
                return Status::Failure("the WAV file's sample rate of " + std::to_string(rate) + " Hz is outside " +
                                       std::to_string(MinSampleRate) + " … " + std::to_string(MaxSampleRate) + " Hz");
            format = true;
        }
        at += 8 + static_cast<std::size_t>(size) + (size & 1);  // chunks are padded to even sizes
    }
    return Status::Failure("the WAV file has no samples");
}

}  // namespace

// The clip takes the file name without its extension: Alert.wav becomes "Alert".
Result<AudioClip> AudioClip::FromFile(const std::filesystem::path& path) {
    Result<std::string> bytes = FileIO::ReadAllBytes(path);
    if (!bytes) return Result<AudioClip>::Failure(bytes.Error());
    return FromWavBytes(path.stem().string(), bytes.Value());
}

Result<AudioClip> AudioClip::FromWavBytes(std::string name, std::string_view bytes) {
    if (AudioOutput::Current().kind() == AudioOutput::Kind::Silent) {
        // Nothing plays it while the game runs silent: the file's bytes stand in for the samples,
        // checked as far as decoding them would, without the conversion to the mixer's format.
        if (Status readable = CheckReadable(bytes); !readable) return Result<AudioClip>::Failure(readable.Error());
        auto samples = std::make_shared<Samples>();
        samples->wav.assign(bytes);
        return Result<AudioClip>::Success(AudioClip(std::move(name), std::move(samples)));
    }
    Result<std::vector<float>> decoded = Decode(bytes);
    if (!decoded) return Result<AudioClip>::Failure(decoded.Error());
    return Result<AudioClip>::Success(FromSamples(std::move(name), std::move(decoded.Value())));
}

namespace {

// A WAV file's samples as the decoder reads them, before the conversion to the mixer's format.
struct WavPcm {
    SDL_AudioSpec spec{};
    Uint8* pcm = nullptr;
    Uint32 length = 0;
    WavPcm() = default;
    WavPcm(const WavPcm&) = delete;
    WavPcm& operator=(const WavPcm&) = delete;
    ~WavPcm() { SDL_FreeWAV(pcm); }
};

Status ReadPcm(std::string_view bytes, WavPcm& wav, SDL_AudioCVT& convert, int& built) {
    if (Status layout = CheckLayout(bytes); !layout) return layout;
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!stream) return Status::Failure(std::string("cannot read the WAV data: ") + SDL_GetError());
    if (!SDL_LoadWAV_RW(stream, 1, &wav.spec, &wav.pcm, &wav.length))
        return Status::Failure(std::string("not a playable WAV file: ") + SDL_GetError());
    if (!wav.pcm || wav.length == 0) return Status::Failure("the WAV file holds no samples");
    built = SDL_BuildAudioCVT(&convert, wav.spec.format, wav.spec.channels, wav.spec.freq, AUDIO_F32SYS,
                              AudioMixer::Channels, AudioMixer::SampleRate);
    if (built < 0) return Status::Failure(std::string("cannot convert the WAV format: ") + SDL_GetError());
    return Status::Success();
}

// Below this many bytes of samples a file may convert to less than one stereo frame, which only
// the conversion itself tells; above it no format comes near that.
constexpr Uint32 SurelyWholeSampleBytes = 4096;

}  // namespace

Status AudioClip::CheckReadable(std::string_view bytes) {
    WavPcm wav;
    SDL_AudioCVT convert;
    int built = 0;
    if (Status read = ReadPcm(bytes, wav, convert, built); !read) return read;
    if (wav.length >= SurelyWholeSampleBytes) return Status::Success();
    Result<std::vector<float>> decoded = Decode(bytes);
    return decoded ? Status::Success() : Status::Failure(decoded.Error());
}

Result<std::vector<float>> AudioClip::Decode(std::string_view bytes) {
    using Decoded = Result<std::vector<float>>;
    WavPcm wav;
    SDL_AudioCVT convert;
    int built = 0;
    if (Status read = ReadPcm(bytes, wav, convert, built); !read) return Decoded::Failure(read.Error());
    const Uint32 pcmLength = wav.length;
    std::vector<Uint8> buffer(static_cast<size_t>(pcmLength) * static_cast<size_t>(convert.len_mult));
    std::memcpy(buffer.data(), wav.pcm, pcmLength);
    convert.buf = buffer.data();
    convert.len = static_cast<int>(pcmLength);
    if (built > 0 && SDL_ConvertAudio(&convert) < 0)
        return Decoded::Failure(std::string("cannot convert the WAV format: ") + SDL_GetError());
    const size_t convertedBytes = built > 0 ? static_cast<size_t>(convert.len_cvt) : pcmLength;

    std::vector<float> samples(convertedBytes / sizeof(float));
    samples.resize(samples.size() - samples.size() % AudioMixer::Channels);
    if (samples.empty()) return Decoded::Failure("the WAV file holds no whole sample");
    std::memcpy(samples.data(), buffer.data(), samples.size() * sizeof(float));
    return Decoded::Success(std::move(samples));
}

AudioClip AudioClip::FromSamples(std::string name, std::vector<float> interleavedStereo) {
    auto samples = std::make_shared<Samples>();
    samples->frames = static_cast<int>(interleavedStereo.size() / AudioMixer::Channels);
    samples->decoded = std::make_shared<const std::vector<float>>(std::move(interleavedStereo));
    return AudioClip(std::move(name), std::move(samples));
}

const std::shared_ptr<const std::vector<float>>& AudioClip::Data() const {
    if (!_samples->decoded) {
        // The bytes were checked when the clip was made: they decode.
        Result<std::vector<float>> decoded = Decode(_samples->wav);
        std::vector<float> samples = decoded ? std::move(decoded.Value()) : std::vector<float>();
        if (samples.empty()) samples.assign(AudioMixer::Channels, 0.0f);
        _samples->frames = static_cast<int>(samples.size() / AudioMixer::Channels);
        _samples->decoded = std::make_shared<const std::vector<float>>(std::move(samples));
        _samples->wav = {};
    }
    return _samples->decoded;
}

int AudioClip::samples() const {
    if (_samples->frames < 0) {
        // Counted when first asked, which costs a decode only of a clip kept as its file's bytes.
        Result<std::vector<float>> decoded = Decode(_samples->wav);
        _samples->frames = decoded ? static_cast<int>(decoded.Value().size() / AudioMixer::Channels) : 1;
    }
    return _samples->frames;
}

float AudioClip::length() const { return static_cast<float>(samples()) / static_cast<float>(AudioMixer::SampleRate); }

int AudioClip::frequency() const { return AudioMixer::SampleRate; }

int AudioClip::channels() const { return AudioMixer::Channels; }

}  // namespace Engine
