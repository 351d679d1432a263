#pragma once
// The feedback tests' world: a temporary data folder for the settings, the shipped assets and
// the built sound effects, a pulled audio output whose mixed samples the test reads, a
// recording Android bridge on a phone (mobile platform, API level 33), and fresh switches.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioOutput.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/ResetForTests.h"
#include "Engine/Core/Time.h"
#include "Engine/Device/AndroidBridge.h"
#include "Engine/Device/Application.h"
#include "Engine/IO/Paths.h"
#include "Engine/IO/PlayerPrefs.h"
#include "Engine/IO/Resources.h"
#include "Scripts/Feedback/AudioService.h"
#include "Scripts/Feedback/HapticService.h"
#include "Scripts/Feedback/SfxLibrary.h"
#include "Tests/Support/Doubles/RecordingAndroidBridge.h"
#include "Tests/Support/TempFolder.h"

namespace Orvanta::Feedback::Testing {

class FeedbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::ResetForTests();
        Engine::Paths::SetPersistentDataPath(_data.Path());
        Engine::Paths::SetAssetsPath(ORVANTA_ASSETS_DIR);
        Engine::Paths::SetBuiltAssetsPath(ORVANTA_BUILT_ASSETS_DIR);
        auto pulled = std::make_unique<Engine::AudioOutput>(Engine::AudioOutput::Kind::Pulled);
        output = pulled.get();
        Engine::AudioOutput::SetCurrent(std::move(pulled));
        auto recording = std::make_unique<Tests::RecordingAndroidBridge>();
        bridge = recording.get();
        Engine::AndroidBridge::SetCurrent(std::move(recording));
        Engine::Application::SetEmulateMobile(true);
        AudioService::ResetForTests();
        HapticService::ResetForTests();
    }
    void TearDown() override {
        Engine::ResetForTests();
        Engine::Paths::SetBuiltAssetsPath({});  // an application setting, which the reset keeps
        AudioService::ResetForTests();
        HapticService::ResetForTests();
    }

    // The first mixed frame's left sample, and the mixer's count of started voices.
    int16_t MixOneFrame() {
        std::vector<int16_t> frame(2);
        output->Mixer().Mix(frame);
        return frame[0];
    }
    int64_t VoicesStarted() const { return output->Mixer().VoicesStarted(); }

    // A library whose clip for each effect is a constant level unique to it: (id + 1) / 64, so
    // the mixed sample says which effects played.
    static std::shared_ptr<const SfxLibrary> MarkedLibrary() {
        auto clip = [](SfxId id) {
            const float level = static_cast<float>(static_cast<int>(id) + 1) / 64.0f;
            return Engine::AudioClip::FromSamples(ToString(id), std::vector<float>(2 * 8, level));
        };
        auto library = std::make_shared<SfxLibrary>();
        library->startCountdown = clip(SfxId::StartCountdown);
        library->vaultOpen = clip(SfxId::VaultOpen);
        library->vaultCoins = clip(SfxId::VaultCoins);
        library->alert = clip(SfxId::Alert);
        library->endScreen = clip(SfxId::EndScreen);
        library->skillTreeUnlock = clip(SfxId::SkillTreeUnlock);
        library->buttonPress = clip(SfxId::ButtonPress);
        return library;
    }
    // The sample the marked library's effects give together at the service's volume.
    static int16_t MarkedSample(std::initializer_list<SfxId> ids, float volume = 0.85f) {
        float sum = 0.0f;
        for (SfxId id : ids) sum += static_cast<float>(static_cast<int>(id) + 1) / 64.0f * volume;
        return static_cast<int16_t>(std::lrint(sum * 32767.0f));
    }

    // The patterns played, as their waveform timings (API level 33), in order.
    std::vector<std::vector<int64_t>> PlayedWaveforms() const {
        std::vector<std::vector<int64_t>> played;
        for (const auto& call : bridge->Calls())
            if (call.kind == Tests::RecordingAndroidBridge::CallKind::VibrateEffect) played.push_back(call.timingsMs);
        return played;
    }
    static std::vector<int64_t> Timings(HapticPattern pattern) {
        return HapticService::GetAndroidWave(pattern).timings;
    }

    Engine::AudioOutput* output = nullptr;
    Tests::RecordingAndroidBridge* bridge = nullptr;

private:
    Tests::TempFolder _data;
};

}  // namespace Orvanta::Feedback::Testing
