/*
 * Turns a glTF file into a tree of game objects with meshes, materials, cameras and lights. Import
 * parses the file with tinygltf, has DamageOf look over the model, and only then lets an Importer
 * walk the nodes from the roots. Both stages check accessor ranges through SpanOf. The walk builds
 * a mesh, material or texture at its first use and keeps it in a map by glTF index, so later uses
 * share it. Positions, normals and rotations are mirrored on the way into the engine's frame.
 * LoadAsset finds a file by plain name and keeps the prefab for later calls.
 */
#include "Engine/Render/ModelImporter.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/matrix_decompose.hpp>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Instantiate.h"
#include "Engine/Core/Log.h"
#include "Engine/IO/Paths.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Light.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Texture2D.h"

namespace Engine {

namespace {

namespace fs = std::filesystem;

// glTF is right-handed; mirroring x maps it into the engine's left-handed frame. Mirroring also
// turns glTF's counter-clockwise front faces into clockwise ones, so indices keep their order.
glm::vec3 Mirror(const glm::vec3& v) { return {-v.x, v.y, v.z}; }
// A mirror in x keeps turns about x and reverses those about y and z, so y and z change sign: 90
// degrees about y become -90, while 90 degrees about x stay. The constructor takes w first.
glm::quat Mirror(const glm::quat& q) { return {q.w, q.x, -q.y, -q.z}; }

// Roots have depth 0, so up to 65 levels are built. DamageOf and BuildNode must share this limit,
// or the count of one no longer matches what the other builds.
constexpr int MaxNodeDepth = 64;  // deeper nodes are left out

// The default scene's nodes; without a scene, every node that is nobody's child.
std::vector<int> RootNodes(const tinygltf::Model& model) {
    // tinygltf gives -1 when the file names no default scene; the first scene is then used. An
    // index past the scenes falls through to the search below, which yields nothing if every node
    // is some node's child.
    const int sceneIndex = model.defaultScene >= 0 ? model.defaultScene : 0;
    if (sceneIndex < static_cast<int>(model.scenes.size())) return model.scenes[static_cast<size_t>(sceneIndex)].nodes;
    std::vector<bool> isChild(model.nodes.size(), false);
    for (const auto& n : model.nodes)
        for (int c : n.children)
            if (c >= 0 && static_cast<size_t>(c) < isChild.size()) isChild[static_cast<size_t>(c)] = true;
    std::vector<int> roots;
    for (size_t i = 0; i < model.nodes.size(); ++i)
        if (!isChild[i]) roots.push_back(static_cast<int>(i));
    return roots;
}

// Where an accessor's elements of `elementSize` bytes lie in their buffer. None when its view or
// buffer is missing, when it has no elements, or when they would reach past either — the end
// computed without wrapping, whatever count, stride and offsets the file claims.
struct AccessorSpan {
    int buffer = -1;
    size_t start = 0, stride = 0;
};
std::optional<AccessorSpan> SpanOf(const tinygltf::Model& model, const tinygltf::Accessor& a, size_t elementSize) {
    if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= model.bufferViews.size()) return std::nullopt;
    const auto& view = model.bufferViews[static_cast<size_t>(a.bufferView)];
    if (view.buffer < 0 || static_cast<size_t>(view.buffer) >= model.buffers.size()) return std::nullopt;
    if (a.count == 0 || elementSize == 0) return std::nullopt;
    const size_t bufferSize = model.buffers[static_cast<size_t>(view.buffer)].data.size();
    const size_t stride = view.byteStride ? view.byteStride : elementSize;
    // NOTE: the last element needs only its own bytes, not a whole stride.
    size_t start = 0, viewEnd = 0, last = 0, end = 0;
    // With the view at 100, an offset of 8 in it, and 3 elements of 12 bytes at stride 16, last is
    // 32 and end is 100 + 8 + 32 + 12 = 152. A zero count was turned away above, so count - 1
    // cannot wrap.
    if (__builtin_add_overflow(view.byteOffset, a.byteOffset, &start) ||
        __builtin_add_overflow(view.byteOffset, view.byteLength, &viewEnd) ||
        __builtin_mul_overflow(a.count - 1, stride, &last) || __builtin_add_overflow(start, last, &end) ||
        __builtin_add_overflow(end, elementSize, &end))
        return std::nullopt;
    if (end > bufferSize || end > viewEnd) return std::nullopt;
    return AccessorSpan{view.buffer, start, stride};
}

// What makes the model unusable as a whole, or nothing: an accessor whose claimed elements do
// not fit its buffer (a count near 2^64 wraps any unchecked size), a node that is its own
// ancestor, or a hierarchy that would build more than MaxNodesBuilt objects (a node listed
// many times as a child multiplies at each level).
constexpr size_t MaxNodesBuilt = 16384;

// Walks the model as BuildNode will, without building anything, so that a refused model leaves no
// half-made objects. The answer is the first damage found, worded to end a log message.
std::optional<std::string> DamageOf(const tinygltf::Model& model) {
    for (size_t i = 0; i < model.accessors.size(); ++i) {
        const auto& a = model.accessors[i];
        if (a.sparse.isSparse || a.bufferView < 0) continue;  // never read by the importer
        const int components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
        const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
        if (components <= 0 || size <= 0) continue;
        // SpanOf answers none for an empty accessor as well, and that is no damage; hence the
        // count is tested first.
        if (a.count > 0 && !SpanOf(model, a, static_cast<size_t>(components * size)))
            return "accessor " + std::to_string(i) + " claims " + std::to_string(a.count) +
                   " elements, more than its buffer holds";
    }
    // Marks only the nodes between the root and the current one, not all visited. A node listed
    // under two parents is therefore no cycle; it is counted twice, as BuildNode makes it twice.
    std::vector<bool> onPath(model.nodes.size(), false);
    size_t built = 0;
    std::optional<std::string> damage;
    std::function<void(int, int)> visit = [&](int index, int depth) {
        if (damage || index < 0 || static_cast<size_t>(index) >= model.nodes.size() || depth > MaxNodeDepth) return;
        if (onPath[static_cast<size_t>(index)]) {
            damage = "node " + std::to_string(index) + " is its own ancestor";
            return;
        }
        // Exactly 16384 nodes pass. If each node lists the next one twice, depth d holds 2^d
        // nodes: depths 0 to 13 make 16383, and depth 14 goes over.
        if (++built > MaxNodesBuilt) {
            damage = "its hierarchy builds more than " + std::to_string(MaxNodesBuilt) + " nodes";
            return;
        }
        onPath[static_cast<size_t>(index)] = true;
        for (int child : model.nodes[static_cast<size_t>(index)].children) visit(child, depth + 1);
        onPath[static_cast<size_t>(index)] = false;
    };
    for (int root : RootNodes(model)) visit(root, 0);
    return damage;
}

// Builds the objects of one model, which it holds by reference and which must outlive it. It
// expects a model that DamageOf found nothing in: BuildNode limits the depth but neither looks for
// cycles nor counts objects.
class Importer {
public:
    explicit Importer(const tinygltf::Model& model) : _model(model) {}

