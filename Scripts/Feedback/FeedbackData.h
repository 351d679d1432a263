#pragma once
// FeedbackData: one bug report or piece of feedback from a tester, with a snapshot of the device
// and the app taken when it was submitted. A plain record: captured once, kept as JSON in the
// offline queue while it cannot be sent, and turned into an issue's title, body and labels.
//
// The JSON form has exactly the sixteen members below, in this order, each named as the field;
// a record read back from the queue has every member (missing or mistyped ones read as their
// defaults), so an empty `screenshotBase64` always means "no screenshot".

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Engine/IO/Json.h"
#include "Scripts/Feedback/FeedbackType.h"

namespace Engine {
class Texture2D;
}

namespace Orvanta::Feedback {

struct FeedbackData {
    FeedbackType type = FeedbackType::Bug;
    std::string description;
    std::string screenshotBase64;  // PNG, standard Base64; empty without a screenshot
    std::string timestamp;         // "yyyy-MM-dd HH:mm:ss UTC"
    std::string appVersion;
    int bundleVersionCode = 0;
    std::string deviceModel;
    std::string operatingSystem;
    std::string sceneName;
    double locationLat = 0.0;  // degrees; 0 without a fix
    double locationLon = 0.0;
    std::string connectivity;  // "Mobile Data", "WiFi" or "None"
    int fps = 0;
    std::string battery;          // "80% (Charging)" or "unknown"
    std::string sessionDuration;  // "12.5 min"
    float gpsAccuracy = 0.0f;     // metres; 0 without a fix

    // A new report of the device and app as they are now. The description is used as given
    // (callers trim it); an empty screenshot leaves `screenshotBase64` empty.
    static FeedbackData Capture(FeedbackType type, std::string description,
                                std::span<const std::uint8_t> screenshotPng = {});
    // The same with the screenshot as a texture (none, or a destroyed one: no screenshot).
    static FeedbackData Capture(FeedbackType type, std::string description, const Engine::Texture2D* screenshot);

    std::string FormatIssueTitle() const;
    // The issue body in markdown; the screenshot section only when `screenshotMarkdown` is given
    // and not empty.
    std::string FormatIssueDescription(std::optional<std::string_view> screenshotMarkdown = std::nullopt) const;
    std::string GitLabLabel() const;

    Engine::OrderedJson ToJson() const;
    static FeedbackData FromJson(const Engine::OrderedJson& json);

    // The capture's pieces, for the capture and its tests.
    static std::string FormatTimestamp(std::int64_t unixSeconds);  // UTC
    static std::string FormatSessionDuration(double seconds);
    static std::string FormatBattery(float level, std::string_view status);
    static int FramesPerSecond(float deltaTime);  // 0 before the first frame
};

}  // namespace Orvanta::Feedback
