// The helicopter search marker and the helicopter model's preparation: a true ground circle whose
// rim is where the range test turns, the border and rings inside it, the radar beam's turn and
// freeze, the entry flight and its arrival; the model's export nodes hidden, rotor hubs made once,
// and its materials turned into lit ones.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "Engine/Core/Time.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/Primitives.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/Texture2D.h"
#include "Scripts/Map/MapPlacement.h"
#include "Scripts/Routing/RoutePolyline.h"
#include "Scripts/UI/HelicopterMarker.h"
#include "Scripts/UI/PoliceHelicopterVisual.h"
#include "Tests/Scripts/Core/Pursuit/PursuitFixture.h"
#include "Tests/Support/DrawnFrames.h"

namespace {

using Orvanta::Routing::RoutePolyline;
using Orvanta::UI::HelicopterMarker;
using Orvanta::UI::PoliceHelicopterVisual;
using PursuitTest::FixLatitude;
using PursuitTest::FixLongitude;

// Each test calls Build, then Show, and reads the marker's meshes back through the map, so circles
// are checked in ground metres and not in world units. The map is centred on the same fix that the
// tests pass to Show, which makes the map centre and the circle's centre one point.
class HelicopterMarkerTest : public PursuitTest::PursuitFixture {
protected:
    // The default step of 1/8 s has an exact binary form, so frame counts turn into exact times: 8
    // frames are one second, 20 are 2.5 s.
    void Build(float dt = 1.0f / 8.0f) {
        Boot({}, dt);
        map = &Engine::GameObject::Create("Map").AddComponent<Engine::TileMap>();
        map->SetView({FixLatitude, FixLongitude}, 17.0f);
        heli = &Engine::GameObject::Create("Helicopter");
        Engine::GameObject& object = Engine::GameObject::Create("HelicopterMarker");
        // The object stays inactive until map and heliTransform are set, so the marker first
        // becomes active with both references in place.
        object.SetActive(false);
        marker = &object.AddComponent<HelicopterMarker>();
        marker->map = map;
        marker->heliTransform = heli;
        object.SetActive(true);
        // The count runs on through a whole test and is not reset by Show, so a test that shows
        // twice has to expect the sum of both flights.
        marker->OnArrived.Add(this, [this] { ++arrivals; });
    }
    // Ground metres from the circle's centre to a world point of the meshes.
    double MetresFromCentre(const glm::vec3& world) const {
        // The height is left out on purpose: the layers lie at different y, and that must not
        // change a measured distance.
        const auto p = Orvanta::Map::WorldToLatLon(*map, world.x, world.z);
        return RoutePolyline::HaversineMeters(FixLatitude, FixLongitude, p.Latitude, p.Longitude);
    }

