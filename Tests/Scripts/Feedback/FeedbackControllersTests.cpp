// The controllers that turn game events into sounds and vibrations: what each event plays,
// late subscription to sources created after them, re-subscription after a disable and after a
// source is destroyed and created again, the helicopter and off-route bindings, and the
// countdown and jammer rules.
#include <gtest/gtest.h>

#include <string>

#include "Engine/Core/GameObject.h"
#include "Scripts/Core/DailyJobService.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/PolicePresenceService.h"
#include "Scripts/Core/RunStatsTracker.h"
#include "Scripts/Core/SkillTreeNodeData.h"
#include "Scripts/Core/SkillTreeService.h"
#include "Scripts/Feedback/AudioFeedbackController.h"
#include "Scripts/Feedback/HapticFeedbackController.h"
#include "Scripts/Routing/OffRouteMonitor.h"
#include "Scripts/SpecialEvents/IHelicopterSearch.h"
#include "Scripts/SpecialEvents/SpecialEventDirector.h"
#include "Tests/Scripts/Feedback/FeedbackFixture.h"
#include "Tests/Support/GameManagerTestAccess.h"

namespace Orvanta::Feedback::Testing {
namespace {

using Core::GameManager;
using Core::GameState;
using Core::PolicePresenceService;
using Intervals::IntervalIntensity;
using Intervals::IntervalSegment;

// A helicopter search whose jammer the test switches by hand.
class ScriptedHelicopter : public Engine::Component, public SpecialEvents::IHelicopterSearch {
public:
    bool jammed = false;
    bool IsAvailableForTier(Core::MissionTier) const override { return true; }
    void Activate(const IntervalSegment&) override {}
    void Tick(float) override {}
    void Cancel() override {}
    const char* CountdownLabel() const override { return nullptr; }
    float RemainingSeconds() const override { return -1.0f; }
    bool IsJammed() const override { return jammed; }
    // The event is raised on every call, even when the value stays the same, so a test can check
    // that the listener itself tells a new jam from a repeated report. The value is set first,
    // because a listener may ask IsJammed during the event.
    void SetJammed(bool value) {
        jammed = value;
        OnJammerStateChanged.Invoke();
    }
};

// The tests raise the services' public events directly, so most of them need no running game
// behind the event. Vibrations are read from the list of played waveforms and sounds from the
// mixer's output, which makes the result of a case the pattern or sample that really came out
// rather than a call that was made.
class FeedbackControllersTest : public FeedbackTest {
protected:
    // The Game scene's hub with what it adds, the marked sound library in place.
    GameManager& CreateHub() {
        GameManager& hub = Engine::GameObject::Create("GameManager").AddComponent<GameManager>();
        // The library can be set only now, because adding the GameManager is what puts the
        // AudioService on the object.
        hub.GetComponent<AudioService>()->library = MarkedLibrary();
        return hub;
    }
    // One frame: late subscriptions happen, and the real clock moves past the cooldown.
    void Frame() { runner.Step(); }
    // Runs `raise`, then a frame; returns the patterns it played.
    std::vector<std::vector<int64_t>> Vibrations(const std::function<void()>& raise) {
        // The list of waveforms grows through the whole test. Remembering its length beforehand
        // limits the result to what `raise` and the one frame after it added. That frame also
        // carries the clock past the cooldown, so consecutive calls don't silence each other.
        const size_t before = PlayedWaveforms().size();
        raise();
        Frame();
        auto all = PlayedWaveforms();
        return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
    }
    // Runs `raise`, then a frame; returns the mixed first frame of what it played (0: nothing).
    int16_t Sound(const std::function<void()>& raise) {
        // Sounds still playing from an earlier case would be added into the mixed frame and change
        // its value, so they are stopped first. The sample is taken before the game frame runs,
        // which means only a listener already subscribed when `raise` runs can be heard.
        output->Mixer().StopAll();
        raise();
        const int16_t sample = MixOneFrame();
        Frame();
        return sample;
    }
    static std::vector<std::vector<int64_t>> Just(HapticPattern pattern) { return {Timings(pattern)}; }
    static inline const std::vector<std::vector<int64_t>> Nothing{};

