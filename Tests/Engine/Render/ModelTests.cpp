// The shipped models, imported as prefabs and copied into the scene; one drawn and looked at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <glm/gtc/quaternion.hpp>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Instantiate.h"
#include "Engine/Core/Log.h"
#include "Engine/IO/Paths.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/Light.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/ModelImporter.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Texture2D.h"
#include "Tests/Support/GpuTest.h"
#include "Tests/Support/TempFolder.h"

namespace {

// Searches depth first and returns the first match: each child's own name is tested before its
// subtree. The root itself is not tested, and null means no descendant has the name. The pointer
// is borrowed from the tree and lasts only as long as the node does.
Engine::GameObject* FindNode(Engine::GameObject& root, const std::string& name) {
    for (const auto& child : root.children()) {
        if (child->name() == name) return child.get();
        if (auto* found = FindNode(*child, name)) return found;
    }
    return nullptr;
}

class Models : public ::testing::Test {
protected:
    // Set before each test because LoadAsset takes bare names and needs the folder to find them.
    void SetUp() override { Engine::Paths::SetAssetsPath(ORVANTA_ASSETS_DIR); }
    void TearDown() override { Engine::ShutdownWorld(); }
};

TEST_F(Models, TheHelicopterHasItsNamedPartsTheExportNodesAndItsMaterials) {
    Engine::GameObject* prefab = Engine::ModelImporter::LoadAsset("PoliceHelicopter");
    ASSERT_NE(prefab, nullptr);
    EXPECT_TRUE(Engine::IsPrefab(*prefab));
    EXPECT_EQ(prefab->name(), "PoliceHelicopter");
    // Only direct children are collected, and the vectors compare in order, so adding, renaming or
    // reordering a top-level node in the model breaks this check.
    std::vector<std::string> names;
    for (const auto& child : prefab->children()) names.push_back(child->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Body", "Glass canopy", "Main rotor", "Tail rotor", "Light", "Camera",
                                               "Plane"}));
    EXPECT_NE(FindNode(*prefab, "Light")->GetComponent<Engine::Light>(), nullptr);
    EXPECT_NE(FindNode(*prefab, "Camera")->GetComponent<Engine::Camera>(), nullptr);
    EXPECT_GT(FindNode(*prefab, "Main rotor")->transform().localPosition().y, 0.3f);

    auto* glass = FindNode(*prefab, "Glass canopy")->GetComponent<Engine::MeshRenderer>();
    ASSERT_NE(glass, nullptr);
    // Transparency has to show in three places at once: the material's own flag, the shader
    // keyword and the alpha of 0.35.
    const auto& glassMaterial = *glass->sharedMaterial();
    EXPECT_EQ(glassMaterial.name, "Glass");
    EXPECT_EQ(glassMaterial.shader()->name(), "Render/Lit");
    EXPECT_TRUE(glassMaterial.isTransparent());
    EXPECT_TRUE(glassMaterial.IsKeywordEnabled("_SURFACE_TYPE_TRANSPARENT"));
    EXPECT_NEAR(glassMaterial.color().a, 0.35f, 1e-6f);
    EXPECT_NEAR(glassMaterial.GetFloat("_Smoothness"), 0.85f, 1e-6f);

    auto* body = FindNode(*prefab, "Body")->GetComponent<Engine::MeshRenderer>();
    ASSERT_EQ(body->sharedMaterials().size(), 2u) << "one material per primitive";
    EXPECT_EQ(body->sharedMaterials()[0]->name, "Body");
    EXPECT_NEAR(body->sharedMaterials()[0]->GetFloat("_Metallic"), 0.5f, 1e-6f);
    // Compares pointers: a second load must return the same prefab, not an equal one.
    EXPECT_EQ(Engine::ModelImporter::LoadAsset("PoliceHelicopter"), prefab) << "imported once";
}

