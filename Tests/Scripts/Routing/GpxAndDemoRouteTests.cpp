// GPX track points and the demo-route asset: the scan's rules, which source of waypoints
// wins, and the shipped demo loop itself.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/IO/Resources.h"
#include "Engine/Text/Parse.h"
#include "Scripts/Core/DemoRouteDefinition.h"
#include "Scripts/Routing/GpxRouteParser.h"
#include "Scripts/Routing/RoutePolyline.h"
#include "Tests/Support/RoutingTestSupport.h"

namespace {

using Orvanta::Core::DemoRouteDefinition;
using Orvanta::Core::GpsCoordinate;
using Orvanta::Routing::GpxRouteParser;
using Orvanta::Routing::RoutePolyline;

// Wraps the points as a GPX file would. The parser does not depend on the wrapper, as tests
// further down pass bare track points.
std::string Gpx(const std::string& points) { return "<gpx><trk><trkseg>" + points + "</trkseg></trk></gpx>"; }

TEST(GpxRouteParser, FollowsThePatternsRules) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<GpsCoordinate> expected;
    };
    // An empty result can mean two things. Text that does not fit the pattern, or whose numbers
    // cannot be parsed, loses just that point, while a number that parses but lies off the globe
    // drops the whole route, including points already read. So "north" leaves (5, 6) standing, but
    // a latitude of 95 leaves nothing. The limits themselves, such as 90 and -180, are allowed.
    const Case cases[] = {
        {"whitespace only", " \n\t ", {}},
        {"consecutive duplicates dropped",
         Gpx(R"(<trkpt lat="1" lon="2"/><trkpt lat="1" lon="2"/><trkpt lat="3" lon="4"/>)"),
         {{1, 2}, {3, 4}}},
        {"A, B, A kept",
         Gpx(R"(<trkpt lat="1" lon="2"/><trkpt lat="3" lon="4"/><trkpt lat="1" lon="2"/>)"),
         {{1, 2}, {3, 4}, {1, 2}}},
        {"bad latitude skipped, the rest read",
         Gpx(R"(<trkpt lat="north" lon="2"/><trkpt lat="5" lon="6"><ele>40</ele></trkpt>)"),
         {{5, 6}}},
        {"sign and exponent",
         Gpx(R"(<trkpt lat="-33.5e0" lon="18.4"/><trkpt lat="90" lon="-180"/>)"),
         {{-33.5, 18.4}, {90, -180}}},
        {"a latitude beyond 90 refuses the route",
         Gpx(R"(<trkpt lat="-33.5e0" lon="18.4"/><trkpt lat="95" lon="0"/><trkpt lat="1" lon="2"/>)"),
         {}},
        {"a latitude below -90 refuses the route", Gpx(R"(<trkpt lat="1" lon="2"/><trkpt lat="-90.5" lon="0"/>)"), {}},
        {"a longitude beyond 180 refuses the route",
         Gpx(R"(<trkpt lat="1" lon="2"/><trkpt lat="1" lon="180.000001"/>)"),
         {}},
        {"non-finite numbers are no numbers", Gpx(R"(<trkpt lat="nan" lon="2"/><trkpt lat="1" lon="1e999"/>)"), {}},
        {"lon before lat not found", Gpx(R"(<trkpt lon="2" lat="1"/>)"), {}},
        {"single quotes not found", Gpx(R"(<trkpt lat='1' lon='2'/>)"), {}},
        {"another attribute first not found", Gpx(R"(<trkpt id="a" lat="1" lon="2"/>)"), {}},
        {"line break between the attributes", Gpx("<trkpt\n   lat=\"1.5\"\r\n   lon=\"2.5\"></trkpt>"), {{1.5, 2.5}}},
        {"route points and waypoints ignored", Gpx(R"(<rtept lat="1" lon="2"/><wpt lat="3" lon="4"/>)"), {}},
        {"group separators refused", Gpx(R"(<trkpt lat="1,000.5" lon="2"/>)"), {}},
    };
    // The comparison covers values and order, and the name in the message tells which row failed,
    // since a failing row does not stop the others.
    for (const Case& c : cases) EXPECT_EQ(GpxRouteParser::ParseTrackPoints(c.text), c.expected) << c.name;
}

