/*
 * Checks the path from a one-shot to 16-bit samples: a source or an output starts a voice in the
 * mixer, and each Mix call adds up the voices, clamps the sum and moves them on. Most tests use a
 * pulled output or a bare mixer, so the test decides when frames are consumed and can compare
 * exact values. The last two open an output through SDL, steered by environment variables. Voices
 * stay in a mixer between Mix calls, so the order and size of the rendered blocks matter.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioMixer.h"
#include "Engine/Audio/AudioOutput.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/ResetForTests.h"
#include "Tests/Support/TempFolder.h"

namespace {

using Engine::AudioClip;
using Engine::AudioMixer;
using Engine::AudioOutput;

// A stereo clip of `frames` frames, every sample `level`.
AudioClip Constant(float level, int frames) {
    // Samples are interleaved left and right, so 4 frames need 8 values.
    return AudioClip::FromSamples("constant", std::vector<float>(static_cast<size_t>(frames) * 2, level));
}

// Renders one block and moves the mixer's voices on by that many frames, so calling it twice gives
// consecutive stretches of sound. 256 frames return 512 samples, and frame n starts at index 2 *
// n.
std::vector<int16_t> Render(AudioMixer& mixer, int frames) {
    std::vector<int16_t> out(static_cast<size_t>(frames) * AudioMixer::Channels);
    mixer.Mix(out);
    return out;
}

class AudioMixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::ResetForTests();
        auto pulled = std::make_unique<AudioOutput>(AudioOutput::Kind::Pulled);
        // Kept as a plain pointer while ownership passes to AudioOutput. It is good only until
        // another output is installed or the platform is reset.
        output = pulled.get();
        AudioOutput::SetCurrent(std::move(pulled));
    }
    void TearDown() override { Engine::ResetForTests(); }

    AudioOutput* output = nullptr;
};

TEST_F(AudioMixerTest, OverlappingOneShotsSumOnTheSampleBuffer) {
    // Mixed alone, then together: together is the sum of the two alone, sample for sample
    // (to within the rounding of each to 16 bits).
    const AudioClip a = AudioClip::FromSamples("ramp", [] {
        std::vector<float> samples(2 * 256);
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.2f * std::sin(0.05f * static_cast<float>(i));
        return samples;
    }());
    const AudioClip b = Constant(0.125f, 128);  // ends half-way through the block

    AudioMixer alone;
    alone.Play(a.Data(), 1.0f);
    const std::vector<int16_t> onlyA = Render(alone, 256);
    // The same mixer can be used again: the first clip is 256 frames long and ended with the block
    // before, so this block holds only the second.
    alone.Play(b.Data(), 1.0f);
    const std::vector<int16_t> onlyB = Render(alone, 256);

    AudioMixer both;
    both.Play(a.Data(), 1.0f);
    both.Play(b.Data(), 1.0f);
    const std::vector<int16_t> mixed = Render(both, 256);
    // The sum of two rounded values can differ by one from the rounded sum, hence the tolerance of
    // 1.
    for (size_t i = 0; i < mixed.size(); ++i) ASSERT_NEAR(mixed[i], onlyA[i] + onlyB[i], 1) << "sample " << i;
    // Frame 200 lies past the 128 frames of the short clip, so there is no sum to round and the
    // match must be exact.
    EXPECT_EQ(mixed[2 * 200], onlyA[2 * 200]) << "after the short clip ended only the long one sounds";
    EXPECT_EQ(both.ActiveVoices(), 0) << "both ended within the block";
}

TEST_F(AudioMixerTest, TheSourceVolumeAndTheVolumeScaleMultiply) {
    struct Case {
        float sourceVolume;
        float volumeScale;
        int16_t expected;  // of a clip at 0.5
    };
    const Case cases[] = {
        {1.0f, 1.0f, 16384},                                      // lrint(0.5 * 32767)
        {1.0f, 0.5f, 8192},                                       // lrint(0.25 * 32767)
        {0.85f, 1.0f, 13926},                                     // lrint(0.425 * 32767)
        {0.5f, 0.5f, 4096},   {1.0f, 0.0f, 0}, {1.0f, -1.0f, 0},  // a negative scale is silence, not an inverted wave
    };
    Engine::HeadlessRunner runner(0.25f);
    auto& source = Engine::GameObject::Create("Speaker").AddComponent<Engine::AudioSource>();
    // Each clip is as long as the block rendered, 4 frames, so it is used up before the next case
    // starts. Index 0 is the first left sample and index 7 the last right one.
    for (const Case& c : cases) {
        source.volume = c.sourceVolume;
        source.PlayOneShot(Constant(0.5f, 4), c.volumeScale);
        const std::vector<int16_t> out = Render(output->Mixer(), 4);
        EXPECT_EQ(out[0], c.expected) << "volume " << c.sourceVolume << " x scale " << c.volumeScale;
        EXPECT_EQ(out[7], c.expected);
    }
}

TEST_F(AudioMixerTest, NoOneShotIsDroppedHoweverManyOverlap) {
    Engine::HeadlessRunner runner(0.25f);
    auto& source = Engine::GameObject::Create("Speaker").AddComponent<Engine::AudioSource>();
    // Quiet enough that 64 copies stay far below the clamp: 64 * 0.001 * 32767 rounds to 2097. A
    // voice that was dropped would lower the sum by about 33.
    const AudioClip clip = Constant(0.001f, 1000);
    for (int i = 0; i < 64; ++i) source.PlayOneShot(clip);
    EXPECT_EQ(output->Mixer().VoicesStarted(), 64);
    EXPECT_EQ(output->Mixer().ActiveVoices(), 64);
    const std::vector<int16_t> out = Render(output->Mixer(), 10);
    EXPECT_EQ(out[0], static_cast<int16_t>(std::lrint(64 * 0.001f * 32767.0f))) << "all 64 sound at once";
}

TEST_F(AudioMixerTest, APileUpSaturatesInsteadOfWrapping) {
    AudioMixer mixer;
    // The clip is a temporary that is gone after the statement, so the voice depends on what
    // Data() returns to keep the samples alive.
    for (int i = 0; i < 3; ++i) mixer.Play(Constant(0.6f, 4).Data(), 1.0f);
    for (int i = 0; i < 3; ++i) mixer.Play(Constant(-0.6f, 2).Data(), 1.0f);
    const std::vector<int16_t> out = Render(mixer, 4);
    // Clamping after each voice would give another result: 0.6, 1.0, 1.0, then 0.4, -0.2, -0.8.
    // Only a clamp on the finished sum gives 0.
    EXPECT_EQ(out[0], 0) << "opposite voices cancel before the clamp";
    // Index 4 is the left sample of frame 2, where the negative clips, 2 frames long, are over and
    // 3 * 0.6 = 1.8 remains.
    EXPECT_EQ(out[4], 32767) << "the positive pile-up alone clamps at full scale";
}

TEST_F(AudioMixerTest, AVoiceContinuesAcrossBlocksAndEndsWithItsSamples) {
    AudioMixer mixer;
    mixer.Play(Constant(0.25f, 300).Data(), 1.0f);
    Render(mixer, 256);
    EXPECT_EQ(mixer.ActiveVoices(), 1);
    const std::vector<int16_t> next = Render(mixer, 256);
    // The first block used 256 of the 300 frames, so 44 are left. They fill frames 0 to 43 of this
    // block, and frame 43 is number 256 + 43 = 299 of the clip.
    EXPECT_EQ(next[2 * 43], 8192) << "frame 299 of the clip";
    EXPECT_EQ(next[2 * 44], 0) << "the clip has ended";
    EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST_F(AudioMixerTest, ADisabledSourceAndASilentOutputPlayNothing) {
    Engine::HeadlessRunner runner(0.25f);
    auto& source = Engine::GameObject::Create("Speaker").AddComponent<Engine::AudioSource>();
    source.SetEnabled(false);
    source.PlayOneShot(Constant(0.5f, 4));
    EXPECT_EQ(output->Mixer().VoicesStarted(), 0);

    // With no output installed, Current() still returns one, of the silent kind. The fixture's
    // output pointer is not used from here on.
    AudioOutput::SetCurrent(nullptr);
    EXPECT_EQ(AudioOutput::Current().kind(), AudioOutput::Kind::Silent);
    source.SetEnabled(true);
    source.PlayOneShot(Constant(0.5f, 4));
    EXPECT_EQ(AudioOutput::Current().Mixer().VoicesStarted(), 0) << "nothing piles up unheard";
}

// Sets an environment variable for one test and restores it afterwards.
class ScopedEnv {
public:
    // The old value is copied before setenv, which may invalidate what getenv returned. The name
    // is kept as a pointer only, so it must outlive the object; the callers pass literals.
    ScopedEnv(const char* name, const std::string& value) : _name(name) {
        if (const char* old = getenv(name)) _old = old;
        setenv(name, value.c_str(), 1);
    }
    // A variable that was not set before is removed again and not left empty, which is why the old
    // value is optional.
    ~ScopedEnv() {
        if (_old)
            setenv(_name, _old->c_str(), 1);
        else
            unsetenv(_name);
    }

private:
    const char* _name;
    std::optional<std::string> _old;
};

TEST_F(AudioMixerTest, ADeviceThatCannotOpenLeavesTheGameSilentWithOneWarning) {
    // Names a driver SDL does not have, so opening fails in the same way on a machine with a sound
    // card and on one without.
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    Engine::LogCapture log;
    std::unique_ptr<AudioOutput> opened = AudioOutput::OpenDevice();
    EXPECT_EQ(opened->kind(), AudioOutput::Kind::Silent);
    EXPECT_EQ(log.Count(Engine::LogType::Warning), 1) << log.Joined();
    EXPECT_TRUE(log.Contains("[Audio] No audio device could be opened")) << log.Joined();
}

TEST_F(AudioMixerTest, TheDiskDriverWritesTheMixedOneShots) {
    // Declared first and so destroyed last, after the device is closed and the variables are
    // restored.
    Tests::TempFolder folder;
    const std::filesystem::path file = folder.Path() / "out.raw";
    // SDL's disk driver writes the stream to a file instead of playing it. The variables must be
    // set before the device is opened, and the short delay keeps the driver from pacing itself
    // like real hardware.
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv target("SDL_DISKAUDIOFILE", file.string());
    ScopedEnv delay("SDL_DISKAUDIODELAY", "1");
    {
        std::unique_ptr<AudioOutput> device = AudioOutput::OpenDevice();
        ASSERT_EQ(device->kind(), AudioOutput::Kind::Device);
        device->PlayOneShot(Constant(0.5f, 2000), 1.0f);
        // The device thread drains the mixer; wait (bounded) until the voice has been played.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Mixing happens on another thread, so the test can only poll. The deadline turns a device
        // that never drains into a failure at the next check instead of a hang.
        while (device->Mixer().ActiveVoices() > 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_EQ(device->Mixer().ActiveVoices(), 0) << "the device played the voice";
    }  // closing the device flushes the file
    std::ifstream in(file, std::ios::binary);
    std::vector<int16_t> samples;
    int16_t sample = 0;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof(sample))) samples.push_back(sample);
    // Only samples at the clip's level are counted, 0.5 as 16384, so silence before or after the
    // clip does not matter. 2000 frames on 2 channels make 4000.
    const auto loud = std::count(samples.begin(), samples.end(), static_cast<int16_t>(16384));
    EXPECT_EQ(loud, 2 * 2000) << "every frame of the clip reached the file, in 16-bit stereo";
}

}  // namespace