TEST_F(Models, TheVaultIsAboutOneUnitAcrossAndItsCopyLivesInTheScene) {
    Engine::GameObject* prefab = Engine::ModelImporter::LoadAsset("Vault");
    ASSERT_NE(prefab, nullptr);
    Engine::GameObject& copy = Engine::Instantiate(*prefab);
    EXPECT_EQ(copy.name(), "Vault(Clone)");
    EXPECT_FALSE(Engine::IsPrefab(copy));
    auto renderers = copy.GetComponentsInChildren<Engine::MeshRenderer>();
    ASSERT_FALSE(renderers.empty());
    // Starts from a real renderer's box, since a default box could pull in a point the model does
    // not cover. The loop adds the first box again, which changes nothing.
    Engine::Bounds merged = renderers.front()->bounds();
    for (auto* r : renderers) merged.Encapsulate(r->bounds());
    // The longer horizontal side counts, so the model may be narrower the other way; its height is
    // not limited here.
    const float footprint = std::max(merged.size().x, merged.size().z);
    EXPECT_GT(footprint, 0.9f);
    EXPECT_LT(footprint, 1.1f);
    EXPECT_NEAR(merged.min().y, 0.0f, 1e-3f) << "it stands on its base";
}

TEST_F(Models, AFileThatIsNoModelGivesNullAndAnError) {
    Tests::TempFolder folder;
    const auto bad = folder.Path() / "Broken.glb";
    // The unnamed stream is destroyed at the end of this statement, which closes the file before
    // Import reads it.
    std::ofstream(bad) << "glTF but not really";
    Engine::LogCapture log;
    EXPECT_EQ(Engine::ModelImporter::Import(bad), nullptr);
    EXPECT_EQ(log.Count(Engine::LogType::Error), 1);
    // A name with a path in it is refused, although plain "Vault" loads. The error count was taken
    // before this line, so what these two calls log does not affect it.
    EXPECT_EQ(Engine::ModelImporter::LoadAsset("../Models/Vault"), nullptr) << "names stay inside the folder";
    EXPECT_EQ(Engine::ModelImporter::LoadAsset("NoSuchModel"), nullptr);
}

// A one-triangle glTF text with the given accessor count and node list, its buffer inline.
std::string TriangleGltf(const std::string& count, const std::string& nodes, const std::string& sceneNodes) {
    // The buffer is 48 base64 letters, which decode to 48 * 6 / 8 = 36 bytes: three vertices of
    // three 4-byte floats. Only a count of 3 therefore fits the data. The count is passed as text
    // so that a case can write any number into the file.
    return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":)" + sceneNodes + R"(}],"nodes":)" + nodes +
           R"(,"meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],)"
           R"("accessors":[{"bufferView":0,"componentType":5126,"count":)" +
           count +
           R"(,"type":"VEC3"}],"bufferViews":[{"buffer":0,"byteLength":36}],)"
           R"("buffers":[{"byteLength":36,"uri":"data:application/octet-stream;base64,)" +
           std::string(48, 'A') + R"("}]})";
}

// Damaged models seen in the field: an accessor whose count wraps the size arithmetic, a node
// listed as its own child, a hierarchy that multiplies at each level. Each is refused whole,
// with one error line, before anything is built; the same file with sound numbers imports.
TEST_F(Models, ADamagedModelIsRefusedWholeWithOneErrorLine) {
    // Nodes 0 to 29 each list the next node twice, and node 30 is a leaf. The file holds just 31
    // nodes and no cycle, yet building it would make 2^31 - 1 of them, so an ancestor check alone
    // does not stop it; the limit on built nodes does.
    std::string doubling = "[";
    for (int i = 0; i < 30; ++i)
        doubling += R"({"mesh":0,"children":[)" + std::to_string(i + 1) + "," + std::to_string(i + 1) + "]},";
    doubling += R"({"mesh":0}])";
    // The Overflow count is (2^64 + 2) / 3. At 12 bytes per element the product is 4 * 2^64 + 8,
    // which wraps to 8 in 64 bits and would seem to fit the 36-byte buffer. SelfChild and Cycle
    // differ in the length of the loop: one node, then two.
    const struct {
        const char* name;
        std::string gltf;
        const char* why;
    } cases[] = {
        {"Overflow", TriangleGltf("6148914691236517206", R"([{"mesh":0}])", "[0]"),
         "claims 6148914691236517206 elements"},
        {"SelfChild", TriangleGltf("3", R"([{"mesh":0,"children":[0,0]}])", "[0]"), "node 0 is its own ancestor"},
        {"Cycle", TriangleGltf("3", R"([{"children":[1]},{"mesh":0,"children":[0]}])", "[0]"), "is its own ancestor"},
        {"Doubling", TriangleGltf("3", doubling, "[0]"), "builds more than 16384 nodes"},
    };
    Tests::TempFolder folder;
    for (const auto& c : cases) {
        const auto file = folder.Path() / (std::string(c.name) + ".gltf");
        std::ofstream(file) << c.gltf;
        // Made anew for each case, so the count of one error belongs to this file alone.
        Engine::LogCapture log;
        EXPECT_EQ(Engine::ModelImporter::Import(file), nullptr) << c.name;
        EXPECT_EQ(log.Count(Engine::LogType::Error), 1) << log.Joined();
        EXPECT_TRUE(log.Contains(c.why)) << log.Joined();
    }
    const auto sound = folder.Path() / "Sound.gltf";
    // Node 0 carries the mesh and lists node 1 twice, so three mesh filters are expected: one for
    // node 0 and two for node 1. Repeating a child is allowed as long as it forms no loop and
    // stays under the limit.
    std::ofstream(sound) << TriangleGltf("3", R"([{"mesh":0,"children":[1,1]},{"mesh":0}])", "[0]");
    Engine::GameObject* prefab = Engine::ModelImporter::Import(sound);
    ASSERT_NE(prefab, nullptr);
    const auto renderers = prefab->GetComponentsInChildren<Engine::MeshFilter>();
    ASSERT_EQ(renderers.size(), 3u) << "a node listed twice is built twice";
    // The first and last filters come from different nodes, so equal pointers show that the mesh
    // is shared across nodes, not just between the two copies of node 1.
    EXPECT_EQ(renderers[0]->sharedMesh, renderers[2]->sharedMesh) << "and its mesh is built once";
}

