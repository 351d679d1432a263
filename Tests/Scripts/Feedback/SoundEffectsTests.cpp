// The sound-effect player: the static entry point, its switch, the library and its clips.
#include <gtest/gtest.h>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/IO/FileIO.h"
#include "Scripts/Feedback/AudioService.h"
#include "Tests/Scripts/Feedback/FeedbackFixture.h"

namespace Orvanta::Feedback::Testing {
namespace {

// An empty subclass is enough to give these tests their own suite name while they share the set-up
// and helpers of FeedbackTest.
class SoundEffectsTest : public FeedbackTest {};

// Covers two ways of having no service: none was created yet, and the one that existed was
// destroyed. Play has to return without starting a voice in both, so callers need no check of
// their own before asking for a sound.
TEST_F(SoundEffectsTest, PlayWithoutAServiceDoesNothing) {
    Engine::HeadlessRunner runner(0.25f);
    AudioService::Play(SfxId::Alert);
    EXPECT_EQ(VoicesStarted(), 0);

    auto& service = Engine::GameObject::Create("Audio").AddComponent<AudioService>();
    Engine::Destroy(&service);
    // A frame runs between the Destroy and the checks, so they describe what later frames see and
    // not the moment right after the call.
    runner.Step();
    EXPECT_EQ(AudioService::Instance(), nullptr);
    AudioService::Play(SfxId::Alert);
    EXPECT_EQ(VoicesStarted(), 0) << "after the service is gone";
}

TEST_F(SoundEffectsTest, AnEffectPlaysItsClipOnceAtTheServiceVolumeOnATwoDimensionalSource) {
    Engine::HeadlessRunner runner(0.25f);
    auto& service = Engine::GameObject::Create("Audio").AddComponent<AudioService>();
    // An assertion that stops the test, because the next two lines dereference the source.
    ASSERT_NE(service.Source(), nullptr) << "a source is added when the object has none";
    EXPECT_FALSE(service.Source()->playOnAwake);
    EXPECT_EQ(service.Source()->spatialBlend, 0.0f);
    // Replaces the library the service loaded for itself, so that the mixed sample can be
    // predicted from the ids played.
    service.library = MarkedLibrary();

    AudioService::Play(SfxId::VaultCoins);
    EXPECT_EQ(VoicesStarted(), 1);
    // The voice count alone would accept the wrong clip or volume; comparing the mixed sample with
    // the one computed for VaultCoins checks both.
    EXPECT_EQ(MixOneFrame(), MarkedSample({SfxId::VaultCoins}));
}

TEST_F(SoundEffectsTest, TwoEffectsInTheSameFrameBothSound) {
    Engine::HeadlessRunner runner(0.25f);
    auto& service = Engine::GameObject::Create("Audio").AddComponent<AudioService>();
    service.library = MarkedLibrary();
    AudioService::Play(SfxId::VaultOpen);
    AudioService::Play(SfxId::Alert);
    // The repeated Alert is deliberate: the same effect twice in one frame must give two voices,
    // so the expected mix contains Alert twice.
    AudioService::Play(SfxId::Alert);
    EXPECT_EQ(VoicesStarted(), 3) << "nothing is queued, stopped or limited";
    EXPECT_EQ(MixOneFrame(), MarkedSample({SfxId::VaultOpen, SfxId::Alert, SfxId::Alert}));
}

// Pins the rule that exactly 1 means on. A stored 2 or -1 reads as off, so the check is not a test
// for non-zero, and a missing key reads as on.
TEST_F(SoundEffectsTest, TheSwitchReadsTheStoredIntegerUntilAValueIsWritten) {
    struct Case {
        const char* stored;  // nullptr: nothing stored
        int value;
        bool enabled;
    };
    const Case cases[] = {{nullptr, 0, true}, {"1", 1, true}, {"0", 0, false}, {"2", 2, false}, {"-1", -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "nothing");
        // Both kinds of state are cleared for each row: what the service holds in static members,
        // and the stored preferences, which must be empty for the nullptr row.
        AudioService::ResetForTests();
        Engine::PlayerPrefs::DeleteAll();
        if (c.stored) Engine::PlayerPrefs::SetInt(AudioService::PrefKey, c.value);
        EXPECT_EQ(AudioService::SfxEnabled(), c.enabled);
        // The key changes behind the service's back. For the stored values 0, 2 and -1 the answer
        // has to turn from false to true, which fails if the first read was kept. The row with
        // nothing stored passes through the second operand.
        if (c.stored) Engine::PlayerPrefs::SetInt(AudioService::PrefKey, 1);
        EXPECT_TRUE(AudioService::SfxEnabled() || !c.stored) << "the value read is not cached";
    }

    // Writing through the service changes the rule: from here its own value wins, so the 1 put
    // directly into the preferences has no effect on SfxEnabled.
    AudioService::SetSfxEnabled(false);
    Engine::PlayerPrefs::SetInt(AudioService::PrefKey, 1);
    EXPECT_FALSE(AudioService::SfxEnabled()) << "a written value is cached";
    AudioService::SetSfxEnabled(true);
    Engine::PlayerPrefs::Reload();
    // The default of -5 can't be confused with either written value, so a key that was not saved
    // would show up as -5 after the reload.
    EXPECT_EQ(Engine::PlayerPrefs::GetInt(AudioService::PrefKey, -5), 1) << "written and saved at once";
    AudioService::SetSfxEnabled(false);
    Engine::PlayerPrefs::Reload();
    EXPECT_EQ(Engine::PlayerPrefs::GetInt(AudioService::PrefKey, -5), 0);
}

TEST_F(SoundEffectsTest, SwitchedOffNoLibraryOrNoClipIsSilentAndLogsNothing) {
    Engine::HeadlessRunner runner(0.25f);
    // The capture starts before the service exists, so the final check for an empty log covers its
    // creation and every refused Play below.
    Engine::LogCapture log;
    auto& service = Engine::GameObject::Create("Audio").AddComponent<AudioService>();
    // Works on a copy of the marked library, so that removing the Alert clip changes nothing in
    // the original.
    auto partial = std::make_shared<SfxLibrary>(*MarkedLibrary());
    partial->alert.reset();
    service.library = partial;

    AudioService::Play(SfxId::Alert);  // an empty clip
    // Ids outside the table must be looked up without reading past it. 7 and -1 try both ends.
    AudioService::Play(static_cast<SfxId>(7));
    AudioService::Play(static_cast<SfxId>(-1));
    EXPECT_EQ(VoicesStarted(), 0);

    Engine::PlayerPrefs::SetInt(AudioService::PrefKey, 2);
    // EndScreen still has its clip in the partial library, so the silence here can come only from
    // the switch.
    AudioService::Play(SfxId::EndScreen);
    EXPECT_EQ(VoicesStarted(), 0) << "a stored 2 counts as off";
    // Switched on again, otherwise the check without a library would pass because of the switch.
    Engine::PlayerPrefs::SetInt(AudioService::PrefKey, 1);

    service.library.reset();
    AudioService::Play(SfxId::EndScreen);
    EXPECT_EQ(VoicesStarted(), 0) << "no library";
    EXPECT_TRUE(log.Lines().empty()) << log.Joined();
}

TEST_F(SoundEffectsTest, TheLibraryGivesEachIdItsClipAndNothingOutsideTheTable) {
    const auto library = MarkedLibrary();
    for (int id = 0; id < SfxIdCount; ++id) {
        const Engine::AudioClip* clip = library->Get(static_cast<SfxId>(id));
        ASSERT_NE(clip, nullptr);
        // The marked clips carry the name of their id, so a table with two entries swapped fails
        // here although no clip is missing.
        EXPECT_EQ(clip->name(), ToString(static_cast<SfxId>(id)));
    }
    // SfxIdCount is the first value past the table, where an off-by-one in the range check would
    // show.
    EXPECT_EQ(library->Get(static_cast<SfxId>(SfxIdCount)), nullptr);
    EXPECT_EQ(SfxLibrary{}.Get(SfxId::Alert), nullptr) << "an empty library";
}

// One asset holds several kinds of unusable entry: null, an empty string, a number, a path without
// a clip, and two keys left out. None of them may stop the library from loading or take the usable
// StartCountdown clip with it.
TEST_F(SoundEffectsTest, ALibraryAssetWithEmptyAndMissingClipsLoadsWhatIsThere) {
    Tests::TempFolder assets;
    Engine::Paths::SetAssetsPath(assets.Path());
    std::filesystem::create_directories(assets.Path() / "Resources");
    ASSERT_TRUE(Engine::FileIO::WriteAllText(assets.Path() / "Resources/SfxLibrary.json",
                                             R"({"startCountdown": "Sfx/StartCountdown", "vaultOpen": null,
                                                 "alert": "", "endScreen": "Sfx/NoSuchClip", "buttonPress": 3})"));
    Engine::LogCapture log;
    const SfxLibrary* library = Engine::Resources::Load<SfxLibrary>("SfxLibrary");
    ASSERT_NE(library, nullptr);
    EXPECT_NE(library->Get(SfxId::StartCountdown), nullptr) << "from the built sound effects";
    for (SfxId empty : {SfxId::VaultOpen, SfxId::VaultCoins, SfxId::Alert, SfxId::EndScreen, SfxId::SkillTreeUnlock,
                        SfxId::ButtonPress})
        EXPECT_EQ(library->Get(empty), nullptr) << ToString(empty);
    // Just the path that names a clip which can't be found is worth a warning. Entries that are
    // null, empty, absent or of the wrong type stay silent, hence a count of one for six empty
    // ids.
    EXPECT_EQ(log.Count(Engine::LogType::Warning), 1) << log.Joined();
    EXPECT_TRUE(log.Contains("[SfxLibrary] Clip 'Sfx/NoSuchClip' for endScreen not found in Resources"))
        << log.Joined();
}

// No library is assigned here, so the service must have one as soon as AddComponent returns.
TEST_F(SoundEffectsTest, TheServiceLoadsTheShippedLibraryWithAllSevenClips) {
    Engine::HeadlessRunner runner(0.25f);
    auto& service = Engine::GameObject::Create("Audio").AddComponent<AudioService>();
    ASSERT_NE(service.library, nullptr);
    for (int id = 0; id < SfxIdCount; ++id)
        EXPECT_NE(service.library->Get(static_cast<SfxId>(id)), nullptr) << ToString(static_cast<SfxId>(id));
    AudioService::Play(SfxId::EndScreen);
    std::vector<int16_t> block(2 * 48000);
    output->Mixer().Mix(block);
    int16_t peak = 0;
    for (int16_t s : block) peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(s)));
    // The bound is 0.68 of the 16-bit maximum, about 22282. A clip that is present but nearly
    // silent, or played too quietly, stays below it.
    EXPECT_GT(peak, 0.85f * 0.8f * 32767.0f) << "the end-screen sting sounds at the service volume";
}

TEST_F(SoundEffectsTest, ASecondServiceRemovesOnlyItsOwnComponent) {
    Engine::HeadlessRunner runner(0.25f);
    auto& first = Engine::GameObject::Create("Audio").AddComponent<AudioService>();
    Engine::GameObject& otherObject = Engine::GameObject::Create("Other");
    otherObject.AddComponent<AudioService>();
    // Taken before the frame runs, so that it can tell afterwards whether the object outlived the
    // removal of its component.
    const Engine::Ref<Engine::GameObject> other(&otherObject);
    runner.Step();
    EXPECT_EQ(AudioService::Instance(), &first);
    ASSERT_TRUE(other) << "its object stays";
    EXPECT_EQ(other->GetComponent<AudioService>(), nullptr);
    first.library = MarkedLibrary();
    AudioService::Play(SfxId::ButtonPress);
    // One voice and not two: the rejected service takes no part in playing.
    EXPECT_EQ(VoicesStarted(), 1);
}

}  // namespace
}  // namespace Orvanta::Feedback::Testing