    GameObject& Build(const std::string& rootName) {
        GameObject& root = CreatePrefabRoot(rootName);
        for (int node : RootNodes(_model)) BuildNode(node, root, 0);
        return root;
    }

private:
    void BuildNode(int index, GameObject& parent, int depth) {
        if (index < 0 || static_cast<size_t>(index) >= _model.nodes.size() || depth > MaxNodeDepth) return;
        const tinygltf::Node& node = _model.nodes[static_cast<size_t>(index)];
        GameObject& object =
            GameObject::Create(node.name.empty() ? "Node" + std::to_string(index) : node.name, &parent);
        Transform& t = object.transform();
        glm::vec3 translation(0.0f), scale(1.0f);
        glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
        if (node.matrix.size() == 16) {
            glm::dmat4 m;
            // Both glTF and glm store matrices column by column, so the 16 numbers copy straight
            // over.
            std::copy(node.matrix.begin(), node.matrix.end(), glm::value_ptr(m));
            glm::dvec3 s, tr, skew;
            glm::dquat r;
            glm::dvec4 perspective;
            // Skew and perspective are dropped, since only position, rotation and scale are set
            // below. A matrix that does not decompose, such as one with a zero scale, leaves the
            // identity values from above.
            if (glm::decompose(m, s, r, tr, skew, perspective)) {
                translation = glm::vec3(tr);
                rotation = glm::quat(r);
                scale = glm::vec3(s);
            }
        } else {
            if (node.translation.size() == 3)
                translation = {node.translation[0], node.translation[1], node.translation[2]};
            if (node.rotation.size() == 4)  // glTF stores x, y, z, w
                rotation = glm::quat(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                                     static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2]));
            if (node.scale.size() == 3) scale = {node.scale[0], node.scale[1], node.scale[2]};
        }
        t.SetLocalPosition(Mirror(translation));
        t.SetLocalRotation(glm::normalize(Mirror(rotation)));
        // Scale needs no mirroring: a stretch along x is the same seen in a mirror.
        t.SetLocalScale(scale);

