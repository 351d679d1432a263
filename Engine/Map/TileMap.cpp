/*
 * Connects the view, the camera and the tile loader once per frame. Awake cleans the settings and
 * makes the loader, OnEnable hooks BeforeRender into the pre-render phase, and Start opens the
 * gate that lets it draw. Each frame the camera's matrix yields a ground footprint, the footprint
 * yields the tiles in view, the loader is stepped with them, and the view draws the outcome.
 * SetView only changes the centre, zoom and scale that the next frame reads.
 */
#include "Engine/Map/TileMap.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/FrameHooks.h"
#include "Engine/Core/Log.h"
#include "Engine/IO/Paths.h"
#include "Engine/Map/TileCoverage.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Graphics.h"

namespace Engine {

void TileMap::Awake() {
    // Written as a negated comparison so that NaN is caught as well as zero and negative sizes.
    if (!(settings.tileWorldSize > 0.0f) || !std::isfinite(settings.tileWorldSize)) {
        Log::Warning("[TileMap] tileWorldSize must be above 0; 128 is used");
        settings.tileWorldSize = 128.0f;
    }
    ApplyView(settings.centre, settings.zoom);
    TileLoaderSettings loading = settings.loading;
    // Every tile of a view must fit in memory at once, or the view would evict its own tiles.
    const std::size_t side = static_cast<std::size_t>(std::max(1, settings.source.tileSize));
    // Room for the view plus a quarter. The defaults with 512-pixel tiles need (96 + 24) × 1 MiB =
    // 120 MiB, so the configured 128 MiB stands; 200 tiles in view would raise it to 250 MiB.
    loading.memoryCacheBytes =
        std::max(loading.memoryCacheBytes, (settings.maxTilesInView + settings.maxTilesInView / 4) * side * side * 4);
    if (loading.diskCacheFolder.empty() && !settings.source.IsOffline())
        loading.diskCacheFolder = Paths::persistentDataPath() / "map-tiles";
    _loader = std::make_unique<TileLoader>(settings.source, std::move(loading));
}

void TileMap::OnEnable() {
    if (_hook < 0) _hook = FrameHooks::Add(FramePhase::PreRender, [this] { BeforeRender(); });
}

void TileMap::OnDisable() {
    if (_hook >= 0) FrameHooks::Remove(_hook);
    _hook = -1;
    if (_view) _view->Hide();
    _attribution.Show({});
}

// The hook's callback captures this object, so it must not outlive it. Setting -1 keeps a hook
// from being removed twice.
void TileMap::OnDestroy() {
    if (_hook >= 0) FrameHooks::Remove(_hook);
    _hook = -1;
}

void TileMap::BeforeRender() {
    Camera* camera = Graphics::active() ? Camera::main() : nullptr;
    if (!camera || !_initialized) {
        if (_view) _view->Hide();
        _attribution.Show({});
        return;
    }
    // Has to precede Draw, which reads the footprint and the loader's tiles of this frame.
    UpdateTiles(glm::dmat4(camera->viewProjectionMatrix()));
    if (!_view) _view = std::make_unique<TileMapView>(gameObject(), settings.look);
    _view->Draw(*this, *_loader, _footprint);
    _attribution.Show(VisibleAttribution());
}

const std::string& TileMap::VisibleAttribution() const {
    // The function returns a reference, so the empty text needs static storage.
    static const std::string none;
    return _view && (_view->TilesShown() > 0 || _view->GapsFilled() > 0) ? settings.source.attribution : none;
}

void TileMap::Start() {
    if (_initialized) return;
    // Set before the event is raised, so listeners that ask IsInitialized already get true.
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

// Awake passes the settings in unchecked, so values that are not finite are replaced here by
// defaults, whereas SetView turns them away beforehand.
void TileMap::ApplyView(LatLon centre, float zoom) {
    if (!std::isfinite(centre.latitude) || !std::isfinite(centre.longitude)) centre = {};
    if (!std::isfinite(zoom)) zoom = 17.0f;
    centre.latitude = std::clamp(centre.latitude, -WebMercator::MaxLatitude, WebMercator::MaxLatitude);
    // Wraps into -180 up to but not including 180. The second fmod handles negative remainders:
    // -190 gives -10, then 350, then 170; 190 gives -170.
    if (centre.longitude < -180.0 || centre.longitude >= 180.0)
        centre.longitude = std::fmod(std::fmod(centre.longitude + 180.0, 360.0) + 360.0, 360.0) - 180.0;
    _centre = centre;
    _centreMetersKnown = false;
    _zoom = std::clamp(zoom, MinZoom, MaxZoom);
    // The remembered values start as NaN, which equals nothing, so the first call always works out
    // the scale.
    if (_zoom != _scaleZoom || settings.tileWorldSize != _scaleTileWorldSize) {
        _scaleZoom = _zoom;
        _scaleTileWorldSize = settings.tileWorldSize;
        _scale = static_cast<float>(WebMercator::ScaleForZoom(_zoom, settings.tileWorldSize));
    }
}

MercatorMeters TileMap::CenterMercator() const {
    if (!_centreMetersKnown) {
        _centreMeters = WebMercator::LatLonToMeters(_centre);
        _centreMetersKnown = true;
    }
    return _centreMeters;
}

int TileMap::TileZoom() const { return static_cast<int>(std::floor(_zoom)); }

void TileMap::UpdateTiles(const glm::dmat4& viewProjection) {
    TileCoverage::GroundFootprint(viewProjection, _footprint, _coverageScratch);
    TileCoverage::TilesInView({.viewProjection = viewProjection,
                               .centre = CenterMercator(),
                               .scale = _scale,
                               .zoom = TileZoom(),
                               .maxTiles = settings.maxTilesInView},
                              _footprint, _tilesInView, _coverageScratch);
    // Before Awake has made the loader, the footprint and the tile list are still worked out; only
    // the loading is left out.
    if (!_loader) return;
    _loader->Want(_tilesInView);
    _loader->Step();
}

}  // namespace Engine
