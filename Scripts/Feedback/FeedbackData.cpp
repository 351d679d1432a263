/*
 * Builds a report from the live device and app state, then renders it as an issue title, a
 * markdown body, a label list or JSON. Capture turns most readings into display text at once, so a
 * report sent later still describes the moment it was taken. The formatting methods read only the
 * record, while ToJson and FromJson must agree on key names for a queued report to survive a
 * restart. A position of exactly 0, 0 stands for "no fix" throughout.
 */
#include "Scripts/Feedback/FeedbackData.h"

#include <cmath>
#include <ctime>
#include <vector>

#include "Engine/Core/Mathf.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Device/AndroidBridge.h"
#include "Engine/Device/Application.h"
#include "Engine/Device/LocationService.h"
#include "Engine/Render/Texture2D.h"
#include "Engine/Text/Base64.h"
#include "Engine/Text/Format.h"
#include "Scripts/Feedback/FeedbackText.h"

namespace Orvanta::Feedback {

namespace {

// Counted in characters through FeedbackText, not in bytes; the ellipsis added after a cut comes
// on top.
constexpr std::size_t TitleSnippetLength = 30;

std::string Connectivity() {
    switch (Engine::Application::internetReachability()) {
        case Engine::NetworkReachability::ReachableViaCarrierDataNetwork:
            return "Mobile Data";
        case Engine::NetworkReachability::ReachableViaLocalAreaNetwork:
            return "WiFi";
        case Engine::NetworkReachability::NotReachable:
            break;
    }
    return "None";
}

// Both coordinates must be zero to read as unavailable, so a point on the equator or on the prime
// meridian alone is still printed.
std::string LocationText(const FeedbackData& data) {
    if (data.locationLat == 0.0 && data.locationLon == 0.0) return "unavailable";
    // N and E stay fixed: a southern or western position shows its negative number.
    return Engine::Format("{0}° N, {1}° E (±{2:F0}m)", data.locationLat, data.locationLon, data.gpsAccuracy);
}

}  // namespace

// Example: 90061 is one day, one hour, one minute and one second, giving "1970-01-02 01:01:01
// UTC". FormatIssueTitle takes the first ten characters as the date, so the date has to stay in
// front.
std::string FeedbackData::FormatTimestamp(std::int64_t unixSeconds) {
    const std::time_t seconds = static_cast<std::time_t>(unixSeconds);
    std::tm utc{};
    // gmtime_r returns null when the year does not fit its field; the epoch text keeps the format
    // intact for that case.
    if (!gmtime_r(&seconds, &utc)) return "1970-01-01 00:00:00 UTC";
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
    return std::string(text) + " UTC";
}

// 750 seconds become 750 / 60 = "12.5 min".
std::string FeedbackData::FormatSessionDuration(double seconds) { return Engine::Format("{0:F1} min", seconds / 60.0); }

std::string FeedbackData::FormatBattery(float level, std::string_view status) {
    // Written as a negated comparison so that NaN counts as unknown along with negative levels. A
    // level of 0.8 with status "Charging" gives "80% (Charging)".
    if (!(level >= 0.0f)) return "unknown";
    return Engine::Format("{0:F0}% ({1})", level * 100.0f, status);
}

int FeedbackData::FramesPerSecond(float deltaTime) {
    // Before the first frame there is no frame time; 1/0 would read as a huge rate.
    if (!(deltaTime > 0.0f)) return 0;
    // The rate of the latest frame alone, not an average: 0.02 s gives 50, and one slow frame of
    // 0.1 s gives 10.
    return Engine::Mathf::RoundToInt(1.0f / deltaTime);
}

// Reads everything synchronously from the engine's current state, so the scene, frame rate and
// position are those at the call. Values that cannot be read, such as the scene name without an
// active scene, keep the record's defaults.
FeedbackData FeedbackData::Capture(FeedbackType type, std::string description,
                                   std::span<const std::uint8_t> screenshotPng) {
    FeedbackData data;
    data.type = type;
    data.description = std::move(description);
    data.timestamp = FormatTimestamp(static_cast<std::int64_t>(std::time(nullptr)));
    data.appVersion = Engine::Application::version();
    data.bundleVersionCode = Engine::AndroidBridge::Current().VersionCode();
    data.deviceModel = Engine::Application::deviceModel();
    data.operatingSystem = Engine::Application::operatingSystem();
    if (const Engine::Scene* scene = Engine::SceneManager::GetActiveScene()) data.sceneName = scene->name();
    data.fps = FramesPerSecond(Engine::Time::deltaTime());
    data.sessionDuration = FormatSessionDuration(Engine::Time::realtimeSinceStartupAsDouble());
    data.connectivity = Connectivity();
    data.battery =
        FormatBattery(Engine::Application::batteryLevel(), Engine::ToString(Engine::Application::batteryStatus()));
    if (!screenshotPng.empty()) data.screenshotBase64 = Engine::Base64::Encode(screenshotPng);

    const Engine::LocationService& location = Engine::LocationService::Current();
    // A position is taken only from a service that already runs; nothing here starts it or waits
    // for it. Otherwise the zeros remain, which LocationText shows as unavailable.
    if (location.Status() == Engine::LocationServiceStatus::Running) {
        const Engine::LocationInfo fix = location.LastData();
        // Five decimals of a degree are about one metre of latitude. Widening to double before
        // rounding drops the stray digits a float carries, so 48.858372 is stored as 48.85837.
        data.locationLat = Engine::Math::Round(static_cast<double>(fix.latitude), 5);
        data.locationLon = Engine::Math::Round(static_cast<double>(fix.longitude), 5);
        data.gpsAccuracy = fix.horizontalAccuracy;
    }
    return data;
}

// Encodes the texture and passes the bytes to the other overload. An empty buffer there means no
// screenshot, so a missing texture and an encoding that yields nothing end the same way. The bytes
// need to live only for that call, since the record keeps its own Base64 text.
FeedbackData FeedbackData::Capture(FeedbackType type, std::string description, const Engine::Texture2D* screenshot) {
    std::vector<std::uint8_t> png;
    if (screenshot && !screenshot->destroyed()) png = screenshot->EncodeToPNG();
    return Capture(type, std::move(description), png);
}

// With a description the title is prefix, date and snippet, as in "[Bug] 2024-05-01 – Map is
// black". Without one the scene name takes the snippet's role and comes before the date: "[Bug]
// Game – 2024-05-01".
std::string FeedbackData::FormatIssueTitle() const {
    const std::string prefix = type == FeedbackType::Feedback ? "[Feedback]" : "[Bug]";
    // A record read from JSON may have a short or empty timestamp, which is then used whole.
    const std::string date = timestamp.size() >= 10 ? timestamp.substr(0, 10) : timestamp;
    if (FeedbackText::IsBlank(description)) return prefix + " " + sceneName + " – " + date;
    std::string_view snippet = FeedbackText::TrimStart(description);
    std::string title = prefix + " " + date + " – ";
    // Exactly 30 characters pass unchanged; 31 are cut to 30 and get the ellipsis. Trimming the
    // end after the cut avoids a gap before the ellipsis when the cut falls right after a space.
    if (FeedbackText::CharacterCount(snippet) > TitleSnippetLength) {
        title += FeedbackText::TrimEnd(FeedbackText::FirstCharacters(snippet, TitleSnippetLength));
        title += "…";
    } else {
        title += snippet;  // used unchanged, trailing white space included
    }
    return title;
}

std::string FeedbackData::FormatIssueDescription(std::optional<std::string_view> screenshotMarkdown) const {
    const std::string descriptionText = FeedbackText::IsBlank(description) ? "*No description provided.*" : description;
    std::string screenshotSection;
    // The leading line break makes a blank line between the device list and the heading. Without a
    // screenshot the section is empty and the body ends after the timestamp.
    if (screenshotMarkdown && !screenshotMarkdown->empty())
        screenshotSection = "\n## Screenshot\n" + std::string(*screenshotMarkdown);
    const std::string location = LocationText(*this);
    // Placeholders are numbered by argument position, so adding or moving an argument means
    // renumbering the text above it.
    return Engine::Format(
        "*Type: {0}*\n"
        "\n"
        "## Description\n"
        "{1}\n"
        "\n"
        "---\n"
        "## Device Info\n"
        "- **App Version:** {2} ({3})\n"
        "- **Device:** {4}\n"
        "- **OS:** {5}\n"
        "- **Scene:** {6}\n"
        "- **Location:** {7}\n"
        "- **Connectivity:** {8}\n"
        "- **FPS:** {9}\n"
        "- **Battery:** {10}\n"
        "- **Session Duration:** {11}\n"
        "- **Timestamp:** {12}\n"
        "{13}",
        ToString(type), descriptionText, appVersion, bundleVersionCode, deviceModel, operatingSystem, sceneName,
        location, connectivity, fps, battery, sessionDuration, timestamp, screenshotSection);
}

// Two labels joined by a comma, the form GitLab takes for a label list: a bug gives
// "type::bug,source::in-app".
std::string FeedbackData::GitLabLabel() const {
    return std::string(type == FeedbackType::Feedback ? "type::feedback" : "type::bug") + ",source::in-app";
}

// The type is stored as its number and FromJson compares it with 1, so renumbering the enum would
// change the kind of reports already queued.
Engine::OrderedJson FeedbackData::ToJson() const {
    return Engine::Json::Object({{"type", static_cast<int>(type)},
                                 {"description", description},
                                 {"screenshotBase64", screenshotBase64},
                                 {"timestamp", timestamp},
                                 {"appVersion", appVersion},
                                 {"bundleVersionCode", bundleVersionCode},
                                 {"deviceModel", deviceModel},
                                 {"operatingSystem", operatingSystem},
                                 {"sceneName", sceneName},
                                 {"locationLat", locationLat},
                                 {"locationLon", locationLon},
                                 {"connectivity", connectivity},
                                 {"fps", fps},
                                 {"battery", battery},
                                 {"sessionDuration", sessionDuration},
                                 {"gpsAccuracy", gpsAccuracy}});
}

// The fallbacks equal the struct's own initial values, so a missing key gives the same field as a
// fresh record.
FeedbackData FeedbackData::FromJson(const Engine::OrderedJson& json) {
    using Engine::Json;
    FeedbackData data;
    // Only the two known kinds; anything else in a file reads as the default.
    data.type = Json::Get(json, "type", 0) == 1 ? FeedbackType::Feedback : FeedbackType::Bug;
    data.description = Json::Get(json, "description", "");
    data.screenshotBase64 = Json::Get(json, "screenshotBase64", "");
    data.timestamp = Json::Get(json, "timestamp", "");
    data.appVersion = Json::Get(json, "appVersion", "");
    data.bundleVersionCode = Json::Get(json, "bundleVersionCode", 0);
    data.deviceModel = Json::Get(json, "deviceModel", "");
    data.operatingSystem = Json::Get(json, "operatingSystem", "");
    data.sceneName = Json::Get(json, "sceneName", "");
    data.locationLat = Json::Get(json, "locationLat", 0.0);
    data.locationLon = Json::Get(json, "locationLon", 0.0);
    data.connectivity = Json::Get(json, "connectivity", "");
    data.fps = Json::Get(json, "fps", 0);
    data.battery = Json::Get(json, "battery", "");
    data.sessionDuration = Json::Get(json, "sessionDuration", "");
    data.gpsAccuracy = Json::Get(json, "gpsAccuracy", 0.0f);
    return data;
}

}  // namespace Orvanta::Feedback
