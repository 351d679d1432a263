// The placement rules every map component shares, and the flat meshes and materials of the markers.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/ResetForTests.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/Renderer.h"
#include "Scripts/Map/MapPlacement.h"
#include "Scripts/Routing/RoutePolyline.h"

namespace {

using namespace Orvanta::Map;

// Checks the conversion between GPS positions and world points against the map's own scale and
// against its inverse, then the vertex and index layout of the generated meshes and the settings
// of the materials. Tests that need a map get one from MakeMap, which sets the view but runs no
// frame, so a test that needs an initialised map steps the runner itself. The plain TEST cases put
// no object into the scene and do without the fixture, whose TearDown resets the engine for the
// next test.
struct MapPlacementTest : ::testing::Test {
    Engine::HeadlessRunner runner{1.0f / 64.0f};
    void TearDown() override { Engine::ResetForTests(); }

    // The returned map is not yet initialised: IsMapReady stays false until a frame has run, while
    // placement and view changes already work.
    Engine::TileMap& MakeMap(double lat, double lon, float zoom = 17.0f) {
        auto& map = Engine::GameObject::Create("Map").AddComponent<Engine::TileMap>();
        map.SetView({lat, lon}, zoom);
        return map;
    }
};

TEST_F(MapPlacementTest, TheCentreLandsAtTheOriginAndAKilometreNorthGrowsWithLatitude) {
    const double lat = 52.52, lon = 13.405;
    auto& map = MakeMap(lat, lon);
    const glm::vec3 centre = GpsToWorld(map, lat, lon, 3.0f);
    EXPECT_EQ(centre.x, 0.0f);
    EXPECT_EQ(centre.z, 0.0f);
    EXPECT_EQ(centre.y, 3.0f);

    const Orvanta::Core::GpsCoordinate north = Orvanta::Routing::RoutePolyline::Destination(lat, lon, 0.0, 1000.0);
    const glm::vec3 p = GpsToWorld(map, north.Latitude, north.Longitude, 0.0f);
    // Web Mercator stretches lengths by 1 / cos(latitude). At 52.52° that is about 1.643, so 1000
    // m on the ground become about 1643 map metres before the map's scale applies. The stretch
    // grows a little on the way north, which the relative tolerance of 0.2 % covers.
    const double expected = 1000.0 / std::cos(lat * std::numbers::pi / 180.0) * map.WorldRelativeScale();
    EXPECT_NEAR(p.z, expected, expected * 2e-3) << "a Web-Mercator metre, not a ground metre";
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
}

TEST_F(MapPlacementTest, InversePlacementReturnsThePosition) {
    auto& map = MakeMap(-33.86, 151.21, 16.5f);
    const glm::vec3 p = GpsToWorld(map, -33.8612, 151.2133, 0.0f);
    const Orvanta::Core::GpsCoordinate back = WorldToLatLon(map, p.x, p.z);
    // 1e-7° of latitude is about one centimetre on the ground; the way through float world
    // coordinates rules out an exact comparison.
    EXPECT_NEAR(back.Latitude, -33.8612, 1e-7);
    EXPECT_NEAR(back.Longitude, 151.2133, 1e-7);
}

TEST_F(MapPlacementTest, ReadyOnlyOnceTheMapIsInitialisedAndWhileItExists) {
    Engine::Ref<Engine::TileMap> none;
    EXPECT_FALSE(IsMapReady(none));
    auto& map = MakeMap(0.0, 0.0);
    Engine::Ref<Engine::TileMap> ref = &map;
    EXPECT_FALSE(IsMapReady(ref));
    runner.RunFrames(1);
    EXPECT_TRUE(IsMapReady(ref));
    Engine::Destroy(&map.gameObject());
    // After this frame the object is gone and `map` dangles, so only the Ref may still be asked.
    runner.RunFrames(1);
    EXPECT_FALSE(IsMapReady(ref));
}

TEST_F(MapPlacementTest, ChangeViewMovesTheCentreAndKeepsWhatItIsGiven) {
    auto& map = MakeMap(10.0, 20.0, 17.0f);
    ChangeView(map, 11.0, 21.0, map.Zoom());
    EXPECT_EQ(map.CenterLatitudeLongitude().latitude, 11.0);
    EXPECT_EQ(map.CenterLatitudeLongitude().longitude, 21.0);
    EXPECT_EQ(map.Zoom(), 17.0f);
}

TEST(MapMeshes, DiscHasOneTrianglePerSegmentFacingUpAndClosesOnTheFirstRimVertex) {
    const auto disc = CreateCircleMesh(8, "DiscMesh");
    EXPECT_EQ(disc->name, "DiscMesh");
    ASSERT_EQ(disc->vertexCount(), 9);
    const std::vector<int> t = disc->triangles();
    ASSERT_EQ(t.size(), 8u * 3u);
    // Vertex 0 is the centre and 1 to 8 are the rim. Segment i joins the centre, rim i + 2 and rim
    // i + 1, the order that makes the normals point up. The last segment starts at index 21 and
    // wraps to vertex 1 instead of a duplicate.
    EXPECT_EQ((std::vector<int>{t[0], t[1], t[2]}), (std::vector<int>{0, 2, 1}));
    EXPECT_EQ((std::vector<int>{t[21], t[22], t[23]}), (std::vector<int>{0, 1, 8}));
    EXPECT_NEAR(disc->vertices()[1].x, 0.5f, 1e-6f);
    EXPECT_NEAR(disc->vertices()[3].z, 0.5f, 1e-6f);  // 90 degrees: north
    EXPECT_NEAR(disc->uv()[3].y, 1.0f, 1e-6f);
    for (const glm::vec3& n : disc->normals()) EXPECT_NEAR(n.y, 1.0f, 1e-5f);
}

TEST(MapMeshes, RingHasTwoTrianglesPerSegmentAndItsLastSegmentReusesTheFirstPair) {
    const auto ring = CreateRingMesh(6, 0.5f, "RingMesh");
    ASSERT_EQ(ring->vertexCount(), 12);
    const std::vector<int> t = ring->triangles();
    ASSERT_EQ(t.size(), 12u * 3u);
    // Vertices come in pairs, inner then outer, so segment i uses 2i to 2i + 3. The sixth would
    // need 12 and 13 and takes 0 and 1 instead.
    EXPECT_EQ((std::vector<int>(t.begin(), t.begin() + 6)), (std::vector<int>{0, 2, 1, 1, 2, 3}));
    EXPECT_EQ((std::vector<int>(t.end() - 6, t.end())), (std::vector<int>{10, 0, 11, 11, 0, 1}));
    // The hole's fraction applies to the outer radius: 0.5 × 0.5 = 0.25. The texture coordinate is
    // the position plus 0.5, hence 0.75 below.
    EXPECT_NEAR(ring->vertices()[0].x, 0.25f, 1e-6f);
    EXPECT_NEAR(ring->vertices()[1].x, 0.5f, 1e-6f);
    EXPECT_NEAR(ring->uv()[0].x, 0.75f, 1e-6f);
    for (const glm::vec3& n : ring->normals()) EXPECT_NEAR(n.y, 1.0f, 1e-5f);
    const auto filled = CreateRingMesh(6, 0.0f, "RingMesh");
    EXPECT_EQ(filled->vertices()[0], glm::vec3(0.0f));
}

TEST_F(MapPlacementTest, ObjectsAreChildrenAtTheOriginWithAMeshAndARenderer) {
    Engine::GameObject& parent = Engine::GameObject::Create("Parent");
    // The parent is off the origin, so a child placed in world space would show a local position
    // other than zero.
    parent.transform().SetPosition({5.0f, 1.0f, 2.0f});
    Engine::GameObject& disc = CreateCircleObject("Dot", &parent, 16, "CircleMesh");
    EXPECT_EQ(disc.transform().parent(), &parent.transform());
    EXPECT_EQ(disc.transform().localPosition(), glm::vec3(0.0f));
    EXPECT_EQ(disc.transform().localScale(), glm::vec3(1.0f));
    ASSERT_NE(disc.GetComponent<Engine::MeshFilter>(), nullptr);
    EXPECT_EQ(disc.GetComponent<Engine::MeshFilter>()->sharedMesh->vertexCount(), 17);
    EXPECT_NE(disc.GetComponent<Engine::MeshRenderer>(), nullptr);
    Engine::GameObject& ring = CreateRingObject("Ring", &parent, 0.9f, 10, "RingMesh");
    EXPECT_EQ(ring.GetComponent<Engine::MeshFilter>()->sharedMesh->vertexCount(), 20);
}

TEST(MapMaterials, OpaqueIsUnlitInTheGivenColourAndAdditiveStartsInvisible) {
    const Engine::Color hdr{2.0f, 1.1f, 0.0f, 1.0f};
    const auto opaque = CreateOpaqueMaterial(hdr, "RouteGlowMat");
    EXPECT_EQ(opaque->name, "RouteGlowMat");
    EXPECT_EQ(opaque->shader()->name(), "Render/Unlit");
    EXPECT_EQ(opaque->GetColor("_BaseColor").r, 2.0f);
    EXPECT_EQ(opaque->GetColor("_Color").g, 1.1f);
    EXPECT_FALSE(opaque->isTransparent());
    EXPECT_TRUE(opaque->depthWrite);

    const auto additive = CreateAdditiveMaterial(hdr, "VaultGlowMat");
    EXPECT_EQ(additive->name, "VaultGlowMat");
    EXPECT_TRUE(additive->isTransparent());
    EXPECT_FALSE(additive->depthWrite);
    // The source is weighted by its alpha and added to what is already there, while the target's
    // alpha stays as it is. With the starting alpha of 0 the bright colour adds nothing.
    EXPECT_EQ(additive->blend, (Engine::BlendState{Engine::BlendFactor::SrcAlpha, Engine::BlendFactor::One,
                                                   Engine::BlendFactor::Zero, Engine::BlendFactor::One}));
    EXPECT_EQ(additive->GetColor("_BaseColor").r, 2.0f);
    EXPECT_EQ(additive->GetColor("_BaseColor").a, 0.0f);
}

}  // namespace
