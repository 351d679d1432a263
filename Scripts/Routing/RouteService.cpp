/*
 * Requests a round-trip route from a web service and turns the JSON answer into route points.
 * GenerateLoopRoute leads the way: it checks the key, picks a seed, sends the request, waits, and
 * hands the answer to the parser. The parser builds no JSON tree; small scanners pass positions in
 * the text to each other, with npos meaning not found. A seed is recorded only once its answer has
 * given a usable route. A routine that runs to its end calls at most one of its two callbacks. The
 * address and the timeout are shared by all requests.
 */
#include "Scripts/Routing/RouteService.h"

#include <string>
#include <utility>

#include "Engine/Core/Log.h"
#include "Engine/Text/Format.h"
#include "Engine/Text/Parse.h"
#include "Scripts/Core/AppSecrets.h"
#include "Scripts/Core/ServiceAddress.h"
#include "Scripts/Routing/RouteSeedHistory.h"

namespace Orvanta::Routing {

namespace {

Core::ServiceAddress& Address() {
    // Built at the first call and returned by reference, so the setter and every later request
    // work on the same object.
    static Core::ServiceAddress address(RouteService::DefaultBaseUrl);
    return address;
}

double& TimeoutSetting() {
    static double seconds = RouteService::DefaultTimeoutSeconds;
    return seconds;
}

bool IsJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Returns text.size() when only spaces remain, so callers check the bound before they read the
// character.
size_t SkipSpace(std::string_view text, size_t pos) {
    while (pos < text.size() && IsJsonSpace(text[pos])) ++pos;
    return pos;
}

// The index of the quote that closes the string opened at `open`, or npos.
size_t StringEnd(std::string_view text, size_t open) {
    for (size_t i = open + 1; i < text.size(); ++i) {
        if (text[i] == '\\') {
            // Steps over the escaped character: in \" the quote does not end the string, while in
            // \\" the second backslash is skipped and the quote does. A backslash at the very end
            // runs past the text and gives npos.
            ++i;
        } else if (text[i] == '"') {
            return i;
        }
    }
    return std::string_view::npos;
}

// The '{' of the first object that has the member "type": "LineString" (the geometry), or npos.
// A structural scan that skips string contents, so braces inside texts do not count.
size_t FindLineStringGeometry(std::string_view text) {
    struct Open {
        size_t pos;
        bool isObject;
    };
    // The brackets still open at this point, innermost last. Keeping their positions lets the scan
    // return the start of the object even when "type" comes after "coordinates".
    std::vector<Open> open;
    std::string_view lastKey;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            const size_t end = StringEnd(text, i);
            if (end == std::string_view::npos) return std::string_view::npos;
            const std::string_view content = text.substr(i + 1, end - i - 1);
            const size_t next = SkipSpace(text, end + 1);
            // A string followed by a colon is a key; any other is a value. The last key outlives
            // its value, so the test for an enclosing object is what rejects
            // {"type":["LineString"]}.
            if (next < text.size() && text[next] == ':') {
                lastKey = content;
            } else if (content == "LineString" && lastKey == "type" && !open.empty() && open.back().isObject) {
                return open.back().pos;
            }
            i = end;
        } else if (c == '{' || c == '[') {
            open.push_back({i, c == '{'});
        } else if ((c == '}' || c == ']') && !open.empty()) {
            open.pop_back();
        }
    }
    return std::string_view::npos;
}

// Where the value of the direct member `key` of the object opened at `objectStart` begins, or npos.
size_t FindMemberValue(std::string_view text, size_t objectStart, std::string_view key) {
    // Depth 0 means directly inside the object, whose own brace lies before the starting point. A
    // "coordinates" key in a nested object is therefore passed over.
    int depth = 0;
    for (size_t i = objectStart + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            const size_t end = StringEnd(text, i);
            if (end == std::string_view::npos) return std::string_view::npos;
            // The same text can also occur as a value; without a colon after it the scan goes on.
            if (depth == 0 && text.substr(i + 1, end - i - 1) == key) {
                const size_t colon = SkipSpace(text, end + 1);
                if (colon < text.size() && text[colon] == ':') return SkipSpace(text, colon + 1);
            }
            i = end;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (depth == 0) return std::string_view::npos;  // the object ended
            --depth;
        }
    }
    return std::string_view::npos;
}

}  // namespace

