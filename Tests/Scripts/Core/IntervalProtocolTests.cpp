// The per-tier pursuit tables: protocols, police speeds and warm-up times.

#include <gtest/gtest.h>

#include <vector>

#include "Scripts/Core/IntervalProtocolDatabase.h"
#include "Scripts/Intervals/IntervalTimeline.h"

namespace Orvanta::Core {
namespace {

using Intervals::IntervalCycleConfig;
using Intervals::IntervalIntensity;
using Intervals::IntervalSegment;
using Intervals::IntervalTimeline;
using Intervals::PoliceSpeedTargets;

// One expected row of the database. The rows are filled by position, so the member order here and
// the column order in kRows must change together. Only the first police speed is stored, because
// the other two are the same for every tier and stand as constants in the assertion.
struct ProtocolRow {
    MissionTier tier;
    IntervalCycleConfig protocol;
    float policeWorkMs;
    float warmupSeconds;
};

// The inner braces fill IntervalCycleConfig in its own declaration order. The test loop visits
// only what is listed here, so a tier added to the enum stays unchecked until it gets a row by
// hand.
const ProtocolRow kRows[] = {
    {MissionTier::QuickJob, {40.0f, 70.0f, 99, 0.0f, 0.35f}, 4.7f, 90.0f},
    {MissionTier::StreetSweep, {240.0f, 180.0f, 99, 0.0f, 0.30f}, 4.1f, 180.0f},
    {MissionTier::VaultRun, {240.0f, 180.0f, 4, 300.0f, 0.25f}, 4.1f, 240.0f},
    {MissionTier::CityHeist, {240.0f, 180.0f, 4, 420.0f, 0.20f}, 4.1f, 300.0f},
    {MissionTier::PhantomRun, {180.0f, 180.0f, 3, 600.0f, 0.15f}, 4.3f, 360.0f},
    {MissionTier::ShadowHunt, {120.0f, 180.0f, 2, 900.0f, 0.10f}, 4.5f, 480.0f},
    {MissionTier::DemoRun, {40.0f, 70.0f, 99, 0.0f, 0.35f}, 4.7f, 90.0f},
};

TEST(IntervalProtocolDatabaseTest, EveryTierHasItsRow) {
    for (const ProtocolRow& row : kRows) {
        SCOPED_TRACE(ToString(row.tier));
        const IntervalCycleConfig cfg = IntervalProtocolDatabase::For(row.tier);
        // These comparisons are exact, even for floats. They hold for values written as literals
        // on both sides; a value worked out at run time could miss by its last bit.
        EXPECT_EQ(cfg.WorkSeconds, row.protocol.WorkSeconds);
        EXPECT_EQ(cfg.RecoverySeconds, row.protocol.RecoverySeconds);
        EXPECT_EQ(cfg.SetsBeforeCruise, row.protocol.SetsBeforeCruise);
        EXPECT_EQ(cfg.CruiseSeconds, row.protocol.CruiseSeconds);
        EXPECT_EQ(cfg.MaxHardFraction, row.protocol.MaxHardFraction);
        EXPECT_EQ(IntervalProtocolDatabase::PoliceSpeeds(row.tier), PoliceSpeedTargets(row.policeWorkMs, 1.3f, 2.0f));
        EXPECT_EQ(IntervalProtocolDatabase::WarmupSeconds(row.tier), row.warmupSeconds);
    }
}

// Compares the two tiers with each other, not with numbers, so retuning QuickJob in the database
// and in kRows still fails here until DemoRun follows.
TEST(IntervalProtocolDatabaseTest, DemoRunPlaysLikeQuickJob) {
    EXPECT_EQ(IntervalProtocolDatabase::For(MissionTier::DemoRun),
              IntervalProtocolDatabase::For(MissionTier::QuickJob));
    EXPECT_EQ(IntervalProtocolDatabase::PoliceSpeeds(MissionTier::DemoRun),
              IntervalProtocolDatabase::PoliceSpeeds(MissionTier::QuickJob));
    EXPECT_EQ(IntervalProtocolDatabase::WarmupSeconds(MissionTier::DemoRun),
              IntervalProtocolDatabase::WarmupSeconds(MissionTier::QuickJob));
}

TEST(IntervalProtocolDatabaseTest, UnknownTierGetsVaultRunProtocolWithAShorterWarmup) {
    // One value below the enum, the count itself and one far above it: the lookup must have an
    // answer for each of them.
    for (int value : {-1, MissionTierCount, 99}) {
        SCOPED_TRACE(value);
        const auto tier = static_cast<MissionTier>(value);
        EXPECT_EQ(IntervalProtocolDatabase::For(tier), IntervalProtocolDatabase::For(MissionTier::VaultRun));
        EXPECT_EQ(IntervalProtocolDatabase::PoliceSpeeds(tier),
                  IntervalProtocolDatabase::PoliceSpeeds(MissionTier::VaultRun));
        // The protocol and speeds fall back to VaultRun, but the warm-up does not: VaultRun has
        // 240 s and an unknown tier gets 180 s.
        EXPECT_EQ(IntervalProtocolDatabase::WarmupSeconds(tier), 180.0f);
    }
}

TEST(IntervalProtocolDatabaseTest, ShortTiersNeverCruiseAndEndInRecovery) {
    for (MissionTier tier : {MissionTier::QuickJob, MissionTier::StreetSweep}) {
        const IntervalCycleConfig cfg = IntervalProtocolDatabase::For(tier);
        for (float estimate : {0.0f, 60.0f, 600.0f, 1500.0f, 3600.0f, 7200.0f, 20000.0f}) {
            SCOPED_TRACE(testing::Message() << ToString(tier) << ", E = " << estimate);
            // Walk segment by segment until the tail answers again; the guard stops a runaway walk.
            std::vector<IntervalSegment> segments;
            float t = 0.0f;
            // Each step asks for the segment at the end of the previous one, which works because
            // an end time already belongs to the next segment. Past the last segment the timeline
            // returns that same one again, so a repeated Index ends the walk.
            for (int guard = 0; guard < 10000; ++guard) {
                const IntervalSegment s = IntervalTimeline::SegmentAt(t, estimate, cfg);
                if (!segments.empty() && s.Index == segments.back().Index) break;
                segments.push_back(s);
                t = s.EndSeconds();
            }
            ASSERT_FALSE(segments.empty());
            for (const IntervalSegment& s : segments) EXPECT_NE(s.Intensity, IntervalIntensity::Cruise) << s.Index;
            EXPECT_EQ(segments.back().Intensity, IntervalIntensity::Recovery);
            // A time 1000 s past the estimate must still give the last segment instead of an empty
            // or new one.
            EXPECT_EQ(IntervalTimeline::SegmentAt(estimate + 1000.0f, estimate, cfg), segments.back());
        }
    }
}

TEST(IntervalProtocolDatabaseTest, VaultRunEscapeAtTheReferencePace) {
    // A 1500 s escape: two sets, then the Cruise tail, with the speeds as written.
    const IntervalCycleConfig cfg = IntervalProtocolDatabase::For(MissionTier::VaultRun);
    // One set is 240 + 180 = 420 s. The second set therefore works from 420 to 660 and recovers
    // from 660 to 840, which makes it segment 3 counted from zero; 839 is still inside it.
    EXPECT_EQ(IntervalTimeline::SegmentAt(839.0f, 1500.0f, cfg),
              IntervalSegment(IntervalIntensity::Recovery, 660, 180, 3));
    // The boundary second belongs to the new segment. Cruise takes all that is left of the escape,
    // 1500 - 840 = 660 s, as one segment.
    EXPECT_EQ(IntervalTimeline::SegmentAt(840.0f, 1500.0f, cfg),
              IntervalSegment(IntervalIntensity::Cruise, 840, 660, 4));
    // Scaling to a pace of 2.0 must leave the table's speeds unchanged.
    EXPECT_EQ(IntervalProtocolDatabase::PoliceSpeeds(MissionTier::VaultRun).ScaledTo(2.0f),
              PoliceSpeedTargets(4.1f, 1.3f, 2.0f));
}

}  // namespace
}  // namespace Orvanta::Core
