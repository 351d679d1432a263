// A feedback report: the issue title, body and labels exactly as the tracker receives them, the
// JSON form with its sixteen members in order, and the capture of the device and app state.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Time.h"
#include "Engine/Device/AndroidBridge.h"
#include "Engine/Device/Application.h"
#include "Engine/Device/LocationService.h"
#include "Engine/Render/Texture2D.h"
#include "Engine/Text/Base64.h"
#include "Engine/Text/Culture.h"
#include "Scripts/Feedback/FeedbackData.h"
#include "Scripts/Feedback/FeedbackText.h"
#include "Tests/Scripts/Feedback/FeedbackTestSupport.h"
#include "Tests/Support/Doubles/RecordingAndroidBridge.h"
#include "Tests/Support/Doubles/ScriptedLocationService.h"

namespace {

using Orvanta::Feedback::FeedbackData;
using Orvanta::Feedback::FeedbackText;
using Orvanta::Feedback::FeedbackType;

// Whole strings are appended, so a letter of several bytes is never split; zero or fewer times
// gives an empty string.
std::string Repeat(const std::string& text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i) repeated += text;
    return repeated;
}

TEST(FeedbackTitle, SnippetOfThirtyCharactersAfterLeadingBlanksOrAnEllipsis) {
    struct Case {
        FeedbackType type;
        std::string description;
        std::string title;
    };
    // The count is 10 + 1 + 10 + 1 + 8, with the two blanks included, so one more character is
    // enough to force the cut.
    const std::string thirty = "abcdefghij klmnopqrst uvwxyz12";  // 30 characters
    // Leading blanks are removed before counting, so the first row has 32 characters but still
    // fits without an ellipsis. In the third row the 30th character is the blank after "uvwxyz1";
    // dropping it leaves 29 characters and the ellipsis. A description of nothing but blanks
    // counts as empty and gives the other title form, with the date last.
    const Case cases[] = {
        {FeedbackType::Bug, "  " + thirty, "[Bug] 2026-03-14 – " + thirty},
        {FeedbackType::Bug, thirty + "3", "[Bug] 2026-03-14 – " + thirty + "…"},
        // Cut at 30, then the blank before the cut is dropped.
        {FeedbackType::Feedback, "abcdefghij klmnopqrst uvwxyz1 and more",
         "[Feedback] 2026-03-14 – abcdefghij klmnopqrst uvwxyz1…"},
        {FeedbackType::Bug, "short text  ", "[Bug] 2026-03-14 – short text  "},  // trailing blanks kept
        {FeedbackType::Bug, "   \t\n ", "[Bug] Game – 2026-03-14"},
        {FeedbackType::Feedback, "", "[Feedback] Game – 2026-03-14"},
        // Characters, not bytes: 31 two-byte letters are cut after the 30th, never inside one.
        {FeedbackType::Bug, Repeat("é", 31), "[Bug] 2026-03-14 – " + Repeat("é", 30) + "…"},
    };
    for (const Case& c : cases) {
        FeedbackData data = FeedbackTest::Report(c.description);
        data.type = c.type;
        EXPECT_EQ(data.FormatIssueTitle(), c.title) << c.description;
    }
}

TEST(FeedbackTitle, ShortTimestampIsUsedWhole) {
    FeedbackData data = FeedbackTest::Report("x");
    // The title normally takes the first ten characters of the timestamp, the date. With only four
    // present it must take what there is and not reach past the end.
    data.timestamp = "2026";
    EXPECT_EQ(data.FormatIssueTitle(), "[Bug] 2026 – x");
}

TEST(FeedbackBody, WithoutScreenshotEndsWithTheTimestampLineAndOneLineFeed) {
    FeedbackData data = FeedbackTest::Report("The map froze\nafter the vault.");
    data.locationLat = 52.52;
    data.locationLon = 13.405;
    // The accuracy is printed in whole metres, so 4.6 becomes ±5m in the expected text.
    data.gpsAccuracy = 4.6f;
    const std::string expected =
        "*Type: Bug*\n"
        "\n"
        "## Description\n"
        "The map froze\nafter the vault.\n"
        "\n"
        "---\n"
        "## Device Info\n"
        "- **App Version:** 0.1.0 (12)\n"
        "- **Device:** Test Phone\n"
        "- **OS:** Test OS 1\n"
        "- **Scene:** Game\n"
        "- **Location:** 52.52° N, 13.405° E (±5m)\n"
        "- **Connectivity:** WiFi\n"
        "- **FPS:** 60\n"
        "- **Battery:** unknown\n"
        "- **Session Duration:** 1.5 min\n"
        "- **Timestamp:** 2026-03-14 09:26:53 UTC\n";
    EXPECT_EQ(data.FormatIssueDescription(), expected);
    EXPECT_EQ(data.FormatIssueDescription(""), expected) << "an empty markdown is no screenshot";
    // The screenshot section is purely appended: everything before it stays byte for byte the
    // same, and no line feed follows the markdown.
    EXPECT_EQ(data.FormatIssueDescription(FeedbackTest::ScreenshotMarkdown),
              expected + "\n## Screenshot\n" + FeedbackTest::ScreenshotMarkdown);
}

