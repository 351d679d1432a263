#pragma once
// TileMap: the map the game is played on — a north-up Web-Mercator raster map around a
// centre, at a zoom, laid on the world's x-z plane with the centre at the world origin.
//
// What the game reads and does:
// - IsInitialized / OnInitialized: the map is set up at its component's Start (the first frame),
//   after every component of the scene has awoken and subscribed; the event is raised once.
// - The centre as latitude/longitude and in Web-Mercator metres, the zoom, and the scale s in
//   world units per Web-Mercator metre: a point (mx, my) lies at world x = (mx − cx) × s,
//   z = (my − cy) × s. A tile of the map's (whole) zoom is `tileWorldSize` units wide; a
//   fractional zoom grows it by 2^fraction.
// - SetView(centre, zoom): moves the map at once; the next frame draws the new view.
// - LatLonToMercator / MercatorToLatLon: the projection, exactly as placement needs it.
//
// Tiles cover what the camera sees of the plane, drawn beneath everything else. Where a tile
// has not arrived, its parent's picture or the plain ground fills the gap; an offline source
// (no URL template) draws the ground alone — what the headless runs and the tests use unless
// told otherwise. The tile provider's attribution is shown whenever its tiles are.
//
// The map's object stays at the world origin, unrotated and unscaled: its drawing objects are
// its children. The camera that draws the map is the main camera.

#include <cstddef>
#include <glm/glm.hpp>
#include <limits>
#include <memory>
#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Map/MapAttribution.h"
#include "Engine/Map/TileCoverage.h"
#include "Engine/Map/TileId.h"
#include "Engine/Map/TileLoader.h"
#include "Engine/Map/TileMapView.h"
#include "Engine/Map/TileSource.h"
#include "Engine/Map/WebMercator.h"

namespace Engine {

struct TileMapSettings {
    LatLon centre;                    // the view at start
    float zoom = 17.0f;               // the tiles' zoom is its whole part
    float tileWorldSize = 128.0f;     // world units across one tile of the whole zoom
    TileSource source;                // offline unless a template is set
    TileLoaderSettings loading;       // an empty cache folder means "map-tiles" in the data folder
    std::size_t maxTilesInView = 96;  // the nearest are kept when the camera sees more (about 62 from 1000 up)
    TileMapLook look;                 // the ground's colours
};

class TileMap : public Component {
public:
    static constexpr float MinZoom = 0.0f;
    static constexpr float MaxZoom = 22.0f;

    TileMap() = default;
    // A copy has the settings and the persistent listeners and sets itself up as a new map; the
    // loader, the view and the hook are the original's own.
    TileMap(const TileMap& other) : Component(other), settings(other.settings), OnInitialized(other.OnInitialized) {}

    TileMapSettings settings;  // set before Awake (the scene builder's fields)

    Event<> OnInitialized;  // raised once, when the map is set up

    bool IsInitialized() const { return _initialized; }
    LatLon CenterLatitudeLongitude() const { return _centre; }
    MercatorMeters CenterMercator() const;
    float Zoom() const { return _zoom; }
    float WorldRelativeScale() const { return _scale; }  // world units per Web-Mercator metre

    // Re-centres the map and sets its zoom. Latitudes are clamped to the Mercator square,
    // longitudes wrapped into −180 … 180, the zoom clamped to MinZoom … MaxZoom; a value that
    // is not finite leaves the view as it was, with a warning.
    void SetView(LatLon centre, float zoom);

    static MercatorMeters LatLonToMercator(LatLon position) { return WebMercator::LatLonToMeters(position); }
    static LatLon MercatorToLatLon(MercatorMeters meters) { return WebMercator::MetersToLatLon(meters); }

    int TileZoom() const;  // the zoom of the tiles drawn: the whole part of Zoom()

    // Fits the tiles to a camera (its world → clip matrix): which tiles it sees, what to fetch.
    // The map's render hook calls it each frame with the drawing camera; tests call it directly.
    void UpdateTiles(const glm::dmat4& viewProjection);
    const std::vector<TileId>& TilesInView() const { return _tilesInView; }        // nearest first
    const std::vector<glm::dvec2>& GroundFootprint() const { return _footprint; }  // world (x, z)
    TileLoader& Loader() { return *_loader; }
    const TileMapView* View() const { return _view.get(); }  // null until the renderer first draws the map

    // The provider's attribution while any of its tiles is on screen; empty otherwise. It is
    // drawn in the screen's bottom-right corner over everything else.
    const std::string& VisibleAttribution() const;
    const MapAttribution& Attribution() const { return _attribution; }

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void ApplyView(LatLon centre, float zoom);
    void BeforeRender();  // after every Update and LateUpdate of the frame: the view is final

    bool _initialized = false;
    LatLon _centre;
    // The centre's projection is worked out when first read after a change: the view may move
    // every frame while nothing places anything on it.
    mutable MercatorMeters _centreMeters;
    mutable bool _centreMetersKnown = false;
    float _zoom = 17.0f;
    float _scale = 1.0f;
    float _scaleZoom = std::numeric_limits<float>::quiet_NaN();  // what _scale was worked out for
    float _scaleTileWorldSize = std::numeric_limits<float>::quiet_NaN();
    std::unique_ptr<TileLoader> _loader;
    std::unique_ptr<TileMapView> _view;
    MapAttribution _attribution;
    std::vector<TileId> _tilesInView;
    std::vector<glm::dvec2> _footprint;
    TileCoverageScratch _coverageScratch;
    int _hook = -1;
};

}  // namespace Engine