    // It is an optional so that a test can reset it before Build and run frames that are not
    // drawn.
    std::optional<Tests::DrawnFrames> drawn{std::in_place};  // every frame is drawn, as in a window
    Engine::TileMap* map = nullptr;
    Engine::GameObject* heli = nullptr;
    HelicopterMarker* marker = nullptr;
    int arrivals = 0;
};

TEST_F(HelicopterMarkerTest, DrawsATrueGroundCircleWhoseRimIsWhereOutsideBegins) {
    Build();
    EXPECT_FALSE(heli->activeSelf());
    EXPECT_FALSE(marker->Fill().renderer->enabled());
    const auto rim = RoutePolyline::Destination(FixLatitude, FixLongitude, 37.0, 150.0);
    EXPECT_FALSE(marker->IsWorldPositionOutside(rim.Latitude, rim.Longitude)) << "hidden: nothing is outside";

    marker->Show(FixLatitude, FixLongitude, 150.0f, 2.5f);
    // Show alone does not fill the meshes; that happens when a frame is drawn, so one frame must
    // pass before any vertex is read.
    runner().RunFrames(1);
    EXPECT_TRUE(heli->activeSelf());
    for (const auto* part : {&marker->Fill(), &marker->Border(), &marker->Sweep()})
        EXPECT_TRUE(part->renderer->enabled()) << part->object->name();
    EXPECT_EQ(marker->Fill().material->name, "HelicopterRadiusFillMat");
    EXPECT_EQ(marker->Border().material->name, "HelicopterRadiusBorderMat");
    EXPECT_EQ(marker->Border().material->cull, Engine::CullMode::Off);
    EXPECT_FLOAT_EQ(marker->Border().material->color().a, 0.55f);

    // The rim point is computed from a bearing and measured back, so rounding may put it a hair to
    // either side of 150 m. The range test is therefore compared with the marker's own distance,
    // where exactly 150 counts as outside. The points half a metre to each side have a fixed
    // answer.
    const float rimDistance = marker->GeodesicDistanceFromCenterMeters(rim.Latitude, rim.Longitude);
    EXPECT_EQ(marker->IsWorldPositionOutside(rim.Latitude, rim.Longitude), rimDistance >= 150.0f);
    const auto beyond = RoutePolyline::Destination(FixLatitude, FixLongitude, 37.0, 150.5);
    const auto within = RoutePolyline::Destination(FixLatitude, FixLongitude, 37.0, 149.5);
    EXPECT_TRUE(marker->IsWorldPositionOutside(beyond.Latitude, beyond.Longitude));
    EXPECT_FALSE(marker->IsWorldPositionOutside(within.Latitude, within.Longitude));

    // Fill: centre and 64 rim points at the radius; ring: inner and outer rims; beam: a thin slice.
    const Engine::Mesh& fill = *marker->Fill().filter->sharedMesh;
    ASSERT_EQ(fill.vertexCount(), 65);
    // The fill is a fan: vertex 0 is the centre, and 64 rim points give 64 triangles of three
    // indices each.
    EXPECT_EQ(fill.triangles().size(), 64u * 3u);
    EXPECT_NEAR(MetresFromCentre(fill.vertices()[0]), 0.0, 0.01);
    for (int i = 1; i < 65; ++i) EXPECT_NEAR(MetresFromCentre(fill.vertices()[i]), 150.0, 0.05);
    const Engine::Mesh& border = *marker->Border().filter->sharedMesh;
    // The ring has two vertices for each of its 64 segments, the inner one first: 128 in all. Each
    // segment is a quad of two triangles, which makes 128 triangles.
    ASSERT_EQ(border.vertexCount(), 128);
    EXPECT_EQ(border.triangles().size(), 128u * 3u);
    // At this radius the border is 6 m wide and grows inwards, 150 - 6 = 144, so its outer edge
    // stays on the line where the range test turns.
    EXPECT_NEAR(MetresFromCentre(border.vertices()[0]), 144.0, 0.05);
    EXPECT_NEAR(MetresFromCentre(border.vertices()[1]), 150.0, 0.05);
    EXPECT_EQ(marker->Sweep().filter->sharedMesh->vertexCount(), 3);
    ASSERT_EQ(marker->RangeRings().size(), 2u);
    // The second range ring lies at 0.66 of the radius. For 150 m that is 99 m, and its outer
    // edge, the odd vertex as in the border, is 1.5 m further out at 100.5 m.
    EXPECT_NEAR(MetresFromCentre(marker->RangeRings()[1].filter->sharedMesh->vertices()[1]), 0.66 * 150.0 + 1.5, 0.05);
    // The layers stack from the ground up: fill, range rings, border, beam.
    const float yFill = fill.vertices()[0].y, yRing = marker->RangeRings()[0].filter->sharedMesh->vertices()[0].y;
    const float yBorder = border.vertices()[0].y, yBeam = marker->Sweep().filter->sharedMesh->vertices()[0].y;
    EXPECT_LT(yFill, yRing);
    EXPECT_LT(yRing, yBorder);
    EXPECT_LT(yBorder, yBeam);

    marker->Hide();
    EXPECT_FALSE(heli->activeSelf());
    EXPECT_FALSE(marker->Border().renderer->enabled());
    // This point was outside a moment ago. After Hide the same question gets false, so a search
    // that has ended cannot report anyone as having left the circle.
    EXPECT_FALSE(marker->IsWorldPositionOutside(beyond.Latitude, beyond.Longitude));
}

TEST_F(HelicopterMarkerTest, FramesThatAreNotDrawnBuildNoMeshesButTheFlightGoesOn) {
    // This comes before Build, so no frame of this test is drawn, not even the first one.
    drawn.reset();
    Build();
    // A flight of 0.25 s takes two frames of 1/8 s. The two frames after that would show a second
    // arrival if there were one.
    marker->Show(FixLatitude, FixLongitude, 150.0f, 0.25f);
    runner().RunFrames(4);
    EXPECT_EQ(arrivals, 1) << "the entry flight is the search's, drawn or not";
    EXPECT_EQ(heli->transform().position(), marker->DiscCenterWorld());
    for (const auto* part : {&marker->Fill(), &marker->Border(), &marker->Sweep()})
        EXPECT_EQ(part->filter->mesh()->vertexCount(), 0) << part->object->name();

    // Rendering by hand advances no time, so the meshes that appear here come from drawing and not
    // from another update.
    Engine::Graphics::Render();  // one drawn frame (no GPU here: what it would draw)
    // With 64 segments the counts are 65 for the fill, 128 for the border and for a range ring,
    // and 3 for the beam, the same as in frames drawn the usual way.
    EXPECT_EQ(marker->Fill().filter->mesh()->vertexCount(), HelicopterMarker::GeodesicSegments + 1);
    EXPECT_EQ(marker->Border().filter->mesh()->vertexCount(), 2 * HelicopterMarker::GeodesicSegments);
    EXPECT_EQ(marker->Sweep().filter->mesh()->vertexCount(), 3);
    for (const auto& ring : marker->RangeRings())
        EXPECT_EQ(ring.filter->mesh()->vertexCount(), 2 * HelicopterMarker::GeodesicSegments);
}

TEST_F(HelicopterMarkerTest, SmallRadiusAndEntryAreRaisedToTheirMinimums) {
    Build(1.0f / 64.0f);
    // Taking 6 m off a 5 m radius would give an inner edge at -1 m and turn the ring inside out.
    // The inner edge stops at 1 m instead.
    marker->Show(FixLatitude, FixLongitude, 5.0f, 2.5f);
    runner().RunFrames(1);
    const Engine::Mesh& border = *marker->Border().filter->sharedMesh;
    EXPECT_NEAR(MetresFromCentre(border.vertices()[0]), 1.0, 0.01) << "a 5 m circle's border runs from 1 m";
    EXPECT_NEAR(MetresFromCentre(border.vertices()[1]), 5.0, 0.01);

    // The first flight has used 1/64 s of its 2.5 s when this Show replaces it, so it never
    // arrives. The single arrival counted below belongs to the second flight.
    marker->Show(FixLatitude, FixLongitude, 0.4f, 0.0f);
    EXPECT_FLOAT_EQ(marker->RadiusMeters(), 1.0f);
    runner().RunFrames(1);
    // One frame lasts 1/64 s, about 0.0156 s, which is more than the minimum of 0.01 s, so the
    // first update already ends the flight.
    EXPECT_EQ(arrivals, 1) << "a 0 s flight lasts 0.01 s: over on the first 1/64 s frame";
    EXPECT_FALSE(marker->IsEntering());
    EXPECT_EQ(heli->transform().position(), marker->DiscCenterWorld());
    runner().RunFrames(4);
    EXPECT_EQ(arrivals, 1) << "once per Show";
}

TEST_F(HelicopterMarkerTest, EntryFlightEasesInFromOutsideTheViewAndAHideCancelsItsArrival) {
    Build();
    // The camera must exist before Show, because the start of the flight is checked against its
    // view. It stands 500 units up and is turned 90 degrees about x, so it looks straight down on
    // the map.
    auto& camera = Engine::GameObject::Create("Camera").AddComponent<Engine::Camera>();
    camera.isMainCamera = true;
    camera.transform().SetPosition({0.0f, 500.0f, 0.0f});
    camera.transform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1.0f, 0.0f, 0.0f)));
    marker->Show(FixLatitude, FixLongitude, 120.0f, 2.0f);
    runner().RunFrames(1);
    const glm::vec3 first = heli->transform().position();
    const glm::vec3 viewport = camera.WorldToViewportPoint(first);
    EXPECT_TRUE(viewport.x < 0.0f || viewport.x > 1.0f || viewport.y < 0.0f || viewport.y > 1.0f)
        << "starts outside the view";
    // The flight is level: even its start lies at the height of the disc's centre.
    EXPECT_NEAR(first.y, marker->DiscCenterWorld().y, 1e-4f);
    // Nine frames have passed by then, 1.125 s of 2 s. With the cubic, 0.4375³ ≈ 0.084 of the way
    // is left, against 0.9375³ ≈ 0.824 after the first frame, a ratio of about 0.10. A flight at
    // constant speed would still have 0.47 left and fail the limit of 0.2.
    runner().RunFrames(8);  // half-way in time, seven eighths of the way (ease-out cubic)
    const glm::vec3 half = heli->transform().position();
    EXPECT_LT(glm::length(half - marker->DiscCenterWorld()), 0.2f * glm::length(first - marker->DiscCenterWorld()));
    EXPECT_EQ(arrivals, 0);
    marker->Hide();
    // Another 2.5 s is far more than the 0.875 s the flight had left, so an arrival that Hide had
    // not cancelled would be counted here.
    runner().RunFrames(20);
    EXPECT_EQ(arrivals, 0) << "no arrival for a hidden search";
}