        if (node.mesh >= 0 && static_cast<size_t>(node.mesh) < _model.meshes.size()) AddMesh(node.mesh, object);
        if (node.camera >= 0 && static_cast<size_t>(node.camera) < _model.cameras.size()) {
            const auto& c = _model.cameras[static_cast<size_t>(node.camera)];
            auto& camera = object.AddComponent<Camera>();
            if (c.type == "perspective") {
                camera.fieldOfView = static_cast<float>(glm::degrees(c.perspective.yfov));
                camera.nearClipPlane = static_cast<float>(c.perspective.znear);
                // tinygltf leaves zfar at 0 when the file gives none, which in glTF means an
                // endless view; the component then keeps its own far plane.
                if (c.perspective.zfar > 0.0) camera.farClipPlane = static_cast<float>(c.perspective.zfar);
            }
        }
        auto lights = node.extensions.find("KHR_lights_punctual");
        if (lights != node.extensions.end() && lights->second.Has("light")) {
            const int l = lights->second.Get("light").GetNumberAsInt();
            if (l >= 0 && static_cast<size_t>(l) < _model.lights.size()) {
                const auto& source = _model.lights[static_cast<size_t>(l)];
                auto& light = object.AddComponent<Light>();
                // Whatever is neither directional nor spot counts as a point light.
                light.type = source.type == "directional" ? LightType::Directional
                             : source.type == "spot"      ? LightType::Spot
                                                          : LightType::Point;
                if (source.color.size() == 3)
                    light.color = Color(static_cast<float>(source.color[0]), static_cast<float>(source.color[1]),
                                        static_cast<float>(source.color[2]), 1.0f);
                light.intensity = static_cast<float>(source.intensity);
            }
        }
        for (int child : node.children) BuildNode(child, object, depth + 1);
    }

    const tinygltf::Accessor* AccessorAt(int index) const {
        if (index < 0 || static_cast<size_t>(index) >= _model.accessors.size()) return nullptr;
        return &_model.accessors[static_cast<size_t>(index)];
    }

    // Where an accessor's elements of `elementSize` bytes lie; none (count 0) when its view or
    // buffer is missing or the elements would reach past either.
    struct Elements {
        const unsigned char* first = nullptr;
        size_t stride = 0, count = 0;
        // Valid for i below count. The pointer leads into the model's buffer with whatever
        // alignment the file's offsets give it, so readers copy multi-byte values out with memcpy.
        const unsigned char* At(size_t i) const { return first + i * stride; }
    };
    Elements ElementsOf(const tinygltf::Accessor& a, size_t elementSize) const {
        const std::optional<AccessorSpan> span = SpanOf(_model, a, elementSize);
        if (!span) return {};
        return {_model.buffers[static_cast<size_t>(span->buffer)].data.data() + span->start, span->stride, a.count};
    }

    // The accessor's elements as floats (normalised integers scaled to 0..1), `components` each.
    std::vector<float> ReadFloats(int accessorIndex, int components) const {
        std::vector<float> out;
        const tinygltf::Accessor* accessor = AccessorAt(accessorIndex);
        if (!accessor) return out;
        const auto& a = *accessor;
        const int have = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
        const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
        if (have <= 0 || size <= 0) return out;
        // The size is that of the whole stored element, even when fewer components are wanted, as
        // it also serves as the stride of packed data: a four-component element read as three
        // floats still steps over four.
        const Elements elements = ElementsOf(a, static_cast<size_t>(have * size));
        if (elements.count == 0) return out;
        // Four components are asked for only for colours. Their fill of 1 gives an RGB colour an
        // alpha of 1, as the loop writes just the components that are stored.
        out.assign(a.count * static_cast<size_t>(components), components == 4 ? 1.0f : 0.0f);
        for (size_t i = 0; i < a.count; ++i) {
            const unsigned char* p = elements.At(i);
            for (int k = 0; k < std::min(have, components); ++k) {
                const unsigned char* q = p + k * size;
                float v = 0.0f;
                switch (a.componentType) {
                    case TINYGLTF_COMPONENT_TYPE_FLOAT:
                        std::memcpy(&v, q, 4);
                        break;
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                        // Colours are scaled even when the accessor is not marked as normalised:
                        // byte 51 becomes 51 / 255 = 0.2. Other unmarked bytes keep their value.
                        v = *q / (a.normalized || components == 4 ? 255.0f : 1.0f);
                        break;
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                        uint16_t s;
                        std::memcpy(&s, q, 2);
                        v = s / (a.normalized || components == 4 ? 65535.0f : 1.0f);
                        break;
                    }
                    default:
                        break;
                }
                out[i * static_cast<size_t>(components) + static_cast<size_t>(k)] = v;
            }
        }
        return out;
    }

    std::vector<int> ReadIndices(int accessorIndex) const {
        std::vector<int> out;
        const tinygltf::Accessor* accessor = AccessorAt(accessorIndex);
        if (!accessor) return out;
        const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(accessor->componentType));
        if (size != 1 && size != 2 && size != 4) return out;
        const Elements elements = ElementsOf(*accessor, static_cast<size_t>(size));
        out.resize(elements.count);
        for (size_t i = 0; i < elements.count; ++i) {
            const unsigned char* p = elements.At(i);
            uint32_t v = 0;
            if (size == 1) v = *p;
            if (size == 2) {
                uint16_t s;
                std::memcpy(&s, p, 2);
                v = s;
            }
            if (size == 4) std::memcpy(&v, p, 4);
            // BuildMesh tests indices only against the upper limit. Without the clamp 4294967295
            // would turn into -1 and pass that test; clamped to 2147483647 it is refused.
            out[i] = static_cast<int>(std::min<uint32_t>(v, INT32_MAX));
        }
        return out;
    }

    std::shared_ptr<Texture2D> TextureOf(int textureIndex) {
        if (textureIndex < 0 || static_cast<size_t>(textureIndex) >= _model.textures.size()) return nullptr;
        const int source = _model.textures[static_cast<size_t>(textureIndex)].source;
        if (source < 0 || static_cast<size_t>(source) >= _model.images.size()) return nullptr;
        // Cached by image and not by texture, so textures that name the same image share one
        // Texture2D. A null result is cached too, which keeps the warning to one per image.
        auto cached = _textures.find(source);
        if (cached != _textures.end()) return cached->second;
        const auto& image = _model.images[static_cast<size_t>(source)];
        std::shared_ptr<Texture2D> texture;
        // The exact byte count matters: the row copy below relies on width and height and would
        // otherwise read past the pixels.
        if (image.width > 0 && image.height > 0 && image.component == 4 && image.bits == 8 &&
            image.image.size() == static_cast<size_t>(image.width) * image.height * 4) {
            texture = std::make_shared<Texture2D>(image.width, image.height, true);
            texture->name = image.name;
            texture->wrapMode = TextureWrapMode::Repeat;
            texture->filterMode = FilterMode::Trilinear;
            // Image rows come top first; the texture keeps row 0 at the bottom.
            std::vector<Color32> pixels(static_cast<size_t>(image.width) * image.height);
            // In an image of height 4, row 0 of the texture comes from image row 3 and row 3 from
            // image row 0. Rows are copied as raw bytes, so Color32 has to be four bytes in R, G,
            // B, A order.
            for (int y = 0; y < image.height; ++y)
                std::memcpy(&pixels[static_cast<size_t>(y) * image.width],
                            &image.image[static_cast<size_t>(image.height - 1 - y) * image.width * 4],
                            static_cast<size_t>(image.width) * 4);
            texture->SetPixels32(pixels);
        } else {
            Log::Warning("[ModelImporter] Image '" + image.name + "' is not 8-bit RGBA; it is left out.");
        }
        _textures[source] = texture;
        return texture;
    }

    std::shared_ptr<Material> MaterialOf(int index) {
        // Index -1, for a primitive without a material, is a key like any other: it gets the
        // Default material made below, shared by all such primitives of the model.
        auto cached = _materials.find(index);
        if (cached != _materials.end()) return cached->second;
        auto material = std::make_shared<Material>(Shader::Find("Render/Lit"));
        if (index >= 0 && static_cast<size_t>(index) < _model.materials.size()) {
            const auto& m = _model.materials[static_cast<size_t>(index)];
            const auto& pbr = m.pbrMetallicRoughness;
            material->name = m.name;
            if (pbr.baseColorFactor.size() == 4)
                material->SetColor(
                    Color(static_cast<float>(pbr.baseColorFactor[0]), static_cast<float>(pbr.baseColorFactor[1]),
                          static_cast<float>(pbr.baseColorFactor[2]), static_cast<float>(pbr.baseColorFactor[3])));
            if (auto texture = TextureOf(pbr.baseColorTexture.index)) material->SetMainTexture(texture);
            material->SetFloat("_Metallic", static_cast<float>(pbr.metallicFactor));
            // Smoothness is the opposite of roughness: 0.3 rough gives 0.7 smooth, and glTF's
            // default roughness of 1 gives 0.
            material->SetFloat("_Smoothness", 1.0f - static_cast<float>(pbr.roughnessFactor));
            if (m.doubleSided) material->cull = CullMode::Off;
            if (m.alphaMode == "BLEND") {
                material->EnableKeyword("_SURFACE_TYPE_TRANSPARENT");
                material->SetRenderQueue(RenderQueue::Transparent);
                // Colour becomes source x alpha + target x (1 - alpha). Alpha has One as its
                // source factor so that it is not multiplied by itself: 0.25 over an opaque target
                // gives 0.25 + 0.75 = 1.
                material->SetBlend(BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha, BlendFactor::One,
                                   BlendFactor::OneMinusSrcAlpha);
                // A see-through surface that wrote depth would hide whatever is drawn behind it
                // later.
                material->depthWrite = false;
            }
        } else {
            material->name = "Default";
        }
        _materials[index] = material;
        return material;
    }

    // A mesh is built once, however many nodes show it: the nodes share it and its materials.
    struct BuiltMesh {
        std::shared_ptr<Mesh> mesh;  // null when no primitive could be read
        std::vector<std::shared_ptr<Material>> materials;
    };

    void AddMesh(int meshIndex, GameObject& object) {
        auto cached = _meshes.find(meshIndex);
        // An empty result is stored as well, so a mesh with nothing readable is tried once and not
        // again for each node.
        if (cached == _meshes.end()) cached = _meshes.emplace(meshIndex, BuildMesh(meshIndex)).first;
        if (!cached->second.mesh) return;
        object.AddComponent<MeshFilter>().sharedMesh = cached->second.mesh;
        object.AddComponent<MeshRenderer>().SetSharedMaterials(cached->second.materials);
    }

    // Joins the mesh's primitives into one vertex list, with one sub-mesh for each primitive kept.
    // The four vertex arrays grow in step, one entry per vertex, with default values where the
    // file has none; sub-meshes and materials pair up by position.
    BuiltMesh BuildMesh(int meshIndex) {
        const auto& source = _model.meshes[static_cast<size_t>(meshIndex)];
        auto mesh = std::make_shared<Mesh>(source.name);
        std::vector<glm::vec3> positions, normals;
        std::vector<glm::vec2> uvs;
        std::vector<Color> colors;
        std::vector<std::vector<int>> subMeshes;
        std::vector<std::shared_ptr<Material>> materials;
        // One primitive without normals makes the whole mesh use calculated ones, because normals
        // are set for all vertices at once.
        bool allNormals = true;
        for (const auto& primitive : source.primitives) {
            if (primitive.mode != TINYGLTF_MODE_TRIANGLES && primitive.mode != -1)
                continue;  // -1: not given, triangles
            auto position = primitive.attributes.find("POSITION");
            if (position == primitive.attributes.end()) continue;
            const std::vector<float> p = ReadFloats(position->second, 3);
            if (p.empty()) continue;
            const size_t count = p.size() / 3;
            // Where this primitive's vertices begin in the joined list; it shifts the indices, and
            // marks how far to cut back if they are refused.
            const int base = static_cast<int>(positions.size());
            auto attribute = [&](const char* name, int components) {
                auto it = primitive.attributes.find(name);
                std::vector<float> values =
                    it == primitive.attributes.end() ? std::vector<float>{} : ReadFloats(it->second, components);
                // An attribute whose length does not match the positions is treated as absent, so
                // the loop below can index it by vertex.
                return values.size() == count * static_cast<size_t>(components) ? values : std::vector<float>{};
            };
            const std::vector<float> n = attribute("NORMAL", 3), uv = attribute("TEXCOORD_0", 2),
                                     c = attribute("COLOR_0", 4);
            allNormals = allNormals && !n.empty();
            for (size_t i = 0; i < count; ++i) {
                positions.push_back(Mirror({p[3 * i], p[3 * i + 1], p[3 * i + 2]}));
                normals.push_back(n.empty() ? glm::vec3(0, 1, 0) : Mirror({n[3 * i], n[3 * i + 1], n[3 * i + 2]}));
                // glTF's v runs down the image; the engine's runs up.
                uvs.emplace_back(uv.empty() ? 0.0f : uv[2 * i], uv.empty() ? 0.0f : 1.0f - uv[2 * i + 1]);
                colors.push_back(c.empty() ? Color::white()
                                           : Color(c[4 * i], c[4 * i + 1], c[4 * i + 2], c[4 * i + 3]));
            }
            // An index accessor that cannot be read gives no indices, and the primitive becomes an
            // empty sub-mesh. Without an accessor the vertices are taken in order: 0, 1, 2 and so
            // on.
            std::vector<int> indices = primitive.indices >= 0 ? ReadIndices(primitive.indices) : std::vector<int>{};
            if (primitive.indices < 0)
                for (size_t i = 0; i < count; ++i) indices.push_back(static_cast<int>(i));
            // Drops a last, incomplete triangle, 8 indices becoming 6, as Mesh::SetTriangles
            // refuses a list that is not a multiple of 3.
            indices.resize(indices.size() / 3 * 3);
            // Tested before the shift by base, against this primitive's own count; afterwards an
            // index too large could name another primitive's vertex and go unnoticed.
            if (std::any_of(indices.begin(), indices.end(), [&](int i) { return i >= static_cast<int>(count); })) {
                Log::Warning("[ModelImporter] A primitive of mesh '" + source.name +
                             "' has indices out of range; it is left out.");
                positions.resize(static_cast<size_t>(base));
                normals.resize(static_cast<size_t>(base));
                uvs.resize(static_cast<size_t>(base));
                colors.resize(static_cast<size_t>(base));
                continue;
            }
            // If the primitives before it brought 24 vertices, index 0 becomes 24.
            for (int& i : indices) i += base;
            subMeshes.push_back(std::move(indices));
            materials.push_back(MaterialOf(primitive.material));
        }
        if (subMeshes.empty()) return {};
        // The vertices go first: SetTriangles checks indices against them and derives the bounds
        // from them, and RecalculateNormals needs both vertices and triangles.
        mesh->SetVertices(std::move(positions));
        mesh->SetUVs(std::move(uvs));
        mesh->SetColors(std::move(colors));
        mesh->SetSubMeshCount(static_cast<int>(subMeshes.size()));
        for (size_t s = 0; s < subMeshes.size(); ++s) mesh->SetTriangles(std::move(subMeshes[s]), static_cast<int>(s));
        if (allNormals)
            mesh->SetNormals(std::move(normals));
        else
            mesh->RecalculateNormals();
        return {std::move(mesh), std::move(materials)};
    }

    const tinygltf::Model& _model;
    std::map<int, std::shared_ptr<Texture2D>> _textures;
    std::map<int, std::shared_ptr<Material>> _materials;
    std::map<int, BuiltMesh> _meshes;
};

