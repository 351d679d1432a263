#include "Engine/Map/TileMapView.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Map/TileLoader.h"
#include "Engine/Map/TileMap.h"
#include "Engine/Map/WebMercator.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/Texture2D.h"

namespace Engine {

namespace {

constexpr int GroundQueue = RenderQueue::Background;
constexpr int TileQueue = RenderQueue::Background + 10;
constexpr int MaxParentLevels = 4;  // a tile 16 × 16 times coarser still beats the bare ground

struct PropertyIds {
    int mainTex = Shader::PropertyToID("_MainTex");
    int uvRect = Shader::PropertyToID("_UvRect");
    int grid = Shader::PropertyToID("_Grid");
};
const PropertyIds& Ids() {
    static const PropertyIds ids;
    return ids;
}

// A tile's picture, or the part of a coarser one given by _UvRect (offset xy, size zw).
Shader* TileShader() {
    static Shader* shader = Shader::Register({
        .name = "Map/Tile",
        .vertexBody = R"(
out vec2 v_UV;
void main() {
    v_UV = _UvRect.xy + a_UV * _UvRect.zw;
    gl_Position = u_ViewProjection * (a_ObjectToWorld * vec4(a_Position, 1.0));
}
)",
        .fragmentBody = R"(
in vec2 v_UV;
void main() { o_Color = _Color * texture(_MainTex, v_UV); }
)",
        .properties = {{"_Color", ShaderPropertyType::Color, glm::vec4(1.0f)},
                       {"_MainTex", ShaderPropertyType::Texture, glm::vec4(1.0f)},
                       {"_UvRect", ShaderPropertyType::Vector, glm::vec4(0, 0, 1, 1)}},
        .renderQueue = TileQueue,
    });
    return shader;
}

// The ground: a colour with two grids of lines about a pixel wide at any distance (their width
// follows the screen-space rate of change). _Grid: minor spacing, major spacing, and the offset
// that puts the major lines on the tiles' edges.
Shader* GroundShader() {
    static Shader* shader = Shader::Register({
        .name = "Map/Ground",
        .vertexBody = R"(
out vec2 v_Grid;
void main() {
    vec4 world = a_ObjectToWorld * vec4(a_Position, 1.0);
    v_Grid = world.xz + _Grid.zw;
    gl_Position = u_ViewProjection * world;
}
)",
        .fragmentBody = R"(
in vec2 v_Grid;
float Lines(vec2 p) {
    vec2 d = abs(fract(p + 0.5) - 0.5) / max(fwidth(p), vec2(1e-6));
    return 1.0 - clamp(min(d.x, d.y), 0.0, 1.0);
}
void main() {
    vec3 c = mix(_Color.rgb, _MinorColor.rgb, Lines(v_Grid / _Grid.x));
    c = mix(c, _MajorColor.rgb, Lines(v_Grid / _Grid.y));
    o_Color = vec4(c, 1.0);
}
)",
        .properties = {{"_Color", ShaderPropertyType::Color, glm::vec4(0, 0, 0, 1)},
                       {"_MinorColor", ShaderPropertyType::Color, glm::vec4(0, 0, 0, 1)},
                       {"_MajorColor", ShaderPropertyType::Color, glm::vec4(0, 0, 0, 1)},
                       {"_Grid", ShaderPropertyType::Vector, glm::vec4(32, 128, 0, 0)}},
        .renderQueue = GroundQueue,
    });
    return shader;
}

// A unit square on the map plane from its north-west corner: x east 0 … 1, z south 0 … −1,
// wound clockwise seen from above so that it faces up; v = 1 on the north edge, where the top
// row of a tile's picture is.
std::shared_ptr<Mesh> MakeQuadMesh() {
    auto mesh = std::make_shared<Mesh>("MapTileQuad");
    mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {1, 0, -1}, {0, 0, -1}});
    mesh->SetUVs({{0, 1}, {1, 1}, {1, 0}, {0, 0}});
    mesh->SetNormals({{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}});
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    return mesh;
}

std::shared_ptr<Material> MakeMaterial(Shader* shader, const char* name) {
    auto material = std::make_shared<Material>(shader);
    material->name = name;
    material->depthWrite = false;  // beneath everything: nothing drawn later is ever hidden by it
    return material;
}

}  // namespace

TileMapView::TileMapView(GameObject& owner, TileMapLook look) : _owner(owner), _look(look), _quadMesh(MakeQuadMesh()) {
    _ground.object = &GameObject::Create("MapGround", &_owner);
    _ground.object->AddComponent<MeshFilter>().sharedMesh = _quadMesh;
    _ground.renderer = &_ground.object->AddComponent<MeshRenderer>();
    _ground.material = MakeMaterial(GroundShader(), "MapGroundMat");
    _ground.material->SetColor("_Color", _look.ground);
    _ground.material->SetColor("_MinorColor", _look.minorGrid);
    _ground.material->SetColor("_MajorColor", _look.majorGrid);
    _ground.renderer->SetSharedMaterial(_ground.material);
    _ground.renderer->SetEnabled(false);
}

TileMapView::~TileMapView() = default;

TileMapView::Quad& TileMapView::QuadAt(std::size_t index) {
    while (_tiles.size() <= index) {
        Quad quad;
        quad.object = &GameObject::Create("MapTile", &_owner);
        quad.object->AddComponent<MeshFilter>().sharedMesh = _quadMesh;
        quad.renderer = &quad.object->AddComponent<MeshRenderer>();
        quad.material = MakeMaterial(TileShader(), "MapTileMat");
        quad.renderer->SetSharedMaterial(quad.material);
        quad.renderer->SetEnabled(false);
        _tiles.push_back(std::move(quad));
    }
    return _tiles[index];
}

