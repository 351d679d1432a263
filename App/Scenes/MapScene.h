#pragma once
// MapScene: the map view of the Game scene — the camera, the tile map and its glow, the camera
// follow and the touch gestures, the player marker and the route visuals with the vault, and,
// once the pursuit's objects exist, the police car and the helicopter search marker.
//
// The vault, the police car and the helicopter are the shipped models (Assets/Models), imported
// once and copied into the scene. The tiles come from `--tile-url` or, with an access token, from
// the map service; with neither the map draws its offline ground, quietly.

#include <string>

namespace Engine {
class Camera;
class TileMap;
}  // namespace Engine

namespace Orvanta::Location {
class GpsLocationService;
class MapMatchingService;
}  // namespace Orvanta::Location

namespace Orvanta::Map {
class MapboxPlayerMarker;
class RouteVisualizer;
}  // namespace Orvanta::Map

namespace Orvanta::SpecialEvents {
class HelicopterController;
}

namespace Orvanta::App {

namespace MapScene {

// The follow camera's height above the map and its tilt off straight down: a portrait view in
// which a loop of about a kilometre around the player fills the width of the screen, and the
// models show their sides as well as their roofs.
inline constexpr float CameraHeight = 440.0f;
inline constexpr float CameraTiltDegrees = 35.0f;

// The `--tile-url` template; empty: the map service's tiles with an access token, else offline.
void SetTileUrlOption(std::string tileUrl);

struct View {
    Engine::Camera* camera = nullptr;
    Engine::TileMap* map = nullptr;
    Map::MapboxPlayerMarker* playerMarker = nullptr;
    Map::RouteVisualizer* routeVisualizer = nullptr;  // owns the vault's burst
};
// The camera, the map and everything drawn on it before the pursuit.
View CreateMapView(Location::GpsLocationService& gps, Location::MapMatchingService& matching);
// The police car and the helicopter search marker, wired to the search.
void CreatePursuitMarkers(const View& view, SpecialEvents::HelicopterController& helicopter);

}  // namespace MapScene

}  // namespace Orvanta::App