// Drawn from the front-left above: the model shows in the middle of the picture. Set
// ORVANTA_TEST_PICTURES to a folder to keep the picture and look at it.
class ModelPicture : public Tests::GpuTest {};

TEST_F(ModelPicture, TheHelicopterIsDrawnLitInTheMiddleOfThePicture) {
    // This fixture does not derive from Models, so the test sets the folder itself.
    Engine::Paths::SetAssetsPath(ORVANTA_ASSETS_DIR);
    Engine::GameObject* prefab = Engine::ModelImporter::LoadAsset("PoliceHelicopter");
    ASSERT_NE(prefab, nullptr);
    Engine::GameObject& heli = Engine::Instantiate(*prefab);
    // The model brings its own light and camera, which would compete with the ones made below.
    // They are switched off on the copy, so the shared prefab keeps them.
    for (const char* hidden : {"Light", "Camera", "Plane"}) FindNode(heli, hidden)->SetActive(false);
    auto& sunObject = Engine::GameObject::Create("Sun");
    sunObject.transform().SetRotation(glm::quat(glm::radians(glm::vec3(50.0f, 45.0f, 0.0f))));
    sunObject.AddComponent<Engine::Light>();

    auto& cameraObject = Engine::GameObject::Create("Main Camera");
    cameraObject.transform().SetPosition({-2.2f, 1.2f, 2.6f});
    cameraObject.transform().SetRotation(
        glm::quatLookAtLH(glm::normalize(-cameraObject.transform().position()), glm::vec3(0, 1, 0)));
    auto& camera = cameraObject.AddComponent<Engine::Camera>();
    // In bytes this is 0.05 * 255 = 13, 0.06 * 255 = 15 and 0.09 * 255 = 23 after rounding, the
    // colour both checks below compare with. Change it and those constants must change too, or the
    // checks would pass on an empty picture.
    camera.backgroundColor = {0.05f, 0.06f, 0.09f, 1.0f};
    RenderFrame();
    const Engine::Color32 centre = Centre();
    EXPECT_NE(centre, (Engine::Color32{13, 15, 23, 255})) << "the model covers the centre";
    if (const char* folder = std::getenv("ORVANTA_TEST_PICTURES"))
        Engine::WritePng(std::string(folder) + "/helicopter.png", Width, Height, pixels);
    // The vault beside it, for the same look.
    heli.SetActive(false);
    Engine::Instantiate(*Engine::ModelImporter::LoadAsset("Vault")).transform().SetPosition({0, -0.5f, 0});
    // Only the position changes; the rotation still comes from the helicopter's view. The line of
    // sight now passes beside the origin, crossing z = 0 at about x 0.49, y 0.08, so moving the
    // camera or the vault can take the model off the centre pixel.
    cameraObject.transform().SetPosition({-1.2f, 1.0f, 2.0f});
    RenderFrame();
    EXPECT_NE(Centre(), (Engine::Color32{13, 15, 23, 255}));
    if (const char* folder = std::getenv("ORVANTA_TEST_PICTURES"))
        Engine::WritePng(std::string(folder) + "/vault.png", Width, Height, pixels);
}

}  // namespace
