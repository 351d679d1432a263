#include "Engine/Map/TileMap.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Log.h"
#include "Engine/IO/Paths.h"
#include "Engine/Map/TileCoverage.h"

namespace Engine {

void TileMap::Awake() {
    if (!(settings.tileWorldSize > 0.0f) || !std::isfinite(settings.tileWorldSize)) {
        Log::Warning("[TileMap] tileWorldSize must be above 0; 128 is used");
        settings.tileWorldSize = 128.0f;
    }
    ApplyView(settings.centre, settings.zoom);
    TileLoaderSettings loading = settings.loading;
    if (loading.diskCacheFolder.empty() && !settings.source.IsOffline())
        loading.diskCacheFolder = Paths::persistentDataPath() / "map-tiles";
    _loader = std::make_unique<TileLoader>(settings.source, std::move(loading));
}

void TileMap::Start() {
    if (_initialized) return;
    _initialized = true;
    OnInitialized.Invoke();
}

void TileMap::SetView(LatLon centre, float zoom) {
    if (!std::isfinite(centre.latitude) || !std::isfinite(centre.longitude) || !std::isfinite(zoom)) {
        Log::Warning("[TileMap] a view change to a centre or zoom that is not a number is ignored");
        return;
    }
    ApplyView(centre, zoom);
}

void TileMap::ApplyView(LatLon centre, float zoom) {
    if (!std::isfinite(centre.latitude) || !std::isfinite(centre.longitude)) centre = {};
    if (!std::isfinite(zoom)) zoom = 17.0f;
    centre.latitude = std::clamp(centre.latitude, -WebMercator::MaxLatitude, WebMercator::MaxLatitude);
    if (centre.longitude < -180.0 || centre.longitude >= 180.0)
        centre.longitude = std::fmod(std::fmod(centre.longitude + 180.0, 360.0) + 360.0, 360.0) - 180.0;
    _centre = centre;
    _centreMeters = WebMercator::LatLonToMeters(centre);
    _zoom = std::clamp(zoom, MinZoom, MaxZoom);
    _scale = static_cast<float>(WebMercator::ScaleForZoom(_zoom, settings.tileWorldSize));
}

int TileMap::TileZoom() const { return static_cast<int>(std::floor(_zoom)); }

void TileMap::UpdateTiles(const glm::dmat4& viewProjection) {
    _tilesInView = TileCoverage::TilesInView({.viewProjection = viewProjection,
                                              .centre = _centreMeters,
                                              .scale = _scale,
                                              .zoom = TileZoom(),
                                              .maxTiles = settings.maxTilesInView});
    if (!_loader) return;
    _loader->Want(_tilesInView);
    _loader->Step();
}

}  // namespace Engine