TEST(FeedbackBody, BlankDescriptionAndTheLocationText) {
    struct Case {
        double lat;
        double lon;
        float accuracy;
        std::string text;
    };
    // Only the pair 0, 0 means that there is no location, even when an accuracy is set, as in the
    // first row. Negative coordinates keep their minus sign beside the fixed letters N and E.
    const Case cases[] = {
        {0.0, 0.0, 12.0f, "unavailable"},
        {0.0, 7.25, 2.5f, "0° N, 7.25° E (±2m)"},  // latitude 0 still prints; accuracy rounds half to even
        {-33.86785, -151.20732, 3.5f, "-33.86785° N, -151.20732° E (±4m)"},
    };
    for (const Case& c : cases) {
        FeedbackData data = FeedbackTest::Report("  ");
        data.type = FeedbackType::Feedback;
        data.locationLat = c.lat;
        data.locationLon = c.lon;
        data.gpsAccuracy = c.accuracy;
        const std::string body = data.FormatIssueDescription();
        // The line feed is part of the search text, so the location has to end there and nothing
        // may follow it on the line.
        EXPECT_NE(body.find("- **Location:** " + c.text + "\n"), std::string::npos) << body;
        // Searching backwards from position 0 can match only at the very start, so this checks how
        // the body begins. The two blanks given as the description count as none and bring in the
        // placeholder.
        EXPECT_EQ(body.rfind("*Type: Feedback*\n\n## Description\n*No description provided.*\n", 0), 0u) << body;
    }
}

TEST(FeedbackBody, NumbersFollowTheCurrentCulture) {
    // The culture is shared by the whole process and this test has no fixture to put it back. It
    // is restored by hand below, once the body has been built; otherwise later tests would print
    // decimal commas.
    Engine::Culture::SetCurrent(Engine::Culture::CommaDecimal());
    FeedbackData data = FeedbackTest::Report("x");
    data.locationLat = 48.5;
    data.locationLon = 9.25;
    const std::string body = data.FormatIssueDescription();
    EXPECT_EQ(FeedbackData::FormatSessionDuration(90.0), "1,5 min");
    Engine::Culture::SetCurrent(Engine::Culture::Invariant());
    EXPECT_NE(body.find("48,5° N, 9,25° E (±0m)"), std::string::npos) << body;
}

TEST(FeedbackLabels, TwoScopedLabels) {
    FeedbackData data;
    EXPECT_EQ(data.GitLabLabel(), "type::bug,source::in-app");
    data.type = FeedbackType::Feedback;
    EXPECT_EQ(data.GitLabLabel(), "type::feedback,source::in-app");
}

TEST(FeedbackJson, SixteenMembersInOrderAndUnsetStringsEmpty) {
    FeedbackData data;
    data.type = FeedbackType::Feedback;
    data.locationLat = 1.5;
    // The dumped text is compared whole, so a renamed, missing or reordered member fails. The type
    // travels as a number, 1 for Feedback, and the floating-point members keep their ".0" even at
    // zero.
    EXPECT_EQ(data.ToJson().dump(),
              R"({"type":1,"description":"","screenshotBase64":"","timestamp":"","appVersion":"",)"
              R"("bundleVersionCode":0,"deviceModel":"","operatingSystem":"","sceneName":"","locationLat":1.5,)"
              R"("locationLon":0.0,"connectivity":"","fps":0,"battery":"","sessionDuration":"","gpsAccuracy":0.0})");
}

TEST(FeedbackJson, ReadBackWholeAndMissingMembersAsDefaults) {
    FeedbackData data = FeedbackTest::Report("round trip – “quoted”", "iVBORw0KGgo=");
    data.type = FeedbackType::Feedback;
    data.locationLat = -12.34567;
    data.locationLon = 98.76543;
    data.gpsAccuracy = 7.5f;
    const FeedbackData back = FeedbackData::FromJson(data.ToJson());
    // Comparing the two JSON forms covers all sixteen members at once, including the non-ASCII
    // dash and quotes in the description.
    EXPECT_EQ(back.ToJson(), data.ToJson());

    // Each member here is present but unusable: a type number outside the enum, a number for a
    // text, and texts for numbers. Nothing is converted, so the text "60" gives 0 frames and not
    // 60.
    auto partial = Engine::Json::Parse(R"({"type":7,"description":3,"fps":"60","locationLat":"x"})");
    ASSERT_TRUE(partial);
    const FeedbackData fallback = FeedbackData::FromJson(partial.Value());
    EXPECT_EQ(fallback.type, FeedbackType::Bug);
    EXPECT_EQ(fallback.description, "");
    EXPECT_EQ(fallback.fps, 0);
    EXPECT_EQ(fallback.locationLat, 0.0);
    EXPECT_TRUE(fallback.screenshotBase64.empty());
}

