// A mesh set from a caller's kept buffers: the arrays are copied, checked as the moved ones are,
// and a rebuild of the same size reuses the mesh's own storage.
#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Render/Mesh.h"

namespace {

TEST(MeshArrays, CopiedArraysAreCheckedLikeMovedOnesAndARebuildReusesTheStorage) {
    Engine::Mesh mesh("Kept");
    std::vector<glm::vec3> vertices{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    std::vector<int> triangles{0, 1, 2};
    mesh.SetVertices(std::span<const glm::vec3>(vertices));
    mesh.SetTriangles(std::span<const int>(triangles));
    mesh.RecalculateNormals();
    vertices[0] = {5, 5, 5};  // the caller's buffer is its own again
    EXPECT_EQ(mesh.vertices()[0], glm::vec3(0, 0, 0));
    EXPECT_EQ(mesh.GetTriangles(0), triangles);
    ASSERT_EQ(mesh.normals().size(), 3u);
    EXPECT_EQ(mesh.normals()[0], glm::vec3(0, 1, 0)) << "clockwise seen from above faces up";

    const glm::vec3* storage = mesh.vertices().data();
    const glm::vec3* normals = mesh.normals().data();
    const uint64_t version = mesh.version();
    vertices = {{0, 1, 0}, {0, 1, 2}, {2, 1, 0}};
    mesh.SetVertices(std::span<const glm::vec3>(vertices));
    mesh.RecalculateNormals();
    EXPECT_EQ(mesh.vertices().data(), storage);
    EXPECT_EQ(mesh.normals().data(), normals);
    EXPECT_GT(mesh.version(), version) << "uploaded again on the next draw";

    Engine::LogCapture logs;
    const std::vector<int> outOfRange{0, 1, 3}, notThrees{0, 1};
    mesh.SetTriangles(std::span<const int>(outOfRange));
    mesh.SetTriangles(std::span<const int>(notThrees));
    EXPECT_EQ(mesh.GetTriangles(0), triangles) << "a refused array leaves the sub-mesh as it was";
    EXPECT_EQ(logs.Count(Engine::LogType::Error), 2);
}

}  // namespace