const std::string& RouteService::BaseUrl() { return Address().BaseUrl(); }

void RouteService::SetBaseUrl(std::string url) { Address().SetBaseUrl(std::move(url)); }

double RouteService::RequestTimeoutSeconds() { return TimeoutSetting(); }

void RouteService::SetRequestTimeoutSeconds(double seconds) {
    // Zero, negative and NaN values all fail the comparison and restore the default.
    TimeoutSetting() = seconds > 0.0 ? seconds : DefaultTimeoutSeconds;
}

std::string RouteService::BuildRoundTripBody(double longitude, double latitude, float distanceMeters, int seed) {
    // Longitude goes first in the body: longitude 13.4 and latitude 52.5 give
    // [[13.400000,52.500000]]. Invariant formatting matters because a decimal comma would split
    // one number into two. Doubled braces come out as single ones.
    return Engine::FormatInvariant(
        "{{\"coordinates\":[[{0:F6},{1:F6}]],\"preference\":\"recommended\",\"options\":{{"
        "\"avoid_features\":[\"ferries\"],\"profile_params\":{{\"weightings\":{{\"green\":{2},\"quiet\":{3}}}}},"
        "\"round_trip\":{{\"length\":{4:F0},\"points\":{5},\"seed\":{6}}}}}}}",
        longitude, latitude, GreenWeighting, QuietWeighting, distanceMeters, RoundTripPoints, seed);
}

std::unique_ptr<Engine::WebRequest> RouteService::BuildRequest(double latitude, double longitude, float distanceMeters,
                                                               int seed, const std::string& apiKey) {
    auto request = Engine::WebRequest::Post(
        BaseUrl() + Endpoint, BuildRoundTripBody(longitude, latitude, distanceMeters, seed), "application/json");
    // The service's own scheme: the key itself, no "Bearer" in front.
    request->SetHeader("Authorization", apiKey, Engine::HeaderKind::Credential);
    request->SetTimeout(RequestTimeoutSeconds());
    return request;
}

std::optional<std::vector<GpsCoordinate>> RouteService::ParseLineStringCoordinates(std::string_view answer) {
    if (answer.empty()) return std::nullopt;
    const size_t geometry = FindLineStringGeometry(answer);
    if (geometry == std::string_view::npos) {
        Engine::Log::Warning("[RouteService] No LineString found in response.");
        return std::nullopt;
    }
    const size_t outer = FindMemberValue(answer, geometry, "coordinates");
    if (outer >= answer.size() || answer[outer] != '[') return std::nullopt;  // npos, or cut off after the key
    // NOTE: the first pair must open inside the outer array; an empty array must not let the
    // search run on into whatever follows the geometry.
    size_t pos = SkipSpace(answer, outer + 1);
    if (pos >= answer.size() || answer[pos] != '[') return std::nullopt;

    std::vector<GpsCoordinate> points;
    while (pos < answer.size() && answer[pos] == '[') {
        // A text cut off inside a pair ends the loop, and the pairs read before it are kept.
        const size_t close = answer.find(']', pos + 1);
        if (close == std::string_view::npos) break;
        const std::string_view pair = answer.substr(pos + 1, close - pos - 1);
        const size_t comma = pair.find(',');
        if (comma != std::string_view::npos) {
            // A third number, if present, is left out: "8.68,49.41,112.5" gives longitude 8.68 and
            // latitude 49.41.
            const size_t secondEnd = pair.find(',', comma + 1);
            const std::string_view second = pair.substr(
                comma + 1, secondEnd == std::string_view::npos ? std::string_view::npos : secondEnd - comma - 1);
            double lon = 0.0;
            double lat = 0.0;
            // A pair that does not parse is skipped, whereas a parsed point outside the valid
            // range refuses the whole route. The two numbers swap places on the way into
            // GpsCoordinate.
            if (Engine::TryParseDouble(pair.substr(0, comma), lon) && Engine::TryParseDouble(second, lat)) {
                const GpsCoordinate point(lat, lon);
                if (!point.IsOnEarth()) {
                    Engine::Log::Warning("[RouteService] Route point " + point.ToString() +
                                         " is out of range (latitude within ±90°, longitude within ±180°); the "
                                         "route is refused.");
                    return std::nullopt;
                }
                points.push_back(point);
            }
        }
        const size_t nextOpen = answer.find('[', close + 1);
        const size_t nextClose = answer.find(']', close + 1);
        if (nextOpen == std::string_view::npos) break;
        // After [3,4] in [[1,2],[3,4]] the next bracket is a closing one, so the array has ended.
        // Without this test, arrays that follow the geometry would be read as points.
        if (nextClose != std::string_view::npos && nextClose < nextOpen) break;  // the coordinate array ended
        pos = nextOpen;
    }
    if (points.size() < 2) return std::nullopt;
    return points;
}

