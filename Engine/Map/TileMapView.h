#pragma once
// TileMapView: draws a TileMap with the renderer — the plain ground beneath the camera's whole
// view, then a quad per tile in view with the tile's picture, or a part of a coarser tile's
// picture while the tile itself has not arrived.
//
// Both draw before every other object of the scene (background queues) and write no depth, so
// whatever the game puts on the map plane, or just above it, is drawn over them. The ground is
// dark with a faint grid that moves with the map: offline it is the whole map, and it fills
// every gap where no tile is shown.
//
// Only made when the renderer runs: a headless run without pictures makes no object and no
// texture. Its objects are children of the map's object.

#include <cstddef>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "Engine/Map/TileId.h"
#include "Engine/Render/Color.h"

namespace Engine {

class GameObject;
class Material;
class Mesh;
class MeshRenderer;
class TileLoader;
class TileMap;
struct LoadedTile;
class Texture2D;

struct TileMapLook {
    Color ground{0.035f, 0.043f, 0.058f, 1.0f};
    Color minorGrid{0.062f, 0.074f, 0.098f, 1.0f};  // a quarter of a tile apart
    Color majorGrid{0.085f, 0.100f, 0.130f, 1.0f};  // on the tiles' edges
    int texturesMadePerFrame = 6;                   // uploads spread over frames
};

class TileMapView {
public:
    TileMapView(GameObject& owner, TileMapLook look);
    ~TileMapView();
    TileMapView(const TileMapView&) = delete;
    TileMapView& operator=(const TileMapView&) = delete;

    // Lays out the ground and the tiles for this frame's view.
    void Draw(const TileMap& map, TileLoader& loader, const std::vector<glm::dvec2>& footprint);
    void Hide();

    std::size_t TilesShown() const { return _tilesShown; }  // with their own picture
    std::size_t GapsFilled() const { return _gapsFilled; }  // with a coarser tile's picture

private:
    struct Quad {
        GameObject* object = nullptr;
        MeshRenderer* renderer = nullptr;
        std::shared_ptr<Material> material;
    };

    Quad& QuadAt(std::size_t index);
    const std::shared_ptr<Texture2D>* TextureOf(LoadedTile& tile, int& budget);

    GameObject& _owner;
    TileMapLook _look;
    std::shared_ptr<Mesh> _quadMesh;
    Quad _ground;
    std::vector<Quad> _tiles;
    std::size_t _tilesShown = 0;
    std::size_t _gapsFilled = 0;
};

}  // namespace Engine