TEST(FeedbackCapturePieces, TimestampBatteryFpsAndDuration) {
    EXPECT_EQ(FeedbackData::FormatTimestamp(0), "1970-01-01 00:00:00 UTC");
    EXPECT_EQ(FeedbackData::FormatTimestamp(1773480413), "2026-03-14 09:26:53 UTC");
    EXPECT_EQ(FeedbackData::FormatBattery(0.57f, "NotCharging"), "57% (NotCharging)");
    EXPECT_EQ(FeedbackData::FormatBattery(0.0f, "Discharging"), "0% (Discharging)");
    // A negative level means that the battery could not be read, and then the status is left out.
    // Level 0 in the line above is a real reading and is printed.
    EXPECT_EQ(FeedbackData::FormatBattery(-1.0f, "Unknown"), "unknown");
    // The rate is the reciprocal of the frame time, and 1/64 is exact in binary, so no rounding
    // takes part here. A frame time of 0 further down has to be caught before the division.
    EXPECT_EQ(FeedbackData::FramesPerSecond(1.0f / 64.0f), 64);
    EXPECT_EQ(FeedbackData::FramesPerSecond(0.4f), 2) << "2.5 rounds half to even";
    EXPECT_EQ(FeedbackData::FramesPerSecond(0.0f), 0) << "no frame yet";
    EXPECT_EQ(FeedbackData::FormatSessionDuration(0.0), "0.0 min");
    // 754 / 60 is 12.566…, which rounds to one decimal as 12.6.
    EXPECT_EQ(FeedbackData::FormatSessionDuration(754.0), "12.6 min");
}

TEST(FeedbackText, TrimsUnicodeBlanksAndCountsCharacters) {
    EXPECT_EQ(FeedbackText::Trim("\u00a0\u3000 text \u2003\n"), "text");
    EXPECT_TRUE(FeedbackText::IsBlank(" \t\u2028"));
    EXPECT_FALSE(FeedbackText::IsBlank(" .\t"));
    // The text takes 1 + 2 + 2 + 3 = 8 bytes in UTF-8 but counts as four characters.
    EXPECT_EQ(FeedbackText::CharacterCount("a°±…"), 4u);
    EXPECT_EQ(FeedbackText::FirstCharacters("a°±…", 2), "a°");
    // U+0085 is a Unicode blank, but in UTF-8 it is written as two bytes. Trimming by single byte
    // values would wrongly remove this one.
    EXPECT_EQ(FeedbackText::TrimEnd("x\x85"), "x\x85") << "a stray byte is not a blank";
}

// The location service, the Android bridge and the application's flags go back with the fixture.
using FeedbackCaptureTest = FeedbackTest::Fixture;

