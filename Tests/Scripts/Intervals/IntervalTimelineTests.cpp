/*
 * Checks how a pursuit is divided into Work, Recovery and Cruise segments from a protocol and an
 * estimated escape time. The expected plans follow one rule: the estimate times the hard fraction
 * gives a Work budget, and sets are added until their Work total reaches it. A tail then covers
 * the remaining time. SegmentAt answers for a single moment and keeps no state between calls, so
 * LayOut rebuilds a whole plan by asking again at each segment's end. The hand-computed plans
 * serve both the layout test and the boundary test; the other tests cover missing budgets, tiny
 * lengths and odd settings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "Scripts/Intervals/IntervalTimeline.h"

namespace Orvanta::Intervals {

// Readable failure messages for segment comparisons.
void PrintTo(const IntervalSegment& s, std::ostream* os) {
    *os << ToString(s.Intensity) << " " << s.Index << " [" << s.StartSeconds << ", +" << s.DurationSeconds << ")";
}

namespace {

// These three helpers take index, start and duration in the order a plan is read, while the
// constructor takes the index last. Swapping them there would compile without complaint.
IntervalSegment Work(int index, float start, float duration) {
    return IntervalSegment(IntervalIntensity::Work, start, duration, index);
}
IntervalSegment Recovery(int index, float start, float duration) {
    return IntervalSegment(IntervalIntensity::Recovery, start, duration, index);
}
IntervalSegment Cruise(int index, float start, float duration) {
    return IntervalSegment(IntervalIntensity::Cruise, start, duration, index);
}

// Walks the timeline segment by segment, asking at each segment's end, until the tail answers
// again. The guard keeps a broken timeline from hanging the test.
std::vector<IntervalSegment> LayOut(const IntervalCycleConfig& cfg, float estimatedEscapeSeconds) {
    std::vector<IntervalSegment> segments;
    float t = 0.0f;
    for (int guard = 0; guard < 1000; ++guard) {
        const IntervalSegment s = IntervalTimeline::SegmentAt(t, estimatedEscapeSeconds, cfg);
        // Past its end the tail still returns itself, so an index seen twice in a row marks the
        // end of the plan. The repeat is not added. Comparing intensities would stop too early,
        // since a Cruise can be followed by a Cruise tail.
        if (!segments.empty() && s.Index == segments.back().Index) break;
        segments.push_back(s);
        t = s.EndSeconds();
    }
    return segments;
}

// A protocol and an estimate with the complete plan they must give, tail included.
struct TimelineCase {
    std::string name;
    IntervalCycleConfig cfg;
    float estimatedEscapeSeconds;
    std::vector<IntervalSegment> expected;
};

std::vector<TimelineCase> ProtocolCases() {
    // The arguments are Work seconds, Recovery seconds, sets before a Cruise, Cruise seconds and
    // the hard fraction. Here 240 s of Work and 180 s of Recovery make a set of 420 s, and a 300 s
    // Cruise follows every fourth set.
    const IntervalCycleConfig vaultRun(240.0f, 180.0f, 4, 300.0f, 0.25f);
    const IntervalCycleConfig shadowHunt(120.0f, 180.0f, 2, 900.0f, 0.10f);
    // With a Cruise length of 0 no Cruise is ever planned, and the tail becomes a Recovery.
    const IntervalCycleConfig quickJob(40.0f, 70.0f, 99, 0.0f, 0.35f);

    std::vector<TimelineCase> cases;
    // Budget 600: three sets fit, none of them earns a Cruise.
    cases.push_back({"VaultRun E=2400",
                     vaultRun,
                     2400.0f,
                     {Work(0, 0, 240), Recovery(1, 240, 180), Work(2, 420, 240), Recovery(3, 660, 180),
                      Work(4, 840, 240), Recovery(5, 1080, 180), Cruise(6, 1260, 1140)}});
    // Budget 1000: the fourth set ends with a Cruise, the fifth set takes the Work total past the budget.
    cases.push_back({"VaultRun E=4000",
                     vaultRun,
                     4000.0f,
                     {Work(0, 0, 240), Recovery(1, 240, 180), Work(2, 420, 240), Recovery(3, 660, 180),
                      Work(4, 840, 240), Recovery(5, 1080, 180), Work(6, 1260, 240), Recovery(7, 1500, 180),
                      Cruise(8, 1680, 300), Work(9, 1980, 240), Recovery(10, 2220, 180), Cruise(11, 2400, 1600)}});
    // The pursuit's own example: a 1500 s escape at the reference pace.
    cases.push_back(
        {"VaultRun E=1500",
         vaultRun,
         1500.0f,
         {Work(0, 0, 240), Recovery(1, 240, 180), Work(2, 420, 240), Recovery(3, 660, 180), Cruise(4, 840, 660)}});
    // Budget 600 is met exactly by five sets of 120 s, and reaching it is enough to stop. Cruises
    // follow the second and fourth sets; the fifth ends at 3300, which leaves 2700 s for the tail.
    cases.push_back(
        {"ShadowHunt E=6000",
         shadowHunt,
         6000.0f,
         {Work(0, 0, 120), Recovery(1, 120, 180), Work(2, 300, 120), Recovery(3, 420, 180), Cruise(4, 600, 900),
          Work(5, 1500, 120), Recovery(6, 1620, 180), Work(7, 1800, 120), Recovery(8, 1920, 180), Cruise(9, 2100, 900),
          Work(10, 3000, 120), Recovery(11, 3120, 180), Cruise(12, 3300, 2700)}});
    // Nine sets of 110 s (Work total 360 after the ninth), then a Recovery tail of the last 10 s.
    TimelineCase quick{"QuickJob E=1000", quickJob, 1000.0f, {}};
    // The budget is 350: eight sets give 320 s of Work, so a ninth is needed. Set 8 starts at 880
    // with indices 16 and 17 and ends at 990.
    for (int set = 0; set < 9; ++set) {
        quick.expected.push_back(Work(2 * set, 110.0f * static_cast<float>(set), 40));
        quick.expected.push_back(Recovery(2 * set + 1, 110.0f * static_cast<float>(set) + 40.0f, 70));
    }
    quick.expected.push_back(Recovery(18, 990, 10));
    cases.push_back(quick);
    return cases;
}

TEST(IntervalTimelineTest, LaysOutEachProtocolAsPlanned) {
    for (const TimelineCase& c : ProtocolCases()) {
        SCOPED_TRACE(c.name);
        // Compares complete plans, so a missing, extra or shifted segment fails as well as a wrong
        // length.
        EXPECT_EQ(LayOut(c.cfg, c.estimatedEscapeSeconds), c.expected);
    }
}

// LayOut asks only at the moments where segments begin. This test also asks at the last moment
// inside each one, where a rounding slip in the walk would return the neighbour.
TEST(IntervalTimelineTest, EachSegmentCoversItsStartUpToJustBeforeItsEnd) {
    for (const TimelineCase& c : ProtocolCases()) {
        for (size_t i = 0; i < c.expected.size(); ++i) {
            const IntervalSegment& s = c.expected[i];
            SCOPED_TRACE(c.name + ", segment " + std::to_string(s.Index));
            // The largest float below the end. A fixed step such as 0.01 would leave a gap
            // untested.
            const float justBeforeEnd = std::nextafter(s.EndSeconds(), 0.0f);
            EXPECT_EQ(IntervalTimeline::SegmentAt(s.StartSeconds, c.estimatedEscapeSeconds, c.cfg), s);
            EXPECT_EQ(IntervalTimeline::SegmentAt(justBeforeEnd, c.estimatedEscapeSeconds, c.cfg), s);
            // The tail has no successor, so the boundary check is skipped for it.
            if (i + 1 < c.expected.size()) {
                // A moment on a boundary belongs to the later segment.
                EXPECT_EQ(IntervalTimeline::SegmentAt(s.EndSeconds(), c.estimatedEscapeSeconds, c.cfg),
                          c.expected[i + 1]);
            }
        }
    }
}

TEST(IntervalTimelineTest, BoundaryAndNegativeTimes) {
    const IntervalCycleConfig vaultRun(240.0f, 180.0f, 4, 300.0f, 0.25f);
    EXPECT_EQ(IntervalTimeline::SegmentAt(240.0f, 2400.0f, vaultRun), Recovery(1, 240, 180));
    EXPECT_EQ(IntervalTimeline::SegmentAt(239.99f, 2400.0f, vaultRun), Work(0, 0, 240));
    EXPECT_EQ(IntervalTimeline::SegmentAt(-5.0f, 2400.0f, vaultRun), Work(0, 0, 240));
    // Times before the start, even minus infinity, are answered as if the pursuit had just begun.
    EXPECT_EQ(IntervalTimeline::SegmentAt(-std::numeric_limits<float>::infinity(), 2400.0f, vaultRun), Work(0, 0, 240));
}

TEST(IntervalTimelineTest, TailCoversEveryLaterMomentWithoutRepeating) {
    const IntervalCycleConfig vaultRun(240.0f, 180.0f, 4, 300.0f, 0.25f);
    // 1260 is where the tail begins and 2400 is both its end and the estimate. Beyond that the
    // same segment is returned, so callers can't assume that the answer contains the time they
    // asked for.
    for (float t : {1260.0f, 2399.0f, 2400.0f, 5000.0f, 1.0e7f}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(IntervalTimeline::SegmentAt(t, 2400.0f, vaultRun), Cruise(6, 1260, 1140));
    }
}

// The tail normally lasts until the estimate. When the sets end at or after it, the remainder
// would be 0 or negative, here 0 and -10, and 1 s is used instead so that the duration stays
// positive.
TEST(IntervalTimelineTest, TailLastsOneSecondOnceThePlannedSetsReachTheEstimate) {
    const IntervalCycleConfig quickJob(40.0f, 70.0f, 99, 0.0f, 0.35f);
    // Budget 35: one set, ending at 110, past an estimate of 100.
    EXPECT_EQ(IntervalTimeline::SegmentAt(500.0f, 100.0f, quickJob), Recovery(2, 110, 1));
    // Budget 38.5: one set, ending exactly at the estimate of 110.
    EXPECT_EQ(IntervalTimeline::SegmentAt(110.0f, 110.0f, quickJob), Recovery(2, 110, 1));
}

TEST(IntervalTimelineTest, WithoutWorkOrBudgetTheWholeTimelineIsTheTail) {
    struct Case {
        const char* name;
        IntervalCycleConfig cfg;
        float estimatedEscapeSeconds;
        IntervalSegment expected;
    };
    // With no set planned the tail has index 0 and starts at 0. It is a Cruise if the protocol has
    // a Cruise length and a Recovery otherwise. The tolerance row has a budget of 0.0002 × 0.25 =
    // 0.00005, below 0.0001; its tail keeps the tiny positive remainder, while an estimate of zero
    // or less gets 1 s.
    const Case cases[] = {
        {"no Work length", IntervalCycleConfig(0.0f, 180.0f, 4, 300.0f, 0.25f), 2400.0f, Cruise(0, 0, 2400)},
        {"negative Work length", IntervalCycleConfig(-5.0f, 180.0f, 4, 0.0f, 0.25f), 2400.0f, Recovery(0, 0, 2400)},
        {"no hard fraction", IntervalCycleConfig(240.0f, 180.0f, 4, 300.0f, 0.0f), 2400.0f, Cruise(0, 0, 2400)},
        {"budget below the tolerance", IntervalCycleConfig(240.0f, 180.0f, 4, 300.0f, 0.25f), 0.0002f,
         Cruise(0, 0, 0.0002f)},
        {"zero estimate", IntervalCycleConfig(240.0f, 180.0f, 4, 300.0f, 0.25f), 0.0f, Cruise(0, 0, 1)},
        {"negative estimate", IntervalCycleConfig(240.0f, 180.0f, 4, 0.0f, 0.25f), -50.0f, Recovery(0, 0, 1)},
        {"empty protocol", IntervalCycleConfig(), 600.0f, Recovery(0, 0, 600)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IntervalTimeline::SegmentAt(0.0f, c.estimatedEscapeSeconds, c.cfg), c.expected);
        // A second moment, past the end of the shorter tails, must give the same segment.
        EXPECT_EQ(IntervalTimeline::SegmentAt(100.0f, c.estimatedEscapeSeconds, c.cfg), c.expected);
    }
}

TEST(IntervalTimelineTest, FirstSegmentIsWorkOnceTheBudgetExceedsTheTolerance) {
    // Budget 0.001 > 0.0001: one set is planned although its Work alone is far longer.
    const IntervalCycleConfig cfg(240.0f, 180.0f, 4, 300.0f, 1.0f);
    EXPECT_EQ(IntervalTimeline::SegmentAt(0.0f, 0.001f, cfg), Work(0, 0, 240));
    // The single set ends at 420, far beyond the estimate, so the tail has index 2 and the minimum
    // length of 1 s.
    EXPECT_EQ(IntervalTimeline::SegmentAt(500.0f, 0.001f, cfg), Cruise(2, 420, 1));
}

// Adding up Work can't be relied on to end the walk, as a sum may grow too slowly or not at all.
// MaxSegments bounds the number of sets, so a lookup takes limited time whatever the protocol
// holds.
TEST(IntervalTimelineTest, DegenerateProtocolsStopAtMaxSegmentsSets) {
    struct Case {
        const char* name;
        IntervalCycleConfig cfg;
        IntervalIntensity tail;
        // How many segments a set adds to the index: 1 with Work alone, 3 when Recovery and Cruise
        // are present and a Cruise follows every set.
        int segmentsPerSet;
    };
    const Case cases[] = {
        // Tiny Work against a huge budget: the walk would need a billion sets.
        {"tiny Work", IntervalCycleConfig(0.001f, 0.0f, 1, 0.0f, 1.0f), IntervalIntensity::Recovery, 1},
        // So tiny that adding it no longer moves the sums at all.
        {"absorbed Work", IntervalCycleConfig(1.0e-9f, 0.0f, 1, 0.0f, 1.0f), IntervalIntensity::Recovery, 1},
        {"tiny full sets", IntervalCycleConfig(0.001f, 0.001f, 1, 0.001f, 1.0f), IntervalIntensity::Cruise, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IntervalSegment s = IntervalTimeline::SegmentAt(1.0e6f, 1.0e9f, c.cfg);
        EXPECT_EQ(s.Intensity, c.tail);
        // The limit counts sets and not segments, so the tail's index is three times as high for
        // the full sets.
        EXPECT_EQ(s.Index, IntervalTimeline::MaxSegments * c.segmentsPerSet);
        // A walk ended by the limit gives a 1 s tail, although the estimate of 1.0e9 s is still
        // far away.
        EXPECT_EQ(s.DurationSeconds, 1.0f);
    }
}

// The constructor raises 0 and negative counts to 1 and leaves larger ones alone; the default
// protocol also has 1.
TEST(IntervalTimelineTest, SetsBeforeCruiseIsNeverBelowOne) {
    EXPECT_EQ(IntervalCycleConfig(240.0f, 180.0f, 0, 300.0f, 0.25f).SetsBeforeCruise, 1);
    EXPECT_EQ(IntervalCycleConfig(240.0f, 180.0f, -3, 300.0f, 0.25f).SetsBeforeCruise, 1);
    EXPECT_EQ(IntervalCycleConfig(240.0f, 180.0f, 4, 300.0f, 0.25f).SetsBeforeCruise, 4);
    EXPECT_EQ(IntervalCycleConfig().SetsBeforeCruise, 1);

    // The field is public; a zero written into it behaves as 1 instead of dividing by zero.
    IntervalCycleConfig zeroed(240.0f, 180.0f, 4, 300.0f, 0.25f);
    zeroed.SetsBeforeCruise = 0;
    // Every set now ends with a Cruise and takes 720 s. Budget 600 needs three sets, ending at
    // 2160, which leaves 240 s. The tail is a segment of its own, so two Cruises with indices 8
    // and 9 stand side by side.
    const std::vector<IntervalSegment> expected = {Work(0, 0, 240),     Recovery(1, 240, 180),  Cruise(2, 420, 300),
                                                   Work(3, 720, 240),   Recovery(4, 960, 180),  Cruise(5, 1140, 300),
                                                   Work(6, 1440, 240),  Recovery(7, 1680, 180), Cruise(8, 1860, 300),
                                                   Cruise(9, 2160, 240)};
    EXPECT_EQ(LayOut(zeroed, 2400.0f), expected);
}

TEST(IntervalTimelineTest, NoRecoverySegmentsWhenRecoveryIsNotPositive) {
    const IntervalCycleConfig cfg(100.0f, 0.0f, 2, 50.0f, 0.5f);
    // Indices count the segments that exist, so a left-out Recovery leaves no gap. Budget 200 is
    // met by two sets of 100 s; the Cruise after the second ends at 250, and the tail runs on to
    // 400.
    const std::vector<IntervalSegment> expected = {Work(0, 0, 100), Work(1, 100, 100), Cruise(2, 200, 50),
                                                   Cruise(3, 250, 150)};
    EXPECT_EQ(LayOut(cfg, 400.0f), expected);
}

// The start belongs to the segment and the end does not, so adjoining segments never both claim a
// moment.
TEST(IntervalSegmentTest, ContainsIsHalfOpen) {
    const IntervalSegment s = Recovery(1, 240, 180);
    EXPECT_EQ(s.EndSeconds(), 420.0f);
    EXPECT_TRUE(s.Contains(240.0f));
    EXPECT_TRUE(s.Contains(419.99f));
    EXPECT_FALSE(s.Contains(420.0f));
    EXPECT_FALSE(s.Contains(239.99f));
    // With no duration the start is also the end, so such a segment contains nothing, not even its
    // own start.
    EXPECT_FALSE(IntervalSegment(IntervalIntensity::Work, 10.0f, 0.0f, 0).Contains(10.0f));
}

TEST(IntervalSegmentTest, DefaultSegmentIsWarmupWhichNoTimelineYields) {
    const IntervalSegment s;
    EXPECT_EQ(s.Intensity, IntervalIntensity::Warmup);
    EXPECT_EQ(s.Index, 0);
    EXPECT_EQ(s.StartSeconds, 0.0f);
    EXPECT_EQ(s.DurationSeconds, 0.0f);
    EXPECT_STREQ(ToString(IntervalIntensity::Cruise), "Cruise");
    // Fixes the numeric value, so reordering the enumeration fails here.
    EXPECT_EQ(static_cast<int>(IntervalIntensity::Recovery), 2);
}

}  // namespace
}  // namespace Orvanta::Intervals