TEST(GpxRouteParser, APointOffTheGlobeIsNamedInAWarning) {
    Engine::LogCapture logs;
    // The good first point is thrown away as well, and the warning names the point that caused it.
    EXPECT_TRUE(GpxRouteParser::ParseTrackPoints(Gpx(R"(<trkpt lat="1" lon="2"/><trkpt lat="95" lon="0"/>)")).empty());
    EXPECT_TRUE(logs.Contains("[GpxRouteParser] Track point (95.000000, 0.000000) is out of range")) << logs.Joined();

    // The demo route built from such a text has no waypoints, which the hub reports as no route.
    DemoRouteDefinition definition;
    // Two good points would be enough for a route, so the empty result comes from the longitude of
    // 181 alone.
    definition.SetWaypointsFromGpx(
        Gpx(R"(<trkpt lat="1" lon="2"/><trkpt lat="1" lon="3"/><trkpt lat="1" lon="181"/>)"));
    EXPECT_FALSE(definition.HasWaypoints());
}

// Puts a string into a shared, constant text asset, the form that SetGpxSource takes, without
// loading a file.
std::shared_ptr<const Engine::TextAsset> Text(std::string text) {
    return std::make_shared<const Engine::TextAsset>(Engine::TextAsset{"test", std::move(text)});
}

TEST(DemoRouteDefinition, StoredWaypointsWinOverTheGpxSourceUnlessThereIsOnlyOne) {
    DemoRouteDefinition definition;
    definition.SetGpxSource(
        Text(Gpx(R"(<trkpt lat="1" lon="1"/><trkpt lat="1" lon="1.001"/><trkpt lat="1" lon="1.002"/>)")));
    // The two sources differ in place and in number of points, so the result shows which one was
    // used: two points near (5, 5) or three near (1, 1).
    definition.waypoints = {{5, 5}, {5, 5.001}};
    EXPECT_EQ(definition.GetWaypointList(), (std::vector<GpsCoordinate>{{5, 5}, {5, 5.001}}));

    // A single point makes no route, so the list falls back to the three GPX points instead of
    // returning the stored one.
    definition.waypoints = {{5, 5}};
    EXPECT_EQ(definition.GetWaypointList().size(), 3u) << "one stored waypoint counts as none";
    EXPECT_TRUE(definition.HasWaypoints());

    // Clearing the list must not reach the definition, so a caller may change what it gets.
    auto list = definition.GetWaypointList();
    list.clear();
    EXPECT_EQ(definition.GetWaypointList().size(), 3u) << "the returned list is a copy";
}

TEST(DemoRouteDefinition, WithoutAnySourceThereIsNoRoute) {
    DemoRouteDefinition definition;
    EXPECT_FALSE(definition.HasWaypoints());
    // The length of a missing route is zero, so callers can ask without checking for waypoints
    // first.
    EXPECT_EQ(definition.RouteLengthMeters(), 0.0f);
    definition.waypoints = {{1, 2}, {3, 4}};
    // A text without track points still replaces what was stored. The two waypoints set just above
    // are gone afterwards and do not stay as a fallback.
    definition.SetWaypointsFromGpx("<gpx>no points here</gpx>");
    EXPECT_TRUE(definition.waypoints.empty());
}

TEST(DemoRouteDefinition, PresentationDefaultsAreRestored) {
    DemoRouteDefinition definition;
    // Each field gets a value that differs from its default, so one that ApplyPresentationDefaults
    // forgot would show up in the checks below.
    definition.vaultAtMeters = 1;
    definition.helicopterAtMeters = 2;
    definition.helicopterRadiusMeters = 3;
    definition.postHelicopterGapMeters = 4;
    definition.lateWorkAtMeters = 5;
    definition.forceHelicopterCount = 6;
    definition.skipFirstWorkSegment = false;
    definition.ApplyPresentationDefaults();
    EXPECT_EQ(definition.VaultAtMeters(), 140.0f);
    EXPECT_EQ(definition.HelicopterAtMeters(), 500.0f);
    EXPECT_EQ(definition.HelicopterRadiusMeters(), 130.0f);
    EXPECT_EQ(definition.PostHelicopterGapMeters(), 30.0f);
    EXPECT_EQ(definition.LateWorkAtMeters(), 800.0f);
    EXPECT_EQ(definition.ForceHelicopterCount(), 1);
    EXPECT_TRUE(definition.SkipFirstWorkSegment());
}

using ShippedDemoRoute = Tests::RoutingFixture;