const std::shared_ptr<Texture2D>* TileMapView::TextureOf(LoadedTile& tile, int& budget) {
    if (tile.texture) return &tile.texture;
    if (budget <= 0 || tile.image.rgba.empty()) return nullptr;
    --budget;
    const TileImage& image = tile.image;
    std::vector<Color32> pixels(static_cast<std::size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {  // the picture's top row becomes the texture's last
        const std::uint8_t* row = image.rgba.data() + static_cast<std::size_t>(image.height - 1 - y) * image.width * 4;
        Color32* out = pixels.data() + static_cast<std::size_t>(y) * image.width;
        for (int x = 0; x < image.width; ++x) out[x] = {row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]};
    }
    auto texture = std::make_shared<Texture2D>(image.width, image.height, true);
    texture->name = "MapTileTexture";
    texture->filterMode = FilterMode::Trilinear;
    texture->wrapMode = TextureWrapMode::Clamp;
    texture->SetPixels32(pixels);
    tile.texture = std::move(texture);
    tile.image.rgba = {};  // the texture keeps the pixels from here on
    return &tile.texture;
}

void TileMapView::Draw(const TileMap& map, TileLoader& loader, const std::vector<glm::dvec2>& footprint) {
    _tilesShown = _gapsFilled = 0;
    const MercatorMeters centre = map.CenterMercator();
    const double scale = map.WorldRelativeScale();
    const int zoom = map.TileZoom();
    const double tileWorld = WebMercator::TileSizeMeters(zoom) * scale;

    int budget = _look.texturesMadePerFrame;
    std::size_t used = 0;
    for (const TileId& tile : map.TilesInView()) {
        // The tile's own picture, else the nearest coarser one already in memory.
        const std::shared_ptr<Texture2D>* texture = nullptr;
        glm::vec4 uvRect(0, 0, 1, 1);
        if (LoadedTile* loaded = loader.Find(tile)) texture = TextureOf(*loaded, budget);
        for (int up = 1; !texture && up <= MaxParentLevels && up <= tile.z; ++up) {
            const TileId ancestor{tile.z - up, tile.x >> up, tile.y >> up};
            LoadedTile* loaded = loader.Find(ancestor);
            if (!loaded || !(texture = TextureOf(*loaded, budget))) continue;
            const float part = 1.0f / static_cast<float>(1 << up);
            const int column = tile.x - (ancestor.x << up), row = tile.y - (ancestor.y << up);
            uvRect = {column * part, 1.0f - (row + 1) * part, part, part};  // rows run south, v runs north
        }
        if (!texture) continue;  // the ground shows through
        (uvRect.z == 1.0f ? _tilesShown : _gapsFilled)++;

        Quad& quad = QuadAt(used++);
        const MercatorMeters nw = WebMercator::TileNorthWest(tile);
        quad.object->transform().SetLocalPosition(
            {static_cast<float>((nw.x - centre.x) * scale), 0.0f, static_cast<float>((nw.y - centre.y) * scale)});
        quad.object->transform().SetLocalScale({static_cast<float>(tileWorld), 1.0f, static_cast<float>(tileWorld)});
        quad.material->SetTexture(Ids().mainTex, *texture);
        quad.material->SetVector(Ids().uvRect, uvRect);
        quad.renderer->SetEnabled(true);
    }
    for (std::size_t i = used; i < _tiles.size(); ++i) {
        _tiles[i].renderer->SetEnabled(false);
        _tiles[i].material->SetTexture(Ids().mainTex, nullptr);  // no texture kept alive by a hidden quad
    }

    // The ground spans the footprint's bounding box. The tiles in view are every tile the footprint
    // touches (unless the view held more than the map keeps), so where each of them is drawn they
    // hide the ground entirely, and it is left out: a screen of fill saved.
    const std::size_t inView = map.TilesInView().size();
    const bool tilesCoverView = inView > 0 && used == inView && inView < map.settings.maxTilesInView;
    if (footprint.empty() || tilesCoverView) {
        _ground.renderer->SetEnabled(false);
    } else {
        glm::dvec2 lo = footprint[0], hi = footprint[0];
        for (const auto& p : footprint) lo = glm::min(lo, p), hi = glm::max(hi, p);
        _ground.object->transform().SetLocalPosition({static_cast<float>(lo.x), 0.0f, static_cast<float>(hi.y)});
        _ground.object->transform().SetLocalScale(
            {static_cast<float>(hi.x - lo.x), 1.0f, static_cast<float>(hi.y - lo.y)});
        // Offsets that put a major line wherever a tile edge lies (world = (mercator − centre) × s).
        const double tileMeters = WebMercator::TileSizeMeters(zoom);
        const double fx = (centre.x + WebMercator::OriginShiftMeters) / tileMeters;
        const double fy = (centre.y - WebMercator::OriginShiftMeters) / tileMeters;
        _ground.material->SetVector(Ids().grid, {static_cast<float>(tileWorld / 4.0), static_cast<float>(tileWorld),
                                                 static_cast<float>((fx - std::floor(fx)) * tileWorld),
                                                 static_cast<float>((fy - std::floor(fy)) * tileWorld)});
        _ground.renderer->SetEnabled(true);
    }
}

void TileMapView::Hide() {
    _ground.renderer->SetEnabled(false);
    for (Quad& quad : _tiles) quad.renderer->SetEnabled(false);
    _tilesShown = _gapsFilled = 0;
}

}  // namespace Engine
