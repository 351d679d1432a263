// Fuzzes the WAV decoder: any bytes as a sound effect among the resources, decoded to the
// mixer's format as the sound library loads it.
//
// Checked beyond "no crash": a clip is only made from samples the file holds (its decoded size is
// a bounded multiple of the file's) and is whole stereo frames.

#include <cstdint>
#include <string_view>

#include "Engine/Audio/AudioClip.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::Log::SetPrintEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto clip = Engine::AudioClip::FromWavBytes("fuzz", bytes);
    if (!clip) {
        ORVANTA_FUZZ_CHECK(!clip.Error().empty());
        return 0;
    }
    const auto& samples = *clip.Value().Data();
    ORVANTA_FUZZ_CHECK(!samples.empty() && samples.size() % 2 == 0);
    // 8-bit mono at 8 kHz to float stereo at 48 kHz is the largest growth: 4 × 2 × 6 = 48.
    ORVANTA_FUZZ_CHECK(samples.size() * sizeof(float) <= 64 * size + 4096);
    return 0;
}