TEST_F(ShippedDemoRoute, IsAClosedLoopOfAbout1050MetresFromTheFallbackCoordinate) {
    // Loads the asset by name through the resource system, so this test covers the data the game
    // ships and not a definition built in code.
    const DemoRouteDefinition* definition = Engine::Resources::Load<DemoRouteDefinition>("DemoRouteDefinition");
    ASSERT_NE(definition, nullptr);
    const auto route = definition->GetWaypointList();
    ASSERT_GE(route.size(), 24u);
    EXPECT_EQ(route.front(), GpsCoordinate(52.520008, 13.404954)) << "the GPS service's fallback coordinate";
    // The loop counts as closed when its ends lie within 1 m of each other. The last point need
    // not repeat the first exactly.
    EXPECT_LE(RoutePolyline::HaversineMeters(route.front().Latitude, route.front().Longitude, route.back().Latitude,
                                             route.back().Longitude),
              1.0);
    // The allowed range is 1040 to 1060 m. The distances checked below, the last at 800 m, all lie
    // within that length, so shortening the loop affects them too.
    EXPECT_NEAR(definition->RouteLengthMeters(), 1050.0f, 10.0f);
    EXPECT_EQ(definition->VaultAtMeters(), 140.0f);
    EXPECT_EQ(definition->HelicopterAtMeters(), 500.0f);
    EXPECT_EQ(definition->LateWorkAtMeters(), 800.0f);
    EXPECT_EQ(definition->ForceHelicopterCount(), 1);
    EXPECT_TRUE(definition->SkipFirstWorkSegment());

    const Engine::TextAsset* gpx = Engine::Resources::LoadText("Demo/DemoRoute");
    ASSERT_NE(gpx, nullptr);
    // The GPX text and the definition have to give the same points in the same order, so the two
    // cannot drift apart.
    EXPECT_EQ(GpxRouteParser::ParseTrackPoints(gpx->text), route);
}

}  // namespace

namespace {

TEST(GpxRouteParser, HugeAttributesAndSpaceRunsAreSkippedWithoutExhaustingTheStack) {
    // The value is far beyond the 64 characters allowed, and the run of spaces below far beyond
    // 256. A matcher that recurses for each character, as some regex libraries do, could run out
    // of stack on such input.
    const std::string hugeValue = "<trkpt lat=\"" + std::string(100000, '1') + "\" lon=\"2\"/>";
    const std::string hugeSpace = "<trkpt" + std::string(100000, ' ') + "lat=\"1\" lon=\"2\"/>";
    EXPECT_TRUE(Orvanta::Routing::GpxRouteParser::ParseTrackPoints(hugeValue).empty());
    EXPECT_TRUE(Orvanta::Routing::GpxRouteParser::ParseTrackPoints(hugeSpace).empty());
    // The broken point comes first, so the scan has to get past all its characters and still find
    // the good one behind it.
    const auto ok = Orvanta::Routing::GpxRouteParser::ParseTrackPoints(hugeValue + R"(<trkpt lat="52.5" lon="13.4"/>)");
    ASSERT_EQ(ok.size(), 1u) << "a malformed point is skipped, the next one still read";
    EXPECT_DOUBLE_EQ(ok[0].Latitude, 52.5);
}

}  // namespace

namespace {

// The scanner reads exactly the track points this pattern finds, scanning on after each one;
// the pattern is the rule written down, kept here as the reference.
std::vector<GpsCoordinate> PatternTrackPoints(const std::string& text) {
    // Each gap takes 1 to 256 whitespace characters and each value 1 to 64 characters other than a
    // quote, so a value may even hold a tag start or a line break. The match ends at the quote
    // after the longitude, and the end of the tag is not looked at. Being static, the pattern is
    // compiled once for all samples.
    static const std::regex pattern(R"re(<trkpt\s{1,256}lat="([^"]{1,64})"\s{1,256}lon="([^"]{1,64})")re");
    std::vector<GpsCoordinate> points;
    // The iterator goes on behind the last match, so matches never overlap. Where no match starts,
    // the search moves on by one character, and a good tag inside a broken one is still found.
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) {
        double lat = 0, lon = 0;
        // A skipped point leaves the list as it was, so the duplicate check below compares with
        // the last point kept. A point, an unreadable one and the first again therefore give a
        // single point.
        if (!Engine::TryParseDouble((*it)[1].str(), lat) || !Engine::TryParseDouble((*it)[2].str(), lon)) continue;
        const GpsCoordinate point(lat, lon);
        // One point off the globe empties the result at once, whatever was collected before and
        // whatever follows.
        if (!point.IsOnEarth()) return {};
        if (!points.empty() && points.back() == point) continue;
        points.push_back(point);
    }
    return points;
}

