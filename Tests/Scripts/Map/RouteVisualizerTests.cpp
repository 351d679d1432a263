// The route on the map: lines split at the vault, discs, the vault model's preparation and
// placement, visibility by state and phase, the glow pulse and the one-shot burst.
#include <gtest/gtest.h>

#include <optional>

#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/LineRenderer.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Primitives.h"
#include "Engine/Render/Renderer.h"
#include "Scripts/Map/MapPlacement.h"
#include "Scripts/Map/RouteVisualizer.h"
#include "Tests/Support/DrawnFrames.h"
#include "Tests/Support/RunTestSupport.h"

namespace {

using Orvanta::Core::GameState;
using Orvanta::Core::GpsCoordinate;
using Orvanta::Core::RunPhase;
using Orvanta::Map::RouteVisualizer;
using Tests::At;

// A unit cube with a camera inside, as a model file may carry one.
Engine::GameObject* CubeModel(Engine::GameObject* parent) {
    Engine::GameObject& root = Engine::GameObject::Create("SafeBox(Clone)", parent);
    // The stretched x axis gives the cube unequal sides, 2 by 1 on the ground, so a test can tell
    // which one is taken as the footprint.
    Engine::CreatePrimitive(Engine::PrimitiveType::Cube, &root).transform().SetLocalScale({2.0f, 1.0f, 1.0f});
    Engine::GameObject::Create("ExportCam", &root).AddComponent<Engine::Camera>();
    return &root;
}

// Sets up a map and an empty container, but leaves the visualizer to Make, because the tests
// differ in the vault model they hand it.
class RouteVisualizerTest : public Tests::RunFixture {
protected:
    void SetUp() override {
        Tests::RunFixture::SetUp();
        map = &Engine::GameObject::Create("Map").AddComponent<Engine::TileMap>();
        map->SetView({Tests::BaseLatitude, Tests::BaseLongitude}, 17.0f);
        container = &Engine::GameObject::Create("MapView");
    }
    // Builds a visualizer under the container and points visuals at it. A second call adds another
    // one beside the first, and visuals then means the newer, which the test with two unusable
    // models relies on.
    RouteVisualizer& Make(Orvanta::Map::ModelAsset model = CubeModel, int rings = 2) {
        auto& object = Engine::GameObject::Create("RouteVisualizer", container);
        // Fields first, as the scene builder sets them before Awake.
        object.SetActive(false);
        auto& v = object.AddComponent<RouteVisualizer>();
        v.map = map;
        v.vaultModelAsset = std::move(model);
        v.vaultGlowRingCount = rings;
        object.SetActive(true);
        visuals = &v;
        return v;
    }
    // The last point stops 79 m from the first, just under the 80 m at which a route no longer
    // counts as a loop. Index 2 is the corner diagonally opposite the start, which most tests use
    // as the vault.
    std::vector<GpsCoordinate> Square() {  // 400 m around, start 79 m from its end
        return {At(0, 0), At(0, 100), At(100, 100), At(100, 0), At(79, 0)};
    }