namespace {
// An empty text is blank too, since the search finds nothing in it.
bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n\v\f") == std::string::npos; }
}  // namespace

bool RouteService::HasApiKey() {
    const Core::AppSecrets* secrets = Core::AppSecrets::TryInstance();
    // The same blank test as in GenerateLoopRoute, so a key reported here is one that the request
    // would accept.
    return secrets && !IsBlank(secrets->orsApiKey);
}

Engine::Routine RouteService::GenerateLoopRoute(double latitude, double longitude, float distanceMeters,
                                                SuccessCallback onSuccess, ErrorCallback onError) {
    const Core::AppSecrets* secrets = Core::AppSecrets::Instance();
    // Copied into the routine, because the key is needed again after the wait, when the failure
    // text is prepared for the log.
    const std::string key = secrets ? secrets->orsApiKey : std::string();
    if (IsBlank(key)) {
        if (onError) onError("Routing service key is not set — set ORS_API_KEY or orsApiKey in secrets.json.");
        co_return;
    }

    const int seed = RouteSeedHistory::PickSeed();
    Engine::Log::Info(Engine::Format("[RouteService] Requesting {0:F0} m, seed {1}", distanceMeters, seed));
    // Released when the routine ends, also when it is stopped while waiting (abandons the transfer).
    std::unique_ptr<Engine::WebRequest> request = BuildRequest(latitude, longitude, distanceMeters, seed, key);
    co_await request->Send();

    const Engine::WebResult& result = request->Result();
    if (result.success) {
        auto points = ParseLineStringCoordinates(result.body);
        if (points && points->size() >= 2) {
            // Recorded before the callback, so that a request started from inside it already
            // avoids this seed. An answer without usable points leaves the history as it was.
            RouteSeedHistory::Record(seed);
            if (onSuccess) onSuccess(std::move(*points));
        } else if (onError) {
            onError("Route response contained no usable coordinates.");
        }
        co_return;
    }

    // An error answer can be as large as any answer: its text goes into the log only in part.
    const std::string details = !result.body.empty()    ? Core::ServiceAddress::LoggedText(result.body, key)
                                : !result.error.empty() ? Core::ServiceAddress::LoggedText(result.error, key)
                                                        : std::string("(no details)");
    const std::string category = Engine::ToString(result.failure);
    const std::string code = std::to_string(result.responseCode);
    Engine::Log::Warning("[RouteService] Request failed — " + category + " " + code + ": " + details);
    if (onError) onError("HTTP " + code + " (" + category + "): " + details);
}

}  // namespace Orvanta::Routing