TEST_F(FeedbackCaptureTest, ReadsTheDeviceTheAppAndTheRunningLocationService) {
    auto location = std::make_unique<Tests::ScriptedLocationService>();
    // The reference is taken before ownership moves to LocationService, so the test can still set
    // the status and the fix afterwards.
    Tests::ScriptedLocationService& gps = *location;
    Engine::LocationService::SetCurrent(std::move(location));
    gps.SetStatus(Engine::LocationServiceStatus::Running);
    gps.SetLastData({.latitude = 52.5200065f, .longitude = -0.1234567f, .horizontalAccuracy = 6.5f});
    auto bridge = std::make_unique<Tests::RecordingAndroidBridge>();
    bridge->versionCode = 31;
    Engine::AndroidBridge::SetCurrent(std::move(bridge));
    Engine::Application::SetVersion("1.2.3");
    Engine::Application::SetInternetReachability(Engine::NetworkReachability::ReachableViaCarrierDataNetwork);
    Engine::Application::SetPowerSupplyFolder(std::filesystem::path(ORVANTA_TEST_DATA_DIR) / "Engine" / "Device" /
                                              "power_supply");
    // The step supplies the frame time behind the 4 frames per second checked below (1 / 0.25).
    // The quarter of a second is also too short to show in the session duration, which stays at
    // 0.0 min.
    runner.Step();  // one frame of 0.25 s

    // These bytes are not a complete image, so the capture has to encode them as given. The zero
    // in the middle would cut them short if they were handled as a C string.
    const std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', 0, 1, 2};
    const FeedbackData data = FeedbackData::Capture(FeedbackType::Feedback, "Too easy", png);
    EXPECT_EQ(data.type, FeedbackType::Feedback);
    EXPECT_EQ(data.description, "Too easy");
    EXPECT_EQ(Engine::Base64::Decode(data.screenshotBase64), png);
    // The timestamp comes from the real clock, so only its shape can be checked: 10 for the date,
    // a blank, 8 for the time and 4 for " UTC".
    EXPECT_EQ(data.timestamp.size(), 23u);
    EXPECT_TRUE(data.timestamp.ends_with(" UTC")) << data.timestamp;
    EXPECT_EQ(data.appVersion, "1.2.3");
    EXPECT_EQ(data.bundleVersionCode, 31);
    EXPECT_EQ(data.deviceModel, Engine::Application::deviceModel());
    EXPECT_FALSE(data.deviceModel.empty());
    EXPECT_EQ(data.operatingSystem, Engine::Application::operatingSystem());
    EXPECT_EQ(data.fps, 4);
    EXPECT_EQ(data.sessionDuration, "0.0 min");
    EXPECT_EQ(data.connectivity, "Mobile Data");
    EXPECT_EQ(data.battery, "57% (NotCharging)");
    // The float fix widened to double, then five decimals, halves to even.
    EXPECT_EQ(data.locationLat, 52.52001);
    EXPECT_EQ(data.locationLon, -0.12346);
    EXPECT_EQ(data.gpsAccuracy, 6.5f);
}

TEST_F(FeedbackCaptureTest, ScreenshotTextureTravelsAsItsPng) {
    Engine::Texture2D screenshot(3, 2);
    screenshot.SetPixel(0, 1, Engine::Color(1.0f, 0.0f, 0.0f, 1.0f));
    const FeedbackData data = FeedbackData::Capture(FeedbackType::Bug, "x", &screenshot);
    const auto png = Engine::Base64::Decode(data.screenshotBase64);
    ASSERT_TRUE(png);
    EXPECT_EQ(*png, screenshot.EncodeToPNG());
    // The texture starts at 1 by 1, so the size checked below can come only from the loaded PNG.
    Engine::Texture2D decoded(1, 1);
    ASSERT_TRUE(decoded.LoadImage(*png));
    EXPECT_EQ(decoded.width(), 3);
    EXPECT_EQ(decoded.GetPixels32(), screenshot.GetPixels32());

    // The cast selects the overload that takes a texture. A null texture, and below one that has
    // been destroyed, gives a report without a screenshot instead of a failure.
    EXPECT_TRUE(FeedbackData::Capture(FeedbackType::Bug, "x", static_cast<const Engine::Texture2D*>(nullptr))
                    .screenshotBase64.empty());
    screenshot.Destroy();
    EXPECT_TRUE(FeedbackData::Capture(FeedbackType::Bug, "x", &screenshot).screenshotBase64.empty());
}

TEST_F(FeedbackCaptureTest, StoppedLocationNoScreenshotAndNoBattery) {
    auto location = std::make_unique<Tests::ScriptedLocationService>();
    location->SetLastData({.latitude = 10.0f, .longitude = 20.0f, .horizontalAccuracy = 3.0f});
    // A fix is available but the service is not yet Running, so the capture must ignore it and
    // leave the coordinates and the accuracy at zero.
    location->SetStatus(Engine::LocationServiceStatus::Initializing);
    Engine::LocationService::SetCurrent(std::move(location));
    Engine::Application::SetInternetReachability(Engine::NetworkReachability::NotReachable);
    Engine::Application::SetPowerSupplyFolder(std::filesystem::path(ORVANTA_TEST_DATA_DIR) / "Engine" / "Device" /
                                              "power_supply_none");
    const FeedbackData data = FeedbackData::Capture(FeedbackType::Bug, "");
    EXPECT_TRUE(data.screenshotBase64.empty());
    EXPECT_EQ(data.locationLat, 0.0);
    EXPECT_EQ(data.locationLon, 0.0);
    EXPECT_EQ(data.gpsAccuracy, 0.0f);
    EXPECT_EQ(data.connectivity, "None");
    EXPECT_EQ(data.battery, "unknown");
    EXPECT_EQ(data.fps, 0) << "no frame has run";
    Engine::Application::SetInternetReachability(Engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    // A second capture sees the new reachability, so the value is read on each call and not kept
    // from the first.
    EXPECT_EQ(FeedbackData::Capture(FeedbackType::Bug, "").connectivity, "WiFi");
}

}  // namespace
