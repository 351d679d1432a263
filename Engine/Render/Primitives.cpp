/*
 * Builds the engine's built-in meshes in code and makes game objects that show them. The shape
 * functions fill a Builder with vertices and faces, let it fix the winding from the normals, and
 * turn it into a Mesh at the end. PrimitiveMesh and DefaultMaterial keep their results in
 * function-local statics, so the first call builds them and later calls hand out the same objects.
 * CreatePrimitive joins the two on a new object, so primitives share mesh and material until a
 * component is asked for its own copy.
 */
#include "Engine/Render/Primitives.h"

#include <cmath>
#include <numbers>

#include "Engine/Core/GameObject.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/Renderer.h"

namespace Engine {

namespace {

// Collects one shape. The three vertex arrays grow together, so one index addresses position,
// normal and UV alike.
struct Builder {
    std::vector<glm::vec3> vertices, normals;
    std::vector<glm::vec2> uv;
    std::vector<int> triangles;

    int Vertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& t) {
        vertices.push_back(p);
        normals.push_back(n);
        uv.push_back(t);
        return static_cast<int>(vertices.size()) - 1;
    }
    // Winds the triangle clockwise seen from outside (the shapes are convex around the origin).
    void Triangle(int a, int b, int c) {
        const glm::vec3 pa = vertices[static_cast<size_t>(a)], pb = vertices[static_cast<size_t>(b)],
                        pc = vertices[static_cast<size_t>(c)];
        const glm::vec3 outward =
            normals[static_cast<size_t>(a)] + normals[static_cast<size_t>(b)] + normals[static_cast<size_t>(c)];
        // A negative product means that the corner order faces away from the summed normals, and
        // swapping two corners turns it round. In MakeQuad the first triangle has the cross
        // product (0, 0, 1) and the normal sum (0, 0, -3), so -3 leads to a swap. Callers
        // therefore need right normals but not a particular corner order.
        if (glm::dot(glm::cross(pb - pa, pc - pa), outward) < 0.0f) std::swap(b, c);
        triangles.insert(triangles.end(), {a, b, c});
    }
    // The corners must follow the outline, since the quad is split along the diagonal from a to c.
    // Each half then gets its own winding.
    void Quad(int a, int b, int c, int d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    // Moves the arrays out, so a Builder serves for one mesh only.
    std::shared_ptr<Mesh> Build(const char* name) {
        auto mesh = std::make_shared<Mesh>(name);
        mesh->SetVertices(std::move(vertices));
        mesh->SetNormals(std::move(normals));
        mesh->SetUVs(std::move(uv));
        mesh->SetTriangles(std::move(triangles));
        return mesh;
    }
};

constexpr float Pi = std::numbers::pi_v<float>;

std::shared_ptr<Mesh> MakeSphere() {
    Builder b;
    const int longitudes = 24, latitudes = 16;
    for (int y = 0; y <= latitudes; ++y) {
        const float v = static_cast<float>(y) / latitudes;
        const float theta = v * Pi;
        // The last column repeats the positions of the first with u = 1 instead of 0; without it
        // the final strip would run the whole texture backwards. That makes 25 vertices in each of
        // 17 rows.
        for (int x = 0; x <= longitudes; ++x) {
            const float u = static_cast<float>(x) / longitudes;
            const float phi = u * 2.0f * Pi;
            // The minus on the cosine starts the rows at the bottom, so v rises with y.
            const glm::vec3 n(std::sin(theta) * std::cos(phi), -std::cos(theta), std::sin(theta) * std::sin(phi));
            b.Vertex(n * 0.5f, n, {u, v});
        }
    }
    for (int y = 0; y < latitudes; ++y)
        for (int x = 0; x < longitudes; ++x) {
            // A row is longitudes + 1 = 25 vertices long. For y = 1, x = 2 the corner is 27, and
            // the quad is 27, 28, 53, 52.
            const int i = y * (longitudes + 1) + x;
            b.Quad(i, i + 1, i + longitudes + 2, i + longitudes + 1);
        }
    // The poles' degenerate triangles are harmless; drop them anyway.
    std::vector<int> kept;
    for (size_t t = 0; t < b.triangles.size(); t += 3) {
        const auto& v = b.vertices;
        // The length of this cross product is twice the triangle's area. Two corners on the bottom
        // pole share one position, which gives zero, so that triangle is left out.
        const glm::vec3 n =
            glm::cross(v[static_cast<size_t>(b.triangles[t + 1])] - v[static_cast<size_t>(b.triangles[t])],
                       v[static_cast<size_t>(b.triangles[t + 2])] - v[static_cast<size_t>(b.triangles[t])]);
        if (glm::length(n) > 1e-9f)
            kept.insert(kept.end(), b.triangles.begin() + static_cast<long>(t),
                        b.triangles.begin() + static_cast<long>(t) + 3);
    }
    b.triangles = std::move(kept);
    return b.Build("Sphere");
}

// Each face gets four vertices of its own, 24 in all, because a corner shared between faces could
// carry only one normal and the edges would shade as if rounded.
std::shared_ptr<Mesh> MakeCube() {
    Builder b;
    for (int axis = 0; axis < 3; ++axis)
        for (int sign = -1; sign <= 1; sign += 2) {
            glm::vec3 n(0.0f);
            n[axis] = static_cast<float>(sign);
            // u has to be perpendicular to n: y serves the x and z faces, and x replaces it where
            // the normal is y itself.
            const glm::vec3 u = axis == 1 ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
            // w changes direction with the sign of n, so opposite faces both show their texture
            // unmirrored. For n = (1, 0, 0) it is (0, 0, 1), and the first corner lies at (0.5,
            // -0.5, -0.5).
            const glm::vec3 w = glm::cross(n, u);
            const glm::vec3 c = n * 0.5f;
            const int a = b.Vertex(c - u * 0.5f - w * 0.5f, n, {0, 0});
            const int d = b.Vertex(c + u * 0.5f - w * 0.5f, n, {0, 1});
            const int e = b.Vertex(c + u * 0.5f + w * 0.5f, n, {1, 1});
            const int f = b.Vertex(c - u * 0.5f + w * 0.5f, n, {1, 0});
            b.Quad(a, d, e, f);
        }
    return b.Build("Cube");
}

std::shared_ptr<Mesh> MakeCylinder() {
    Builder b;
    const int segments = 24;
    // The side is stored as pairs, bottom at even and top at odd indices, with a repeated pair at
    // the end for the texture seam.
    for (int i = 0; i <= segments; ++i) {
        const float u = static_cast<float>(i) / segments;
        const float a = u * 2.0f * Pi;
        const glm::vec3 n(std::cos(a), 0.0f, std::sin(a));
        b.Vertex(n * 0.5f + glm::vec3(0, -1, 0), n, {u, 0});
        b.Vertex(n * 0.5f + glm::vec3(0, 1, 0), n, {u, 1});
    }
    for (int i = 0; i < segments; ++i) b.Quad(2 * i, 2 * i + 1, 2 * i + 3, 2 * i + 2);
    // The caps repeat the rim because their normals point along y, not outwards like those of the
    // side. Triangle turns the winding where needed, so both caps use the same index order.
    for (int sign = -1; sign <= 1; sign += 2) {
        const glm::vec3 n(0, static_cast<float>(sign), 0);
        // The half height is 1, so the normal is also the position of the cap's centre.
        const int centre = b.Vertex(n, n, {0.5f, 0.5f});
        const int first = static_cast<int>(b.vertices.size());
        for (int i = 0; i <= segments; ++i) {
            const float a = static_cast<float>(i) / segments * 2.0f * Pi;
            b.Vertex(glm::vec3(0.5f * std::cos(a), static_cast<float>(sign), 0.5f * std::sin(a)), n,
                     {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        }
        for (int i = 0; i < segments; ++i) b.Triangle(centre, first + i, first + i + 1);
    }
    return b.Build("Cylinder");
}

std::shared_ptr<Mesh> MakeQuad() {
    Builder b;
    const glm::vec3 n(0, 0, -1);
    const int a = b.Vertex({-0.5f, -0.5f, 0}, n, {0, 0});
    const int c = b.Vertex({0.5f, -0.5f, 0}, n, {1, 0});
    const int d = b.Vertex({0.5f, 0.5f, 0}, n, {1, 1});
    const int e = b.Vertex({-0.5f, 0.5f, 0}, n, {0, 1});
    b.Quad(a, c, d, e);
    return b.Build("Quad");
}

}  // namespace

const std::shared_ptr<Mesh>& PrimitiveMesh(PrimitiveType type) {
    // The order must match PrimitiveType, whose value is the index; the names in CreatePrimitive
    // follow the same order. The first call builds all four shapes, whichever one is asked for.
    static const std::shared_ptr<Mesh> meshes[] = {MakeSphere(), MakeCube(), MakeCylinder(), MakeQuad()};
    return meshes[static_cast<int>(type)];
}

const std::shared_ptr<Material>& DefaultMaterial() {
    static const std::shared_ptr<Material> material = [] {
        auto m = std::make_shared<Material>(Shader::Find("Render/Lit"));
        m->name = "Default-Material";
        return m;
    }();
    return material;
}

// Editing the shared mesh or material in place would change other primitives too.
// MeshFilter::mesh() and Renderer::material() copy first.
GameObject& CreatePrimitive(PrimitiveType type, GameObject* parent) {
    static const char* const names[] = {"Sphere", "Cube", "Cylinder", "Quad"};
    GameObject& object = GameObject::Create(names[static_cast<int>(type)], parent);
    object.AddComponent<MeshFilter>().sharedMesh = PrimitiveMesh(type);
    object.AddComponent<MeshRenderer>().SetSharedMaterial(DefaultMaterial());
    object.AddComponent<Collider>();
    return object;
}

}  // namespace Engine