TEST_F(HelicopterMarkerTest, RadarBeamTurnsClockwiseAndAJamFreezesItAndHoldsTheHelicopter) {
    Build();
    // The beam turns 198 degrees a second, and the bearing is a plain function of time: a quarter
    // of a second gives 198 × 0.25 = 49.5.
    EXPECT_NEAR(marker->SweepBearingAt(1.0f), 198.0f, 1e-3f);
    EXPECT_NEAR(marker->SweepBearingAt(0.25f), 49.5f, 1e-3f) << "from north towards east: clockwise from above";

    // The jam is set before Show to prove that a new search does not clear it. Hide does, so a jam
    // cannot carry over from one search into the next.
    marker->SetJamPaused(true);
    marker->Show(FixLatitude, FixLongitude, 120.0f, 2.5f);
    EXPECT_TRUE(marker->IsJamPaused()) << "Show keeps a jam";
    runner().RunFrames(1);
    EXPECT_EQ(heli->transform().position(), marker->DiscCenterWorld()) << "jammed: held at the centre";
    const glm::vec3 beam = marker->Sweep().filter->sharedMesh->vertices()[1];
    // Five frames are 0.625 s, in which a running beam would turn 123.75 degrees, so an equal
    // vertex means that it really stands still.
    runner().RunFrames(5);
    EXPECT_EQ(marker->Sweep().filter->sharedMesh->vertices()[1], beam) << "frozen";
    EXPECT_EQ(arrivals, 0) << "the flight's clock stands still";
    marker->SetJamPaused(false);
    // One frame after the release the beam has moved on, by 24.75 degrees at its normal speed.
    runner().RunFrames(1);
    EXPECT_NE(marker->Sweep().filter->sharedMesh->vertices()[1], beam);
    marker->Hide();
    EXPECT_FALSE(marker->IsJamPaused()) << "Hide clears the jam";
}