    std::optional<Tests::DrawnFrames> drawn{std::in_place};  // every frame is drawn, as in a window
    Engine::TileMap* map = nullptr;
    Engine::GameObject* container = nullptr;
    RouteVisualizer* visuals = nullptr;
    // Built with the fixture, before Make runs, so lines logged while the visualizer wakes are
    // caught too.
    Engine::LogCapture log;
};

TEST_F(RouteVisualizerTest, PreparesTheVaultWithoutItsCameraAndMeasuresItsFootprint) {
    Make();
    Engine::GameObject* vault = visuals->VaultTransform();
    ASSERT_NE(vault, nullptr);
    EXPECT_EQ(vault->name(), "VaultMarker");
    EXPECT_FALSE(vault->activeSelf());
    EXPECT_EQ(vault->transform().GetChild(0)->gameObject().name(), "VaultModel");
    // The cube is 2 wide and 1 deep, and the longer side is the result. The placement test divides
    // by this number.
    EXPECT_NEAR(visuals->VaultFootprint(), 2.0f, 1e-5f);
    EXPECT_TRUE(log.Contains("[RouteVisualizer] Removed embedded Camera 'ExportCam' from vault model."));
    ASSERT_EQ(visuals->VaultGlowRings().size(), 2u);
    EXPECT_EQ(visuals->VaultGlowRings()[1].T->gameObject().name(), "VaultGlow1");
    EXPECT_EQ(visuals->StartMarker()->name(), "StartMarker");
    // Without a route the discs and the vault exist but stay inactive.
    EXPECT_FALSE(visuals->StartMarker()->activeSelf());
}

TEST_F(RouteVisualizerTest, AModelThatIsNotASceneObjectOrHasNoRenderersLeavesNoVault) {
    Make([](Engine::GameObject*) { return static_cast<Engine::GameObject*>(nullptr); });
    EXPECT_EQ(visuals->VaultTransform(), nullptr);
    EXPECT_TRUE(visuals->VaultGlowRings().empty());
    // This model has an object but nothing to measure, so no scale could be worked out for it. The
    // vault is dropped with a warning and the visualizer goes on without one.
    Make([](Engine::GameObject* parent) { return &Engine::GameObject::Create("Empty", parent); });
    EXPECT_EQ(visuals->VaultTransform(), nullptr);
    EXPECT_TRUE(log.Contains("[RouteVisualizer] Vault model has no measurable renderers — vault disabled."));
    visuals->TriggerVaultExplosion();
    EXPECT_FALSE(visuals->VaultExplosionActive()) << "no rings, no burst";
}

TEST_F(RouteVisualizerTest, StrayVaultCopiesInTheContainerAreRemoved) {
    // The strays are put in the container before the visualizer exists, so they are there when it
    // starts. "Other" shows that the removal goes by name and does not empty the container.
    Engine::GameObject::Create("SafeBox", container);
    Engine::GameObject::Create("SafeBox(Clone)", container);
    Engine::GameObject::Create("Other", container);
    Make();
    // The names are read after a frame has run, so a removal that takes effect only then is seen.
    // The visualizer's own model also arrives as "SafeBox(Clone)" but must not show up under that
    // name among the container's direct children.
    runner.RunFrames(1);
    std::vector<std::string> names;
    for (int i = 0; i < container->transform().childCount(); ++i)
        names.push_back(container->transform().GetChild(i)->gameObject().name());
    EXPECT_EQ(std::count(names.begin(), names.end(), "SafeBox"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "SafeBox(Clone)"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Other"), 1);
}

TEST_F(RouteVisualizerTest, SplitsTheRouteAtTheClampedVaultIndex) {
    Make();
    runner.RunFrames(1);
    struct Case {
        int index, expected;
    };
    // With five points the vault index is held between 1 and 4, so 0 becomes 1 and 9 becomes 4.
    // The vault's point belongs to both lines: for index 2 the heist line has points 0 to 2 and
    // the escape line points 2 to 4, three each.
    for (const Case c : {Case{0, 1}, Case{2, 2}, Case{9, 4}}) {
        Run(Square(), c.index);
        EXPECT_EQ(visuals->VaultIndex(), c.expected) << c.index;
        EXPECT_EQ(visuals->HeistLine()->positionCount(), c.expected + 1);
        EXPECT_EQ(visuals->EscapeLine()->positionCount(), 5 - c.expected);
        // Going back to the main menu drops the route, so each case starts without the one before.
        hub->OnStateChanged.Invoke(GameState::MainMenu);
        EXPECT_FALSE(visuals->HasRoute());
    }
    // The shortest route leaves 1 as the one possible index. The heist line takes both points and
    // the escape line keeps just the vault's.
    Run({At(0, 0), At(0, 100)}, 1);
    EXPECT_EQ(visuals->HeistLine()->positionCount(), 2);
    EXPECT_EQ(visuals->EscapeLine()->positionCount(), 1);
}

TEST_F(RouteVisualizerTest, ALoopHidesTheEndDiscAndEightyMetresApartShowsIt) {
    Make();
    runner.RunFrames(1);
    Run(Square());
    EXPECT_TRUE(visuals->IsLoop());
    EXPECT_TRUE(visuals->StartMarker()->activeSelf());
    EXPECT_FALSE(visuals->EndMarker()->activeSelf());
    hub->OnStateChanged.Invoke(GameState::MainMenu);
    auto route = Square();
    // One millimetre over the bound instead of exactly on it, where rounding in the conversion to
    // degrees and back could tip the result either way.
    route.back() = At(80.001, 0);
    Run(route);
    EXPECT_FALSE(visuals->IsLoop());
    EXPECT_TRUE(visuals->EndMarker()->activeSelf());
}

TEST_F(RouteVisualizerTest, TheLoopEndsAtEightyMetresToTheCentimetre) {
    struct Case {
        double endsApart;
        bool loop;
    };
    Make();
    runner.RunFrames(1);
    // The first distance comes back after the one that is no loop, so the end disc has to be
    // hidden again and not just start out hidden.
    for (const Case c : {Case{79.99, true}, Case{80.01, false}, Case{79.99, true}}) {
        SCOPED_TRACE(c.endsApart);
        auto route = Square();
        route.back() = At(c.endsApart, 0);
        Run(route);
        EXPECT_EQ(visuals->IsLoop(), c.loop);
        EXPECT_EQ(visuals->EndMarker()->activeSelf(), !c.loop);
        hub->OnStateChanged.Invoke(GameState::MainMenu);
    }
}

TEST_F(RouteVisualizerTest, PlacesLinesDiscsVaultAndRingsByTheMapsScale) {
    Make();
    runner.RunFrames(1);
    Run(Square(), 2);
    runner.RunFrames(1);
    // Sizes are given in metres and multiplied by this scale to get world units, so the expected
    // values below hold at whatever scale the map has.
    const float s = map->WorldRelativeScale();
    const GpsCoordinate vaultAt = At(100, 100);
    const glm::vec3 p = Orvanta::Map::GpsToWorld(*map, vaultAt.Latitude, vaultAt.Longitude, 0.0f);
    // During the approach just the heist line is drawn. The escape line already has its points but
    // stays disabled.
    EXPECT_TRUE(visuals->HeistLine()->enabled());
    EXPECT_FALSE(visuals->EscapeLine()->enabled());
    EXPECT_NEAR(visuals->HeistLine()->GetPosition(2).x, p.x, 1e-3f);
    EXPECT_NEAR(visuals->HeistLine()->GetPosition(2).y, 0.5f * s, 1e-6f);
    EXPECT_NEAR(visuals->HeistLine()->startWidth, 5.0f * s, 1e-6f);
    EXPECT_NEAR(visuals->StartMarker()->transform().localScale().x, 4.0f * s, 1e-6f);

    Engine::GameObject* vault = visuals->VaultTransform();
    EXPECT_TRUE(vault->activeSelf());
    // The vault is to span 4 m, so the scale is divided by the measured footprint of 2. With s =
    // 0.5 that gives 4 * 0.5 / 2 = 1, and a model twice as wide would get half of it.
    EXPECT_NEAR(vault->transform().localScale().x, 4.0f * s / 2.0f, 1e-5f);
    // The drawn bounds are checked and not the vault's own position, since what counts is where
    // the visible model ends up: its underside at height 0 and its middle over the vault's point.
    const Engine::Bounds b = vault->GetComponentsInChildren<Engine::Renderer>()[0]->bounds();
    EXPECT_NEAR(b.min().y, 0.0f, 1e-4f) << "the model stands on the map";
    EXPECT_NEAR(b.center.x, p.x, 1e-3f);
    const auto& ring = visuals->VaultGlowRings()[0];
    EXPECT_TRUE(ring.R->enabled());
    EXPECT_NEAR(ring.T->position().y, 0.25f * s, 1e-6f);
    // The first ring's pulse repeats every 2.5 s, growing by up to 60 % while it fades out. At 3 s
    // the phase is 0.2, which gives a size of 1.12 * 4 = 4.48 m and an alpha of 0.35 * 0.8 = 0.28.
    const float phase = std::fmod(Engine::Time::time() / 2.5f, 1.0f);
    EXPECT_NEAR(ring.T->localScale().x, (1.0f + phase * 0.6f) * 4.0f * s, 1e-4f);
    EXPECT_NEAR(ring.Mat->GetColor("_BaseColor").a, 0.35f * (1.0f - phase), 1e-4f);
}

TEST_F(RouteVisualizerTest, PauseHidesEverythingAndResumeShowsItWithoutReloading) {
    Make();
    runner.RunFrames(1);
    Run(Square(), 2);
    runner.RunFrames(1);
    hub->PauseRun();
    // Checked with no frame in between, so hiding has to happen within the pause call itself and
    // cannot wait for the next update.
    EXPECT_FALSE(visuals->HeistLine()->enabled());
    EXPECT_FALSE(visuals->StartMarker()->activeSelf());
    EXPECT_FALSE(visuals->VaultTransform()->activeSelf());
    EXPECT_FALSE(visuals->VaultGlowRings()[0].R->enabled());
    // The route is kept through the pause, and this is what lets the resume show it without
    // loading it again.
    EXPECT_TRUE(visuals->HasRoute());
    hub->ResumeRun();
    runner.RunFrames(1);
    EXPECT_TRUE(visuals->HeistLine()->enabled());
    EXPECT_TRUE(visuals->VaultTransform()->activeSelf());
}

TEST_F(RouteVisualizerTest, TheEscapeReplacesTheApproachAndStopsTheGlow) {
    Make();
    runner.RunFrames(1);
    Run(Square(), 2);
    runner.RunFrames(1);
    // The event is raised directly, without playing the run up to the vault. The lines and the
    // glow have to switch inside the handler, as no frame follows before the checks.
    hub->OnPhaseChanged.Invoke(RunPhase::Escape);
    EXPECT_FALSE(visuals->HeistLine()->enabled());
    EXPECT_TRUE(visuals->EscapeLine()->enabled());
    EXPECT_FALSE(visuals->VaultGlowRings()[0].R->enabled());
    EXPECT_TRUE(log.Contains("[RouteVisualizer] Approach route hidden, escape route revealed."));
    runner.RunFrames(1);
    // The escape line starts at the vault's point, so its first position has to agree with the
    // placed model.
    EXPECT_NEAR(visuals->EscapeLine()->GetPosition(0).x, visuals->VaultTransform()->transform().position().x, 1e-3f);
}

TEST_F(RouteVisualizerTest, TheBurstWaitsForAPlacedVaultThenGrowsFadesAndStaggersItsRings) {
    Make();
    runner.RunFrames(1);
    // There is no route yet, so the burst has no place to play. It must stay pending through these
    // frames and not use up its time unseen.
    visuals->TriggerVaultExplosion();
    runner.RunFrames(3);
    EXPECT_TRUE(visuals->VaultExplosionActive()) << "no vault placed yet: the burst's time stands";
    Run(Square(), 2);
    visuals->TriggerVaultExplosion();
    // Frame 1 places the vault and runs the burst's first step.
    runner.RunFrames(1);
    const float s = map->WorldRelativeScale();
    const auto& rings = visuals->VaultGlowRings();
    // The burst lasts 1.4 s and eases out, fast at first and slow at the end. With a frame of
    // 0.035 s, u is 0.025 and e0 is about 0.049, so the ring grows from 4 m to about 4.79 m. At e0
    // = 1 it would reach five times its size, 20 m.
    const float u = Engine::Time::deltaTime() / 1.4f;
    const float e0 = 1.0f - (1.0f - u) * (1.0f - u);
    EXPECT_NEAR(rings[0].T->localScale().x, (1.0f + e0 * 4.0f) * 4.0f * s, 1e-4f);
    // Until its own start the second ring waits at its first size of 4 m and its full alpha of
    // 0.8, so it shows neither growth nor fading yet.
    EXPECT_NEAR(rings[1].T->localScale().x, 4.0f * s, 1e-5f) << "the second ring starts 0.105 s later";
    EXPECT_NEAR(rings[1].Mat->GetColor("_BaseColor").a, 0.8f, 1e-6f);
    runner.RunFrames(90);  // past 1.4 s
    EXPECT_FALSE(visuals->VaultExplosionActive());
    // The run is still in its approach here, yet the rings are off: the pulse is not taken up
    // again once the burst is over.
    EXPECT_FALSE(rings[0].R->enabled());
    EXPECT_FALSE(rings[1].R->enabled());
}

}  // namespace
