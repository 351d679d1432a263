/*
 * Collects position updates in a small buffer, turns the buffer into a web request at intervals
 * and publishes the last coordinate read from the answer. Location events fill the buffer, state
 * events set _active and empty the buffer when it goes false, and Update runs the clock and starts
 * the request routine. Start subscribes only to the services it finds, so the GPS service and the
 * game manager must have their instances in place by then. The base address and the time-out are
 * static settings, read whenever a request is built.
 */
#include "Scripts/Location/MapMatchingService.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Device/Application.h"
#include "Engine/Text/Format.h"
#include "Engine/Text/Parse.h"
#include "Scripts/Core/AppSecrets.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/RemoteConfigService.h"
#include "Scripts/Core/ServiceAddress.h"
#include "Scripts/Location/GpsLocationService.h"

namespace Orvanta::Location {

using Core::GameState;

namespace {

// A function-local static is built on first use, so the address can be set before a component
// exists and outlasts scene changes.
Core::ServiceAddress& Address() {
    static Core::ServiceAddress address(MapMatchingService::DefaultBaseUrl);
    return address;
}

double& TimeoutSetting() {
    static double seconds = MapMatchingService::DefaultTimeoutSeconds;
    return seconds;
}

}  // namespace

const std::string& MapMatchingService::BaseUrl() { return Address().BaseUrl(); }

void MapMatchingService::SetBaseUrl(std::string url) { Address().SetBaseUrl(std::move(url)); }

double MapMatchingService::RequestTimeoutSeconds() { return TimeoutSetting(); }

void MapMatchingService::SetRequestTimeoutSeconds(double seconds) {
    // The comparison is false for zero, negative values and NaN, so all of these give the default.
    TimeoutSetting() = seconds > 0.0 ? seconds : DefaultTimeoutSeconds;
}

bool MapMatchingService::IsEnabled() const {
    if (!enableMapMatching) return false;
    if (disableInEditor && Engine::Application::isEditor()) return false;
    return Core::RemoteConfigService::MapMatchingEnabled();
}

void MapMatchingService::Awake() { s_instance.ClaimOrRemove(*this, Engine::DuplicateRemoval::Component); }

void MapMatchingService::Start() {
    // A duplicate that lost the claim in Awake must not subscribe, or it would buffer and query
    // alongside the live service.
    if (!s_instance.IsLive(this)) return;
    // Returning here leaves the service without subscriptions, so _active stays false and
    // switching it on later has no effect on this component.
    if (!IsEnabled()) {
        Engine::Log::Info("[MapMatching] Disabled — marker uses raw GPS + local route snap.");
        return;
    }
    if (GpsLocationService* gps = GpsLocationService::Instance()) {
        _gpsLocationUpdated = gps->OnLocationUpdated.Subscribe(this, &MapMatchingService::OnLocationUpdated);
    }
    if (Core::GameManager* hub = Core::GameManager::Instance()) {
        _hubStateChanged = hub->OnStateChanged.Subscribe(this, &MapMatchingService::OnStateChanged);
        // The event reports only later changes; without this call a service started during a run
        // would stay inactive until the next one.
        OnStateChanged(hub->CurrentState());
    }
}

void MapMatchingService::OnDisable() {
    // Disabling stops the request routine; without this no request would ever go out again.
    _queryInFlight = false;
}

void MapMatchingService::OnDestroy() {
    s_instance.Release(this);
    _gpsLocationUpdated.Reset();
    _hubStateChanged.Reset();
}

void MapMatchingService::OnStateChanged(GameState state) {
    _active = state == GameState::GeneratingRoute || state == GameState::InRun || state == GameState::VaultEvent;
    // Moving between two active states, such as InRun to VaultEvent, keeps the trace; leaving them
    // drops it, so that a later run does not begin with old positions.
    if (!_active) {
        _timeSinceLastQuery = 0.0f;
        _buffer.clear();
    }
}

void MapMatchingService::OnLocationUpdated(double latitude, double longitude) {
    if (!IsEnabled() || !_active) return;
    // The oldest positions go first: with a limit of 8, the ninth drops the first. The empty test
    // ends the loop if the limit is negative.
    _buffer.emplace_back(latitude, longitude);
    while (static_cast<int>(_buffer.size()) > maxBufferSize && !_buffer.empty()) _buffer.erase(_buffer.begin());
}

void MapMatchingService::Update() {
    // The clock stands still while a request is open, so the interval counts from its end. With
    // too few points it runs on past the interval, and the query starts once enough have arrived.
    if (!IsEnabled() || !_active || _queryInFlight) return;
    _timeSinceLastQuery += Engine::Time::deltaTime();
    if (_timeSinceLastQuery >= queryIntervalSeconds && static_cast<int>(_buffer.size()) >= minPointsToQuery) {
        _timeSinceLastQuery = 0.0f;
        StartRoutine(QueryMapMatching());
    }
}

std::string MapMatchingService::BuildCoordinatesString(const std::vector<std::pair<double, double>>& positions) {
    std::string text;
    for (size_t i = 0; i < positions.size(); ++i) {
        if (i) text += ';';
        // Pairs hold latitude first but the service expects longitude first: (52.52, 13.405)
        // becomes "13.405000,52.520000".
        text += Engine::FormatInvariant("{0:F6},{1:F6}", positions[i].second, positions[i].first);
    }
    return text;
}

std::unique_ptr<Engine::WebRequest> MapMatchingService::BuildRequest(
    const std::vector<std::pair<double, double>>& positions, const std::string& accessToken) {
    auto request =
        Engine::WebRequest::Get(BaseUrl() + MatchingPath + BuildCoordinatesString(positions) +
                                "?geometries=geojson&access_token=" + Engine::WebRequest::PercentEncoded(accessToken));
    request->SetTimeout(RequestTimeoutSeconds());
    return request;
}

Engine::Routine MapMatchingService::QueryMapMatching() {
    const Core::AppSecrets* secrets = Core::AppSecrets::Instance();
    if (!secrets || secrets->mapboxAccessToken.empty()) co_return;  // the buffer keeps its positions
    const std::string token = secrets->mapboxAccessToken;

    // The request takes the whole trace, and clear() puts the moved-from vector into a known empty
    // state. Positions arriving during the wait start a new trace; a failed request does not put
    // the old ones back.
    const std::vector<std::pair<double, double>> positions = std::move(_buffer);
    _buffer.clear();
    std::unique_ptr<Engine::WebRequest> request = BuildRequest(positions, token);
    _queryInFlight = true;
    co_await request->Send();
    _queryInFlight = false;

    const Engine::WebResult& result = request->Result();
    if (result.success) {
        ParseResponse(result.body);
    } else {
        Engine::Log::Warning("[MapMatching] Request failed: " + Core::ServiceAddress::LoggedText(result.error, token) +
                             " — " + Core::ServiceAddress::LoggedText(result.body, token));
    }
}

// Searches backwards for the end of a coordinate list, then for the bracket opening its last
// entry. From "[[13.40,52.52],[13.41,52.53]]" it cuts "13.41,52.53", longitude first. A third
// value is left out, and the stored match changes only if both numbers parse.
void MapMatchingService::ParseResponse(std::string_view text) {
    const size_t close = text.rfind("]]");
    if (close == std::string_view::npos) return;
    const size_t open = text.rfind('[', close);
    if (open == std::string_view::npos) return;
    const std::string_view pair = text.substr(open + 1, close - open - 1);
    const size_t comma = pair.find(',');
    if (comma == std::string_view::npos) return;
    const size_t secondEnd = pair.find(',', comma + 1);
    const std::string_view second =
        pair.substr(comma + 1, secondEnd == std::string_view::npos ? std::string_view::npos : secondEnd - comma - 1);
    double longitude = 0.0;
    double latitude = 0.0;
    if (!Engine::TryParseDouble(pair.substr(0, comma), longitude) || !Engine::TryParseDouble(second, latitude)) return;
    _isMatched = true;
    _matchedLatitude = latitude;
    _matchedLongitude = longitude;
    // Announced after the fields are set, so handlers that read the getters see the new match.
    OnMatchedPositionUpdated.Invoke(latitude, longitude);
}

}  // namespace Orvanta::Location