// --- the model's preparation ------------------------------------------------------------

class HelicopterVisualTest : public PursuitTest::PursuitFixture {
protected:
    // A model as an exporter leaves it: body, rotors (the main one off its geometry's centre),
    // the scene's light, camera and plane, and a spot light that must stay.
    Engine::GameObject& Model() {
        // The root is returned inactive, so a test can add the visual, set its fields and call
        // Initialize itself before the object goes live.
        Boot({});
        Engine::GameObject& root = Engine::GameObject::Create("PoliceHelicopter");
        root.SetActive(false);
        const auto mesh = [&](const char* name, Engine::GameObject* parent, glm::vec3 at) -> Engine::GameObject& {
            Engine::GameObject& part = Engine::CreatePrimitive(Engine::PrimitiveType::Cube, parent ? parent : &root);
            part.SetName(name);
            part.transform().SetLocalPosition(at);
            return part;
        };
        Engine::GameObject& body = mesh("Body", nullptr, {0, 0, 0});
        // The name holds both "Main rotor" and "tail", so a loose search for the tail rotor could
        // pick this part. The test below expects the tail hub to be made from "Tail rotor" all the
        // same.
        Engine::GameObject& mainRotor = mesh("Main rotor tail-less", nullptr, {0, 0.5f, 0});
        // Its geometry sits 0.3 to the east of its own origin.
        auto& filter = *mainRotor.GetComponent<Engine::MeshFilter>();
        // The vertices are moved in a copy, because a shared mesh may be in use by other cubes,
        // which must keep their shape.
        auto shifted = std::make_shared<Engine::Mesh>(*filter.sharedMesh);
        std::vector<glm::vec3> vertices = shifted->vertices();
        for (glm::vec3& v : vertices) v.x += 0.3f;
        shifted->SetVertices(vertices);
        // The bounds have to be centred on x 0.3 as the vertices now are, or the two would
        // disagree about where the geometry's centre is.
        shifted->RecalculateBounds();
        filter.sharedMesh = shifted;
        // This rotor hangs under the body and not under the root, so finding it takes a search
        // below the first level.
        mesh("Tail rotor", &body, {0, 0.3f, -1.7f});
        Engine::GameObject::Create("light", &root);
        Engine::GameObject::Create("CAMERA", &root);
        mesh("Plane", nullptr, {0, -0.6f, 0});
        Engine::GameObject::Create("Spot Light", &root);
        return root;
    }
};

