#pragma once
// MapMatchingService: snaps the player's recent trace to the street network with the
// map-matching service (walking profile) and announces the matched counterpart of the newest
// position, which the player marker blends in; without one the marker uses raw GPS.
//
// While a route is generated or a run is live (GeneratingRoute, InRun, VaultEvent) it buffers
// the GPS service's filtered positions, and every queryIntervalSeconds, once enough are
// buffered, sends the newest maxBufferSize of them in one GET. At most one request is in flight;
// each has a 10 s time-out. Off by its switch or by the remote flag `map_matching_enabled` for
// the whole scene. The access token travels only in the request URL, which is never logged.
// A second service removes itself (the component only).

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/InstanceSlot.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Routine.h"
#include "Engine/Core/Subscription.h"
#include "Engine/Web/WebRequest.h"
#include "Scripts/Core/GameState.h"

namespace Orvanta::Core {
class GameManager;
}

namespace Orvanta::Location {

class GpsLocationService;

class MapMatchingService : public Engine::Component {
public:
    static constexpr const char* DefaultBaseUrl = "https://api.mapbox.com";  // scheme and host
    static constexpr const char* MatchingPath = "/matching/v5/mapbox/walking/";
    static constexpr double DefaultTimeoutSeconds = 10.0;  // a request still open then has failed

    static MapMatchingService* Instance() { return s_instance.Get(); }
    // The map service's base address (`--matching-url`), without a trailing "/". Empty restores the default.
    static const std::string& BaseUrl();
    static void SetBaseUrl(std::string url);
    static double RequestTimeoutSeconds();
    static void SetRequestTimeoutSeconds(double seconds);  // not positive: the default

    bool enableMapMatching = true;  // master switch
    bool disableInEditor = true;    // no requests inside the development editor
    float queryIntervalSeconds = 3.0f;
    int minPointsToQuery = 3;
    int maxBufferSize = 8;  // the service accepts up to 100

    // The switch, the editor rule and the remote flag, evaluated on every use.
    bool IsEnabled() const;
    bool IsMatched() const { return _isMatched; }  // false until the first matched position; never reset
    double MatchedLatitude() const { return _matchedLatitude; }
    double MatchedLongitude() const { return _matchedLongitude; }
    Engine::Event<double, double> OnMatchedPositionUpdated;  // latitude, longitude

    // (latitude, longitude) pairs, oldest first, as "lon,lat;lon,lat" with six decimals.
    static std::string BuildCoordinatesString(const std::vector<std::pair<double, double>>& positions);
    // The GET for these positions, not yet sent.
    static std::unique_ptr<Engine::WebRequest> BuildRequest(const std::vector<std::pair<double, double>>& positions,
                                                            const std::string& accessToken);
    // Reads the last coordinate of the answer's last line and announces it; anything unreadable is ignored.
    void ParseResponse(std::string_view text);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnLocationUpdated(double latitude, double longitude);
    void OnStateChanged(Core::GameState state);
    Engine::Routine QueryMapMatching();

    static inline Engine::InstanceSlot<MapMatchingService> s_instance;

    Engine::Subscription _gpsLocationUpdated;
    Engine::Subscription _hubStateChanged;
    bool _isMatched = false;
    double _matchedLatitude = 0.0;
    double _matchedLongitude = 0.0;
    std::vector<std::pair<double, double>> _buffer;  // (latitude, longitude), oldest first
    bool _active = false;
    float _timeSinceLastQuery = 0.0f;
    bool _queryInFlight = false;
};

}  // namespace Orvanta::Location
