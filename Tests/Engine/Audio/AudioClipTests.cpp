/*
 * Checks how WAV bytes become clips: converted to stereo at the mixer's rate, refused with an
 * error when damaged, and found by asset name. The test files are built in memory by Wav, and
 * several tests then patch bytes at fixed places in its 44-byte header, so its layout must not
 * shift. The AudioOutput that is current when a clip is made decides whether it is decoded at once
 * or later, so tests switch outputs between otherwise equal calls. That output, the asset paths
 * and the loaded resources belong to the whole process, which is why the fixture resets them
 * before and after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioMixer.h"
#include "Engine/Audio/AudioOutput.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/ResetForTests.h"
#include "Engine/IO/FileIO.h"
#include "Engine/IO/Paths.h"
#include "Engine/IO/Resources.h"
#include "Tests/Support/TempFolder.h"

namespace {

using Engine::AudioClip;
using Engine::Resources;

// A WAV file of 16-bit PCM samples.
std::string Wav(const std::vector<int16_t>& samples, int channels, int rate) {
    // Writes the low byte first, as WAV wants: 0x1234 in two bytes becomes 34 12, and a sample of
    // -2, cast to 0xFFFE, becomes FE FF.
    auto put = [](std::string& out, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xffu));
    };
    std::string data;
    for (int16_t s : samples) put(data, static_cast<uint16_t>(s), 2);
    std::string file = "RIFF";
    // The size counts what follows this field: 36 bytes of header and the samples. Three mono
    // samples give 36 + 6 = 42 in a file of 50 bytes. The fields that tests patch lie at offset 16
    // (size of the format chunk), 34 (bits a sample) and 40 (bytes of samples).
    put(file, static_cast<uint32_t>(36 + data.size()), 4);
    file += "WAVEfmt ";
    put(file, 16, 4);
    put(file, 1, 2);
    put(file, static_cast<uint32_t>(channels), 2);
    put(file, static_cast<uint32_t>(rate), 4);
    put(file, static_cast<uint32_t>(rate * channels * 2), 4);
    put(file, static_cast<uint32_t>(channels * 2), 2);
    put(file, 16, 2);
    file += "data";
    put(file, static_cast<uint32_t>(data.size()), 4);
    return file + data;
}

class AudioClipTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::ResetForTests();
        // Leaves a lookup by name with only the files a test writes itself, unless the test names
        // a built folder.
        Engine::Paths::SetBuiltAssetsPath({});
    }
    void TearDown() override {
        Engine::ResetForTests();
        Engine::Paths::SetBuiltAssetsPath({});  // an application setting, which the reset keeps
    }
};

// While the game runs silent a clip keeps its file's bytes and decodes them when first played;
// with an output it decodes at once. Both give the same samples, shared by the clip's copies.
TEST_F(AudioClipTest, AClipMadeWhileSilentDecodesWhenFirstPlayedToTheSameSamples) {
    // 2205 stereo frames at 44.1 kHz, a twentieth of a second. The rate differs from the mixer's,
    // so the comparison also covers resampling, to about 2400 frames.
    std::vector<int16_t> wave(2 * 2205);
    for (size_t i = 0; i < wave.size(); ++i)
        wave[i] = static_cast<int16_t>(9000 * std::sin(0.05 * static_cast<double>(i)));
    const std::string file = Wav(wave, 2, 44100);
    auto silent = AudioClip::FromWavBytes("silent", file);
    ASSERT_TRUE(silent) << silent.Error();
    // Copied before anything is decoded. The pointer comparison below then shows that samples
    // decoded through the original reach this copy too, without a second decoding.
    const AudioClip copy = silent.Value();
    Engine::AudioOutput::SetCurrent(std::make_unique<Engine::AudioOutput>(Engine::AudioOutput::Kind::Pulled));
    auto heard = AudioClip::FromWavBytes("heard", file);
    ASSERT_TRUE(heard) << heard.Error();
    // The count is asked for before Data is first called on the silent clip, so it has to come out
    // right without the samples having been fetched.
    EXPECT_EQ(silent.Value().samples(), heard.Value().samples());
    EXPECT_EQ(*silent.Value().Data(), *heard.Value().Data());
    EXPECT_EQ(copy.Data().get(), silent.Value().Data().get());
    EXPECT_EQ(silent.Value().Data()->size(), static_cast<size_t>(silent.Value().samples()) * 2);
}

TEST_F(AudioClipTest, AMonoWavBecomesStereoAtTheMixerRate) {
    // 16384 of 32768 is exactly 0.5, and 480 samples at 48 kHz last 0.01 s, so both can be
    // compared closely.
    const std::vector<int16_t> mono(480, 16384);
    auto clip = AudioClip::FromWavBytes("half", Wav(mono, 1, 48000));
    ASSERT_TRUE(clip) << clip.Error();
    EXPECT_EQ(clip.Value().samples(), 480);
    EXPECT_EQ(clip.Value().channels(), 2);
    EXPECT_FLOAT_EQ(clip.Value().length(), 0.01f);
    const auto& data = *clip.Value().Data();
    EXPECT_FLOAT_EQ(data[0], 0.5f);
    EXPECT_FLOAT_EQ(data[1], 0.5f) << "the one channel plays on both sides";

    // 2400 frames at 24 kHz last 0.1 s and become about 4800 at 48 kHz. The tolerance of 0.002 s
    // leaves the resampler some 96 frames at the edges.
    auto resampled = AudioClip::FromWavBytes("slow", Wav(std::vector<int16_t>(2 * 2400, 0), 2, 24000));
    ASSERT_TRUE(resampled) << resampled.Error();
    EXPECT_NEAR(resampled.Value().length(), 0.1f, 0.002f) << "a 24 kHz clip keeps its length at 48 kHz";
}

TEST_F(AudioClipTest, DamagedDataIsAnErrorNotAClip) {
    // The length of 16 is given because the text holds zero bytes, at the first of which a plain
    // string would stop. Cutting the third file at 30 bytes ends it inside the format chunk,
    // before any samples.
    for (const std::string& bytes :
         {std::string(), std::string("RIFF\x10\0\0\0WAVEjunk", 16), Wav({1, 2, 3}, 1, 48000).substr(0, 30)}) {
        auto clip = AudioClip::FromWavBytes("bad", bytes);
        EXPECT_FALSE(clip);
        EXPECT_FALSE(clip.Error().empty());
    }
}

// A silent clip is checked, not converted, when it is made: it takes or refuses a file, with the
// same error, as a clip made with an output does, and counts the same samples.
TEST_F(AudioClipTest, ASilentClipTakesAndRefusesWhatADecodedOneDoes) {
    std::string eightBitMono = Wav({0}, 1, 48000);
    eightBitMono[34] = 8;  // 8 bits a sample: the two bytes are two samples
    std::string oneByte = Wav({0}, 1, 48000);
    // The case below also drops the file's last byte, so header and file agree on one byte and the
    // refusal is about the half sample, not about a false size.
    oneByte[40] = 1;  // one byte of a 16-bit sample: no whole one
    // The cases sit where a count worked out from the header could differ from a real conversion:
    // one frame at 192 kHz is a quarter of a frame at 48 kHz, and 15 frames at 8 kHz come to about
    // 90.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", std::string()},
        {"no WAVE", std::string("RIFF\x10\0\0\0WAVEjunk", 16)},
        {"cut in its header", Wav({1, 2, 3}, 1, 48000).substr(0, 30)},
        {"one byte of a 16-bit sample", oneByte.substr(0, oneByte.size() - 1)},
        {"one 16-bit sample", Wav({100}, 1, 48000)},
        {"one sample at four times the mixer's rate", Wav({100}, 1, 192000)},
        {"two 8-bit samples", eightBitMono},
        {"a short clip to resample", Wav(std::vector<int16_t>(30, 7), 2, 8000)},
        {"a long clip to resample", Wav(std::vector<int16_t>(2 * 4410, 7), 2, 44100)},
        {"a long clip at the mixer's rate", Wav(std::vector<int16_t>(5000, 7), 1, 48000)},
    };
    for (const auto& c : cases) {
        // Must be set before the clip is made, as must the other output before its twin: the
        // choice between checking and decoding falls at that moment.
        Engine::AudioOutput::SetCurrent(std::make_unique<Engine::AudioOutput>(Engine::AudioOutput::Kind::Silent));
        auto silent = AudioClip::FromWavBytes("silent", c.bytes);
        Engine::AudioOutput::SetCurrent(std::make_unique<Engine::AudioOutput>(Engine::AudioOutput::Kind::Pulled));
        auto heard = AudioClip::FromWavBytes("heard", c.bytes);
        ASSERT_EQ(static_cast<bool>(silent), static_cast<bool>(heard)) << c.what << ": " << heard.Error();
        EXPECT_EQ(silent.Error(), heard.Error()) << c.what;
        // Both were refused, with equal errors, so there are no clips to compare.
        if (!heard) continue;
        EXPECT_EQ(silent.Value().samples(), heard.Value().samples()) << c.what;
        EXPECT_EQ(*silent.Value().Data(), *heard.Value().Data()) << c.what;
        EXPECT_EQ(silent.Value().Data()->size(), static_cast<size_t>(silent.Value().samples()) * 2) << c.what;
    }
}

// A header that claims more than the file holds (4 GB of samples in a file of 60 bytes) or no
// samples at all is refused from the header, with one line, before the decoder asks for memory.
TEST_F(AudioClipTest, AWavWhoseHeaderLiesAboutItsSizeIsRefusedWithOneLine) {
    const std::string sound = Wav({1, 2, 3, 4, 5, 6, 7, 8}, 1, 48000);
    // Works on a copy and overwrites four bytes, low byte first, so the sound itself stays whole
    // for the check after the loop.
    auto withSize = [&](std::size_t at, std::uint32_t size) {
        std::string bytes = sound;
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((size >> (8 * i)) & 0xFF);
        return bytes;
    };
    // The sound has eight 16-bit samples, so 16 bytes are held and a claim of 17 is the smallest
    // lie. In the last case the size is true but the rate is not usable: 8 samples at 70 Hz would
    // grow to about 5486 stereo frames of floats, some 44 KB.
    const struct {
        std::string bytes;
        const char* why;
    } cases[] = {
        {withSize(40, 0xFFFFFFF0u), "claims 4294967280 bytes of samples, the file holds 16"},
        {withSize(40, 0), "holds no samples"},
        {withSize(16, 0x7FFFFFFFu), "chunk 'fmt ' claims 2147483647 bytes"},
        {withSize(40, 17), "claims 17 bytes of samples, the file holds 16"},
        {Wav(std::vector<int16_t>(8, 1), 1, 70), "sample rate of 70 Hz is outside 8000"},  // 16 bytes to 44 KB
    };
    Tests::TempFolder assets;
    Engine::Paths::SetAssetsPath(assets.Path());
    std::filesystem::create_directories(assets.Path() / "Resources/Sfx");
    for (const auto& c : cases) {
        auto clip = AudioClip::FromWavBytes("lying", c.bytes);
        ASSERT_FALSE(clip) << c.why;
        EXPECT_NE(clip.Error().find(c.why), std::string::npos) << clip.Error();

        ASSERT_TRUE(Engine::FileIO::WriteAllText(assets.Path() / "Resources/Sfx/Lying.wav", c.bytes));
        // Every case uses the same asset name, so what an earlier load left behind is dropped
        // first. The assets path is then set again, and the log capture opens last, so that the
        // single line counted is the load's own.
        Engine::ResetForTests();
        Engine::Paths::SetAssetsPath(assets.Path());
        Engine::LogCapture log;
        EXPECT_EQ(Resources::Load<AudioClip>("Sfx/Lying"), nullptr);
        EXPECT_EQ(log.Lines().size(), 1u) << log.Joined();
        EXPECT_TRUE(log.Contains(c.why)) << log.Joined();
    }
    EXPECT_TRUE(AudioClip::FromWavBytes("sound", sound)) << "the honest file plays";
}

TEST_F(AudioClipTest, ClipsLoadByNameFromTheAssetsFirstThenTheBuiltAssets) {
    Tests::TempFolder assets;
    Tests::TempFolder built;
    Engine::Paths::SetAssetsPath(assets.Path());
    Engine::Paths::SetBuiltAssetsPath(built.Path());
    std::filesystem::create_directories(assets.Path() / "Resources/Sfx");
    std::filesystem::create_directories(built.Path() / "Resources/Sfx");
    // The two files of one name differ in length, two samples against three, so the count tells
    // which folder the clip came from.
    ASSERT_TRUE(Engine::FileIO::WriteAllText(assets.Path() / "Resources/Sfx/Both.wav", Wav({100, 100}, 1, 48000)));
    ASSERT_TRUE(Engine::FileIO::WriteAllText(built.Path() / "Resources/Sfx/Both.wav", Wav({1, 1, 1}, 1, 48000)));
    ASSERT_TRUE(Engine::FileIO::WriteAllText(built.Path() / "Resources/Sfx/Built.wav", Wav({7}, 1, 48000)));
    ASSERT_TRUE(Engine::FileIO::WriteAllText(assets.Path() / "Resources/Sfx/Broken.wav", "not a wav"));

    const AudioClip* both = Resources::Load<AudioClip>("Sfx/Both");
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->samples(), 2) << "the assets folder wins";
    EXPECT_EQ(Resources::Load<AudioClip>("Sfx/Both"), both) << "cached";
    ASSERT_NE(Resources::Load<AudioClip>("Sfx/Built"), nullptr);
    EXPECT_EQ(Resources::Load<AudioClip>("Sfx/Missing"), nullptr);

    Engine::LogCapture log;
    EXPECT_EQ(Resources::Load<AudioClip>("Sfx/Broken"), nullptr);
    EXPECT_TRUE(log.Contains("[Resources] Cannot load asset 'Sfx/Broken'")) << log.Joined();
    // A name that climbs out of the resources folder is turned down as a name, with its own
    // message, rather than looked up and reported as missing.
    EXPECT_EQ(Resources::Load<AudioClip>("../Sfx/Both"), nullptr);
    EXPECT_TRUE(log.Contains("[Resources] Refused asset name '../Sfx/Both'")) << log.Joined();
}

// The shipped effects, as the build synthesised them.
TEST_F(AudioClipTest, EverySoundEffectIsShortNormalisedAndUnclipped) {
    Engine::Paths::SetBuiltAssetsPath(ORVANTA_BUILT_ASSETS_DIR);
    for (const char* name :
         {"StartCountdown", "VaultOpen", "VaultCoins", "Alert", "EndScreen", "SkillTreeUnlock", "ButtonPress"}) {
        SCOPED_TRACE(name);
        const AudioClip* clip = Resources::Load<AudioClip>(std::string("Sfx/") + name);
        ASSERT_NE(clip, nullptr);
        EXPECT_GT(clip->length(), 0.05f);
        EXPECT_LT(clip->length(), 2.0f);
        float peak = 0.0f;
        int fullScale = 0;
        for (float s : *clip->Data()) {
            peak = std::max(peak, std::abs(s));
            if (std::abs(s) >= 0.999f) ++fullScale;
        }
        // -1 dBFS is 10 to the power of -1/20, about 0.891 of full scale. Peaks are taken over
        // both channels, as the samples are interleaved.
        EXPECT_NEAR(peak, 0.891f, 0.005f) << "normalised to -1 dBFS";
        EXPECT_EQ(fullScale, 0) << "never clipped";
        EXPECT_LT(std::abs(clip->Data()->front()), 0.01f) << "starts without a click";
        EXPECT_LT(std::abs(clip->Data()->back()), 0.01f) << "ends without a click";
    }
}

}  // namespace