// Accepts 1 to 128 letters, digits, underscores and hyphens. With no dot or slash, the name cannot
// lead out of the folder it is joined to, nor bring its own extension.
bool IsPlainName(std::string_view name) {
    return !name.empty() && name.size() <= 128 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

}  // namespace

GameObject* ModelImporter::Import(const fs::path& file) {
    tinygltf::TinyGLTF loader;
    tinygltf::Model model;
    std::string error, warning;
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    bool ok = false;
    if (extension == ".glb")
        ok = loader.LoadBinaryFromFile(&model, &error, &warning, file.string());
    else if (extension == ".gltf")
        ok = loader.LoadASCIIFromFile(&model, &error, &warning, file.string());
    else
        error = "not a .gltf or .glb file";
    if (!ok) {
        Log::Error("[ModelImporter] Could not load '" + file.string() + "': " + (error.empty() ? "unreadable" : error));
        return nullptr;
    }
    if (const std::optional<std::string> damage = DamageOf(model)) {
        Log::Error("[ModelImporter] Could not load '" + file.string() + "': " + *damage + ".");
        return nullptr;
    }
    if (!warning.empty()) Log::Warning("[ModelImporter] '" + file.string() + "': " + warning);
    Importer importer(model);
    // The model and importer end with this call; the objects stay, as their data was copied out of
    // the model. The root is named after the file, 'tree' for tree.glb.
    return &importer.Build(file.stem().string());
}

GameObject* ModelImporter::LoadAsset(std::string_view name) {
    static std::map<std::string, Ref<GameObject>, std::less<>> loaded;
    if (!IsPlainName(name)) {
        Log::Error("[ModelImporter] Refused model name '" + std::string(name) + "'.");
        return nullptr;
    }
    auto found = loaded.find(name);
    // An entry whose Ref no longer tests true is passed over; the file is then imported again and
    // the entry replaced.
    if (found != loaded.end() && found->second) return found->second.Get();
    const fs::path folder = Paths::assetsPath() / "Models";
    for (const char* extension : {".glb", ".gltf"}) {
        const fs::path file = folder / (std::string(name) + extension);
        std::error_code ignored;
        if (!fs::is_regular_file(file, ignored)) continue;
        // The first file found decides: a .glb that fails to import gives null without a look at
        // the .gltf. The failure is not stored, so the next call tries again.
        GameObject* prefab = Import(file);
        if (prefab) loaded[std::string(name)] = prefab;
        return prefab;
    }
    Log::Error("[ModelImporter] No model '" + std::string(name) + "' in " + folder.string() + ".");
    return nullptr;
}

}  // namespace Engine