TEST_F(HelicopterVisualTest, HidesExportNodesByWholeNameAndPivotsTheRotorsOnce) {
    Engine::GameObject& root = Model();
    auto& visual = root.AddComponent<PoliceHelicopterVisual>();
    visual.mainRotorName = "main ROTOR";  // any case
    visual.Initialize();
    ASSERT_TRUE(visual.IsReady());
    const auto find = [&root](std::string_view path) { return &root.transform().Find(path)->gameObject(); };
    EXPECT_FALSE(find("light")->activeSelf());
    EXPECT_FALSE(find("CAMERA")->activeSelf());
    EXPECT_FALSE(find("Plane")->activeSelf());
    EXPECT_TRUE(find("Spot Light")->activeSelf()) << "the name must be equal, not contain";

    ASSERT_NE(visual.MainHub(), nullptr);
    EXPECT_EQ(visual.MainHub()->name(), "Main rotor tail-less_Hub");
    EXPECT_NEAR(visual.MainHub()->transform().position().x, 0.3f, 1e-5f) << "the pivot is the geometry's centre";
    // The path runs through the hub: the rotor has become its child. With the hub at x 0.3 the
    // rotor's local x must be -0.3 for its world x to stay 0.
    EXPECT_NEAR(find("Main rotor tail-less_Hub/Main rotor tail-less")->transform().position().x, 0.0f, 1e-5f)
        << "the rotor keeps its world place";
    ASSERT_NE(visual.TailHub(), nullptr);
    EXPECT_EQ(visual.TailHub()->name(), "Tail rotor_Hub");

    // The count is taken after the first Initialize, so it already includes the main rotor's hub,
    // and a repeated call must leave it as it is.
    const int children = root.childCount();
    visual.Initialize();
    EXPECT_EQ(root.childCount(), children) << "a second Initialize makes no second hub";

    root.SetActive(true);
    runner().RunFrames(1);
    const float dt = Engine::Time::deltaTime();
    const float turned = glm::degrees(glm::angle(visual.MainHub()->transform().localRotation()));
    // 240 × 6 is 1440 degrees a second, four full turns. The angle is read after a single frame,
    // because a rotation read from a quaternion does not count whole turns.
    EXPECT_NEAR(turned, 240.0f * 6.0f * dt, 0.01f);
}