TEST(GpxRouteParser, ReadsWhatThePatternFindsOnGeneratedTexts) {
    // Pieces that sit on the rules' edges: every whitespace character, runs at and beyond the bound,
    // values at and beyond 64 characters, stray quotes and tag starts inside values.
    const std::vector<std::string> pieces = {"<trkpt",
                                             " ",
                                             "\t",
                                             "\n",
                                             "\r",
                                             "\v",
                                             "\f",
                                             std::string(256, ' '),
                                             std::string(257, ' '),
                                             "lat=\"",
                                             "lon=\"",
                                             "\"",
                                             "1",
                                             "2.5",
                                             "-3",
                                             std::string(64, '4'),
                                             std::string(65, '4'),
                                             "lat",
                                             "=",
                                             "<trk",
                                             "/>",
                                             "<trkpt lat=\"",
                                             "\" lon=\"",
                                             "x",
                                             "\xc2\xa0",
                                             "1e2",
                                             ">"};
    // The fixed seed makes each run produce the same texts, so a failing sample comes up again.
    // The numbers are reduced with a plain remainder because the standard's distributions may give
    // different results from one library to another.
    std::mt19937 random(20270103);
    for (int sample = 0; sample < 4000; ++sample) {
        std::string text;
        // Gives 1 to 24 pieces per text.
        const int count = 1 + static_cast<int>(random() % 24);
        for (int i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
        // Random pieces seldom form a whole point, so every third text is framed by two good ones.
        // They show whether the scanner picks up again after the noise. A 64-digit value in a
        // complete point between them parses as a number off the globe and has to void both, while
        // one of 65 digits is too long to match.
        if (sample % 3 == 0) text = "<trkpt lat=\"1\" lon=\"2\"/>" + text + "<trkpt\tlat=\"3\"\nlon=\"4\"/>";
        // Stops at the first difference and prints the text, which can then be made into a case of
        // its own.
        ASSERT_EQ(GpxRouteParser::ParseTrackPoints(text), PatternTrackPoints(text)) << "text: " << text;
    }
}

TEST(GpxRouteParser, BoundsOnSpacesAndValuesAreInclusive) {
    // The prefix "1." counts as two characters, so 62 and 63 more digits give lengths of exactly
    // 64 and 65. The value stays near 1.56, well on the globe, so length alone decides.
    const std::string spaces256(256, ' '), spaces257(257, ' '), value64 = "1." + std::string(62, '5'),
                                                                value65 = "1." + std::string(63, '5');
    // Both gaps are at their limit together, which shows that the bound applies to each gap and
    // not to their sum of 512. The text also ends right after the last quote, without closing the
    // tag.
    EXPECT_EQ(GpxRouteParser::ParseTrackPoints("<trkpt" + spaces256 + "lat=\"1\"" + spaces256 + "lon=\"2\"").size(),
              1u);
    EXPECT_TRUE(GpxRouteParser::ParseTrackPoints("<trkpt" + spaces257 + "lat=\"1\" lon=\"2\"").empty());
    // The same overlong run in the second gap, as each gap has to keep the bound.
    EXPECT_TRUE(GpxRouteParser::ParseTrackPoints("<trkpt lat=\"1\"" + spaces257 + "lon=\"2\"").empty());
    EXPECT_EQ(GpxRouteParser::ParseTrackPoints("<trkpt lat=\"" + value64 + "\" lon=\"2\"").size(), 1u);
    EXPECT_TRUE(GpxRouteParser::ParseTrackPoints("<trkpt lat=\"" + value65 + "\" lon=\"2\"").empty());
    // A value needs at least one character, so an empty one is no match at all and never gets as
    // far as number parsing.
    EXPECT_TRUE(GpxRouteParser::ParseTrackPoints("<trkpt lat=\"\" lon=\"2\"").empty());
    EXPECT_TRUE(GpxRouteParser::ParseTrackPoints("<trkpt lat=\"1\" lon=\"2").empty()) << "an unclosed value";
}

}  // namespace
