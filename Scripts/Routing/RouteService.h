#pragma once
// RouteService: asks the routing service for a walking round trip that starts and ends at the
// player's position, and reads the loop's points out of its GeoJSON answer.
//
// One call is one request, run as a routine by the caller; it ends having called exactly one of
// its two callbacks. No state is kept between requests except the seed history (see
// RouteSeedHistory), which records a seed only for a loop that was delivered. Nothing is retried
// here: the route search repeats failed requests itself.
//
// The access key is read from AppSecrets at each request and sent only in the Authorization
// header; neither the key nor the request URL ever appears in a log line or an error text.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/Routine.h"
#include "Engine/Web/WebRequest.h"
#include "Scripts/Core/GpsCoordinate.h"

namespace Orvanta::Routing {

using Core::GpsCoordinate;

class RouteService {
public:
    static constexpr const char* DefaultBaseUrl = "https://api.heigit.org";  // scheme and host
    static constexpr const char* Endpoint = "/openrouteservice/v2/directions/foot-walking/geojson";
    static constexpr int RoundTripPoints = 4;
    static constexpr int GreenWeighting = 1;
    static constexpr int QuietWeighting = 1;
    static constexpr double DefaultTimeoutSeconds = 20.0;  // a request still open then has failed

    using SuccessCallback = std::function<void(std::vector<GpsCoordinate>)>;
    using ErrorCallback = std::function<void(std::string)>;

    // The service's base address (`--routing-url`), without a trailing "/". Empty restores the default.
    static const std::string& BaseUrl();
    static void SetBaseUrl(std::string url);
    static double RequestTimeoutSeconds();
    static void SetRequestTimeoutSeconds(double seconds);  // not positive: the default

    // Whether a routing key is configured (not blank), asked without logging a missing one.
    static bool HasApiKey();

    // One round-trip request of about `distanceMeters` from (latitude, longitude). onSuccess gets
    // the loop (two or more points, start first); onError a readable reason. Either may be empty.
    // Without a usable key it fails inside the call that starts it, sending nothing.
    static Engine::Routine GenerateLoopRoute(double latitude, double longitude, float distanceMeters,
                                             SuccessCallback onSuccess, ErrorCallback onError);

    // The POST request GenerateLoopRoute sends, not yet sent.
    static std::unique_ptr<Engine::WebRequest> BuildRequest(double latitude, double longitude, float distanceMeters,
                                                            int seed, const std::string& apiKey);
    // The compact JSON body: start as [lon, lat] with six decimals, length in whole metres.
    static std::string BuildRoundTripBody(double longitude, double latitude, float distanceMeters, int seed);
    // The points of the LineString geometry's coordinates ([lon, lat, ...] pairs), or nullopt
    // when there are fewer than two. Other members, such as an echo of the request, are never read.
    static std::optional<std::vector<GpsCoordinate>> ParseLineStringCoordinates(std::string_view answer);

    RouteService() = delete;
};

}  // namespace Orvanta::Routing