TEST_F(HelicopterVisualTest, MaterialsBecomeLitWithReadableColours) {
    Model();
    Engine::Shader& lit = *Engine::Shader::Find(PoliceHelicopterVisual::LitShaderName);
    Engine::Shader& unlit = *Engine::Shader::Find("Render/Unlit");
    PoliceHelicopterVisual visual;
    // The three values are all a case needs to choose: the shader decides whether a new material
    // is built, the name whether it is glass, and the colour whether it is too dark.
    const auto material = [](Engine::Shader& shader, const char* name, Engine::Color color) {
        Engine::Material m(&shader);
        m.name = name;
        m.SetColor("_BaseColor", color);
        return m;
    };
    const Engine::Color black{0.01f, 0.02f, 0.0f, 1.0f};
    {
        Engine::Material body = material(unlit, "Body", black);
        // A new material is returned when the source has to be replaced, and null when the source
        // can stay.
        auto built = visual.BuildLitMaterial(body, lit);
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(built->shader(), &lit);
        EXPECT_EQ(built->name, "Body");
        EXPECT_EQ(built->GetColor("_BaseColor"), (Engine::Color{0.75f, 0.75f, 0.78f, 1.0f})) << "black turns grey";
        EXPECT_FLOAT_EQ(built->GetFloat("_Metallic"), 0.25f);
        EXPECT_FLOAT_EQ(built->GetFloat("_Smoothness"), 0.45f);
    }
    {
        // The name is matched in any case and wins over the dark colour: the same black that
        // turned the body grey gives the tinted, see-through glass here.
        Engine::Material glass = material(unlit, "Cockpit GLASS", black);
        auto built = visual.BuildLitMaterial(glass, lit);
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(built->GetColor("_BaseColor"), (Engine::Color{0.55f, 0.7f, 0.85f, 0.35f}));
        EXPECT_TRUE(built->isTransparent());
        EXPECT_TRUE(built->IsKeywordEnabled("_SURFACE_TYPE_TRANSPARENT"));
        EXPECT_FLOAT_EQ(built->GetFloat("_Smoothness"), 0.85f);
    }
    auto texture = std::make_shared<Engine::Texture2D>(2, 2);
    {
        Engine::Material decal = material(unlit, "Decal", black);
        // The texture is set as the main texture of an unlit material and must turn up as _BaseMap
        // on the lit one.
        decal.SetMainTexture(texture);
        auto built = visual.BuildLitMaterial(decal, lit);
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(built->GetTexture("_BaseMap"), texture);
        EXPECT_EQ(built->GetColor("_BaseColor"), (Engine::Color{1.0f, 1.0f, 1.0f, 1.0f}))
            << "no black tint on a texture";
    }
    {
        Engine::Material chrome = material(lit, "Chrome", {0.4f, 0.4f, 0.4f, 1.0f});
        chrome.SetTexture("_BaseMap", texture);
        chrome.SetFloat("_Metallic", 1.0f);
        // Null does not mean untouched: the metallic value of the source is lowered in place from
        // 1 to 0.25, while its texture and colour stay as they were.
        EXPECT_EQ(visual.BuildLitMaterial(chrome, lit), nullptr) << "an already-lit textured material stays";
        EXPECT_FLOAT_EQ(chrome.GetFloat("_Metallic"), 0.25f);
        EXPECT_EQ(chrome.GetTexture("_BaseMap"), texture);
        EXPECT_EQ(chrome.GetColor("_BaseColor"), (Engine::Color{0.4f, 0.4f, 0.4f, 1.0f}));
    }
}

}  // namespace