    // Each step is a quarter of a second. The tests count on this being longer than the vibration
    // cooldown; with a shorter step, patterns from consecutive cases would start to drop out.
    Engine::HeadlessRunner runner{0.25f};
};

TEST_F(FeedbackControllersTest, TheHubAddsTheServiceAndBothControllersInOrderOnlyWhenMissing) {
    Engine::GameObject& object = Engine::GameObject::Create("GameManager");
    // The haptic controller is put on the object before the manager, so the manager meets one of
    // its companions already in place and has to add only the others.
    auto& existing = object.AddComponent<HapticFeedbackController>();
    object.AddComponent<GameManager>();
    const std::vector<Engine::Component*> components = object.GetComponents<Engine::Component>();
    // This is an ASSERT because the checks below index up to 5. A second haptic controller would
    // make the count 7.
    ASSERT_EQ(components.size(), 6u);
    EXPECT_EQ(components[0], &existing) << "an existing controller is kept, no second one added";
    EXPECT_NE(dynamic_cast<GameManager*>(components[1]), nullptr);
    EXPECT_NE(dynamic_cast<Core::RunStatsTracker*>(components[2]), nullptr);
    EXPECT_NE(dynamic_cast<AudioService*>(components[3]), nullptr);
    EXPECT_NE(dynamic_cast<Engine::AudioSource*>(components[4]), nullptr) << "the service's own source";
    EXPECT_NE(dynamic_cast<AudioFeedbackController*>(components[5]), nullptr);
}

TEST_F(FeedbackControllersTest, GameEventsPlayTheirSounds) {
    GameManager& hub = CreateHub();
    auto& police = Engine::GameObject::Create("Police").AddComponent<PolicePresenceService>();
    auto& skills = Engine::GameObject::Create("Skills").AddComponent<Core::SkillTreeService>();
    // The controllers came to life with the hub, before the police and the skill tree existed.
    // They pick up both in this frame; without it those cases would be silent.
    Frame();
    const Core::SkillTreeNodeData node{};
    struct Case {
        const char* name;
        std::function<void()> raise;
        int16_t sound;
    };
    // A sound of 0 is an expectation too: reaching the vault, returning to the menu and crossing
    // the encounter threshold make no sound. A catch and a forced end share the Alert, and only
    // their vibrations tell them apart.
    const Case cases[] = {
        {"RunFinished", [&] { hub.OnStateChanged.Invoke(GameState::RunFinished); }, MarkedSample({SfxId::EndScreen})},
        {"VaultEvent", [&] { hub.OnStateChanged.Invoke(GameState::VaultEvent); }, 0},
        {"MainMenu", [&] { hub.OnStateChanged.Invoke(GameState::MainMenu); }, 0},
        {"caught", [&] { police.OnCaught.Invoke(); }, MarkedSample({SfxId::Alert})},
        {"forced end", [&] { police.OnRunForcedEnd.Invoke(); }, MarkedSample({SfxId::Alert})},
        {"threshold", [&] { police.OnEncounterThresholdCrossed.Invoke(); }, 0},
        {"unlock", [&] { skills.OnNodeUnlocked.Invoke(node); }, MarkedSample({SfxId::SkillTreeUnlock})},
    };
    for (const Case& c : cases) EXPECT_EQ(Sound(c.raise), c.sound) << c.name;
}

TEST_F(FeedbackControllersTest, GameEventsPlayTheirVibrations) {
    GameManager& hub = CreateHub();
    auto& police = Engine::GameObject::Create("Police").AddComponent<PolicePresenceService>();
    auto& skills = Engine::GameObject::Create("Skills").AddComponent<Core::SkillTreeService>();
    auto& daily = Engine::GameObject::Create("Daily").AddComponent<Core::DailyJobService>();
    auto& monitor = Engine::GameObject::Create("OffRoute").AddComponent<Routing::OffRouteMonitor>();
    auto& helicopter = Engine::GameObject::Create("Helicopter").AddComponent<ScriptedHelicopter>();
    Frame();
    const Core::SkillTreeNodeData node{};
    // Only the intensity differs between the segment cases; start, length and index are fillers.
    auto segment = [](IntervalIntensity intensity) { return IntervalSegment(intensity, 0.0f, 60.0f, 1); };
    struct Case {
        const char* name;
        std::function<void()> raise;
        std::vector<std::vector<int64_t>> played;
    };
    // Work and Recovery announce themselves with a Light, while Cruise and Warmup begin without
    // one. A helicopter search buzzes only when it was escaped. The threshold, silent in the sound
    // table, does vibrate. Every case runs in its own frame, so a pattern here is never lost to
    // the cooldown of the one before.
    const Case cases[] = {
        {"VaultEvent", [&] { hub.OnStateChanged.Invoke(GameState::VaultEvent); }, Just(HapticPattern::Success)},
        {"RunFinished", [&] { hub.OnStateChanged.Invoke(GameState::RunFinished); }, Just(HapticPattern::Success)},
        {"InRun", [&] { hub.OnStateChanged.Invoke(GameState::InRun); }, Nothing},
        {"caught", [&] { police.OnCaught.Invoke(); }, Just(HapticPattern::Heavy)},
        {"forced end", [&] { police.OnRunForcedEnd.Invoke(); }, Just(HapticPattern::Bust)},
        {"threshold", [&] { police.OnEncounterThresholdCrossed.Invoke(); }, Just(HapticPattern::Alert)},
        {"work", [&] { police.OnSegmentChanged.Invoke(segment(IntervalIntensity::Work)); }, Just(HapticPattern::Light)},
        {"recovery", [&] { police.OnSegmentChanged.Invoke(segment(IntervalIntensity::Recovery)); },
         Just(HapticPattern::Light)},
        {"cruise", [&] { police.OnSegmentChanged.Invoke(segment(IntervalIntensity::Cruise)); }, Nothing},
        {"warm-up", [&] { police.OnSegmentChanged.Invoke(segment(IntervalIntensity::Warmup)); }, Nothing},
        {"search escaped", [&] { helicopter.OnResolved.Invoke(true); }, Just(HapticPattern::Success)},
        {"search failed", [&] { helicopter.OnResolved.Invoke(false); }, Nothing},
        {"off-route warning", [&] { monitor.OnOffRouteWarning.Invoke(25.0f); }, Just(HapticPattern::Warning)},
        {"off-route confirmed", [&] { monitor.OnOffRouteConfirmed.Invoke(12); }, Just(HapticPattern::Medium)},
        {"unlock", [&] { skills.OnNodeUnlocked.Invoke(node); }, Just(HapticPattern::Medium)},
        {"claimable", [&] { daily.OnJobBecameClaimable.Invoke("clock_in"); }, Just(HapticPattern::Light)},
        {"claimed", [&] { daily.OnJobClaimed.Invoke("clock_in", 50); }, Just(HapticPattern::Success)},
    };
    for (const Case& c : cases) EXPECT_EQ(Vibrations(c.raise), c.played) << c.name;
}

// Here the hub's own operations raise the state changes, so the test also covers the way from a
// real transition to the controllers.
TEST_F(FeedbackControllersTest, AVaultThenAFinishBuzzSuccessTwiceThroughTheHub) {
    GameManager& hub = CreateHub();
    Frame();
    // The session is handed to the hub directly, which gives the run something to work on without
    // passing through the menu and the choice of a mission.
    Core::GameManagerTestAccess::GiveSession(hub, Core::MissionTier::QuickJob, Core::RunMode::Standard, 3000.0f);
    hub.StartRun();
    Frame();
    EXPECT_EQ(Vibrations([&] { hub.TriggerVaultEvent(); }), Just(HapticPattern::Success));
    hub.TransitionToEscape();
    Frame();
    // Sound lets the finish raise its vibration as well, so the pattern is read from the list
    // afterwards instead of finishing a second time.
    const int16_t sound = Sound([&] { hub.FinishRun(); });
    EXPECT_EQ(sound, MarkedSample({SfxId::EndScreen}));
    Frame();
    EXPECT_EQ(PlayedWaveforms().back(), Timings(HapticPattern::Success));
    // Two waveforms in total, the vault's and the finish's, also show that starting the run and
    // moving on to the escape played none.
    EXPECT_EQ(PlayedWaveforms().size(), 2u);
}

TEST_F(FeedbackControllersTest, SourcesCreatedLaterAreSubscribedOnTheFirstFrameAfter) {
    CreateHub();
    Frame();
    auto& police = Engine::GameObject::Create("Police").AddComponent<PolicePresenceService>();
    // Sound takes its sample before it steps the frame, so this catch comes while the new service
    // has no subscriber yet. The frame at the end of the call is the first one in which the
    // controllers can find it.
    EXPECT_EQ(Sound([&] { police.OnCaught.Invoke(); }), 0) << "not before the next frame";
    Frame();
    EXPECT_EQ(Sound([&] { police.OnCaught.Invoke(); }), MarkedSample({SfxId::Alert}));
    EXPECT_EQ(Vibrations([&] { police.OnCaught.Invoke(); }), Just(HapticPattern::Heavy));

    auto& monitor = Engine::GameObject::Create("OffRoute").AddComponent<Routing::OffRouteMonitor>();
    Frame();
    EXPECT_EQ(Vibrations([&] { monitor.OnOffRouteWarning.Invoke(25.0f); }), Just(HapticPattern::Warning));
}

TEST_F(FeedbackControllersTest, DisablingAndEnablingResubscribesEveryGroupWithoutDuplicates) {
    GameManager& hub = CreateHub();
    auto& police = Engine::GameObject::Create("Police").AddComponent<PolicePresenceService>();
    auto& monitor = Engine::GameObject::Create("OffRoute").AddComponent<Routing::OffRouteMonitor>();
    auto& helicopter = Engine::GameObject::Create("Helicopter").AddComponent<ScriptedHelicopter>();
    Frame();
    auto* haptic = hub.GetComponent<HapticFeedbackController>();
    auto* audio = hub.GetComponent<AudioFeedbackController>();
    // The number is read rather than assumed, since other listeners may hang on the same event.
    // Only the difference matters: each of the two controllers accounts for one.
    const int subscribed = police.OnCaught.Count();
    // Several rounds are needed because a subscription that is not removed adds up: one left over
    // per round would show as a growing count.
    for (int round = 0; round < 3; ++round) {
        haptic->SetEnabled(false);
        audio->SetEnabled(false);
        // The subscriptions and bindings are gone as soon as the controllers are disabled; no
        // frame passes before these checks.
        EXPECT_EQ(police.OnCaught.Count(), subscribed - 2);
        EXPECT_EQ(haptic->BoundHelicopter(), nullptr);
        EXPECT_EQ(haptic->BoundOffRouteMonitor(), nullptr);
        EXPECT_EQ(Vibrations([&] { police.OnCaught.Invoke(); }), Nothing) << "disabled";
        haptic->SetEnabled(true);
        audio->SetEnabled(true);
        // Enabling alone is not enough for the checks that follow. The sources are looked up again
        // during the next frame.
        Frame();
        EXPECT_EQ(police.OnCaught.Count(), subscribed);
    }
    EXPECT_EQ(Sound([&] { police.OnCaught.Invoke(); }), MarkedSample({SfxId::Alert})) << "one Alert, not two";
    EXPECT_EQ(Vibrations([&] { monitor.OnOffRouteConfirmed.Invoke(5); }), Just(HapticPattern::Medium));
    // A doubled vibration handler could go unnoticed in the played patterns, because the second
    // buzz would fall within the cooldown of the first. The listener counts show it directly.
    EXPECT_EQ(helicopter.OnResolved.Count(), 1);
    EXPECT_EQ(monitor.OnOffRouteConfirmed.Count(), 1);
}

TEST_F(FeedbackControllersTest, ADestroyedSourceIsSkippedAndItsSuccessorIsSubscribed) {
    CreateHub();
    auto* police = &Engine::GameObject::Create("Police").AddComponent<PolicePresenceService>();
    auto* helicopter = &Engine::GameObject::Create("Helicopter").AddComponent<ScriptedHelicopter>();
    auto* monitor = &Engine::GameObject::Create("OffRoute").AddComponent<Routing::OffRouteMonitor>();
    Frame();
    auto* haptic = GameManager::Instance()->GetComponent<HapticFeedbackController>();
    EXPECT_EQ(haptic->BoundHelicopter(), helicopter);

    // From here on the three pointers refer to destroyed objects and must not be used until they
    // are assigned again below.
    Engine::Destroy(&police->gameObject());
    Engine::Destroy(&helicopter->gameObject());
    Engine::Destroy(&monitor->gameObject());
    Frame();
    EXPECT_EQ(haptic->BoundHelicopter(), nullptr) << "a destroyed search reads as absent";
    EXPECT_EQ(haptic->BoundOffRouteMonitor(), nullptr);

    // The successors are new objects of the same types. The controller has to notice that its old
    // binding is gone and look again, not merely remember that it subscribed once.
    police = &Engine::GameObject::Create("Police").AddComponent<PolicePresenceService>();
    helicopter = &Engine::GameObject::Create("Helicopter").AddComponent<ScriptedHelicopter>();
    monitor = &Engine::GameObject::Create("OffRoute").AddComponent<Routing::OffRouteMonitor>();
    Frame();
    EXPECT_EQ(haptic->BoundHelicopter(), helicopter);
    // This call makes the controllers vibrate too, but that pattern is in the list before
    // Vibrations takes its starting length. The next line therefore measures only its own raise,
    // and the frame in between has ended the cooldown.
    EXPECT_EQ(Sound([&] { police->OnRunForcedEnd.Invoke(); }), MarkedSample({SfxId::Alert}));
    EXPECT_EQ(Vibrations([&] { police->OnRunForcedEnd.Invoke(); }), Just(HapticPattern::Bust));
    EXPECT_EQ(Vibrations([&] { helicopter->OnResolved.Invoke(true); }), Just(HapticPattern::Success));
    EXPECT_EQ(Vibrations([&] { monitor->OnOffRouteWarning.Invoke(1.0f); }), Just(HapticPattern::Warning));

    // Destroyed while subscribed, then the controller is disabled: nothing to remove, flags clear.
    Engine::Destroy(&police->gameObject());
    Frame();
    haptic->SetEnabled(false);
    haptic->SetEnabled(true);
    // If the controller still believed it was subscribed to a police service, it would pass this
    // one over and the Heavy below would be missing.
    police = &Engine::GameObject::Create("Police").AddComponent<PolicePresenceService>();
    Frame();
    EXPECT_EQ(Vibrations([&] { police->OnCaught.Invoke(); }), Just(HapticPattern::Heavy));
}

// A controller that looked for its sources only when the set of active components changes would
// miss this service, because the component is disabled throughout and never joins that set. What
// has to be noticed is the instance appearing.
TEST_F(FeedbackControllersTest, AServiceWokenWhileDisabledIsSubscribedInTheNextFrame) {
    CreateHub();
    Engine::GameObject& object = Engine::GameObject::Create("Police");
    object.SetActive(false);
    auto& police = object.AddComponent<PolicePresenceService>();
    // The object is still inactive, so Awake has not run. With the component disabled as well,
    // activating the object later wakes it without enabling it.
    police.SetEnabled(false);
    // The controllers get time to look for a police service and find none, so the later
    // subscription cannot be a leftover of their first search.
    Frame();
    Frame();
    // Its Awake takes the instance, while the scene's set of active components stays the same.
    object.SetActive(true);
    // The rest of the test means something only if Awake did run on the disabled component, hence
    // the ASSERT.
    ASSERT_EQ(PolicePresenceService::Instance(), &police);
    Frame();
    EXPECT_EQ(Vibrations([&] { police.OnCaught.Invoke(); }), Just(HapticPattern::Heavy));
}

TEST_F(FeedbackControllersTest, OnlyTheStartOfAJamBuzzes) {
    CreateHub();
    auto& helicopter = Engine::GameObject::Create("Helicopter").AddComponent<ScriptedHelicopter>();
    Frame();
    struct Step {
        const char* name;
        bool jammed;
        std::vector<std::vector<int64_t>> played;
    };
    // The steps share one helicopter and build on each other. Each raises the same event, but only
    // the two that go from not jammed to jammed buzz: a repeated true, the end of a jam and a
    // false reported while nothing was jammed stay silent. The second jam shows that the end of
    // the first one re-arms the controller.
    const Step steps[] = {
        {"quota reset", false, Nothing}, {"jam starts", true, Just(HapticPattern::Light)},
        {"still jammed", true, Nothing}, {"jam ends", false, Nothing},
        {"resolution", false, Nothing},  {"a second jam", true, Just(HapticPattern::Light)},
    };
    for (const Step& s : steps) EXPECT_EQ(Vibrations([&] { helicopter.SetJammed(s.jammed); }), s.played) << s.name;
}

TEST_F(FeedbackControllersTest, TheSpecialEventCountdownAlarmsOnceAndTicksTheLastThreeSeconds) {
    CreateHub();
    auto& director = Engine::GameObject::Create("Director").AddComponent<SpecialEvents::SpecialEventDirector>();
    Frame();
    // Both helpers return an action instead of raising at once, so that the table can hold the
    // steps and each runs in its turn. The label is captured by value; null or an empty text hides
    // the countdown.
    auto show = [&](const char* label) {
        return [&director, label] { director.OnCountdownVisibilityChanged.Invoke(label); };
    };
    auto tick = [&](float remaining) { return [&director, remaining] { director.OnCountdownTick.Invoke(remaining); }; };
    struct Step {
        const char* name;
        std::function<void()> raise;
        std::vector<std::vector<int64_t>> played;
    };
    // The order matters, since each step starts from the state the previous one left. A tick is
    // rounded up and warns when it reaches a new value from 3 to 1: 2.9 gives 3 and buzzes, 2.1
    // gives 3 again and doesn't, 2.0 gives 2 and buzzes. Hiding forgets the last value, so 2.5 in
    // the final step counts as a new 3. A countdown that comes up jammed skips the Alert but still
    // ticks, and a mere change of label is not a new appearance.
    const Step steps[] = {
        {"a tick while hidden", tick(2.5f), Nothing},
        {"comes up", show("Escape the helicopter in"), Just(HapticPattern::Alert)},
        {"stays up", show("Escape the helicopter in"), Nothing},
        {"4.0 s", tick(4.0f), Nothing},
        {"3.5 s: ceiling 4", tick(3.5f), Nothing},
        {"2.9 s: ceiling 3", tick(2.9f), Just(HapticPattern::Warning)},
        {"2.1 s: ceiling 3 again", tick(2.1f), Nothing},
        {"2.0 s: ceiling 2", tick(2.0f), Just(HapticPattern::Warning)},
        {"relabelled jammed while up", show("Signal jammed"), Nothing},
        {"1.5 s: ceiling 2 again", tick(1.5f), Nothing},
        {"0.5 s: ceiling 1", tick(0.5f), Just(HapticPattern::Warning)},
        {"0 s: ceiling 0", tick(0.0f), Nothing},
        {"hidden", show(nullptr), Nothing},
        {"comes up jammed", show("Signal jammed"), Nothing},
        {"3.0 s", tick(3.0f), Just(HapticPattern::Warning)},
        {"1.0 s", tick(1.0f), Just(HapticPattern::Warning)},
        {"hidden by an empty label", show(""), Nothing},
        {"a tick after hiding", tick(1.0f), Nothing},
        {"comes up again", show("Escape the helicopter in"), Just(HapticPattern::Alert)},
        {"3 s is new after the reset", tick(2.5f), Just(HapticPattern::Warning)},
    };
    for (const Step& s : steps) EXPECT_EQ(Vibrations(s.raise), s.played) << s.name;
}

TEST_F(FeedbackControllersTest, PatternsRaisedWithinTheCooldownAreDroppedWhoeverRaisesThem) {
    GameManager& hub = CreateHub();
    auto& police = Engine::GameObject::Create("Police").AddComponent<PolicePresenceService>();
    Frame();
    // All three are raised within one call with no frame between them, so the clock has no step in
    // which to leave the cooldown. The last one goes straight to the service, which shows that the
    // limit is shared and not kept separately by each event's handler.
    const auto played = Vibrations([&] {
        hub.OnStateChanged.Invoke(GameState::VaultEvent);  // Success
        police.OnCaught.Invoke();                          // Heavy, same moment: dropped
        HapticService::Play(HapticPattern::Light);         // a direct call: dropped too
    });
    EXPECT_EQ(played, Just(HapticPattern::Success));
}

// This is the exception to the cooldown: a Light does not hold back a Success, an Alert or a Bust
// that follows at the same moment. It works in this order only; the test above has a Light after a
// Success, and there the Light is dropped.
TEST_F(FeedbackControllersTest, AnOutcomeRightAfterALightStillBuzzes) {
    GameManager& hub = CreateHub();
    auto& police = Engine::GameObject::Create("Police").AddComponent<PolicePresenceService>();
    auto& daily = Engine::GameObject::Create("Daily").AddComponent<Core::DailyJobService>();
    auto& helicopter = Engine::GameObject::Create("Helicopter").AddComponent<ScriptedHelicopter>();
    Frame();
    const auto work = IntervalSegment(IntervalIntensity::Work, 0.0f, 60.0f, 1);
    struct Case {
        const char* name;
        std::function<void()> raise;
        std::vector<std::vector<int64_t>> played;
    };
    // Each action raises the Light first and the outcome second, without a frame between them. The
    // expected lists hold both patterns in that order, so a case fails if the outcome is dropped
    // and also if it replaces the Light.
    const Case cases[] = {
        {"a finish that makes a job claimable",
         [&] {
             daily.OnJobBecameClaimable.Invoke("clock_in");
             hub.OnStateChanged.Invoke(GameState::RunFinished);
         },
         {Timings(HapticPattern::Light), Timings(HapticPattern::Success)}},
        {"a search escaped as a work segment begins",
         [&] {
             police.OnSegmentChanged.Invoke(work);
             helicopter.OnResolved.Invoke(true);
         },
         {Timings(HapticPattern::Light), Timings(HapticPattern::Success)}},
        {"the police close in as a segment begins",
         [&] {
             police.OnSegmentChanged.Invoke(work);
             police.OnEncounterThresholdCrossed.Invoke();
         },
         {Timings(HapticPattern::Light), Timings(HapticPattern::Alert)}},
        {"a bust as a segment begins",
         [&] {
             police.OnSegmentChanged.Invoke(work);
             police.OnRunForcedEnd.Invoke();
         },
         {Timings(HapticPattern::Light), Timings(HapticPattern::Bust)}},
    };
    // The frame at the end of Vibrations separates the cases; without it the outcome of one would
    // still be in its cooldown when the Light of the next is raised.
    for (const Case& c : cases) EXPECT_EQ(Vibrations(c.raise), c.played) << c.name;
}

}  // namespace
}  // namespace Orvanta::Feedback::Testing
