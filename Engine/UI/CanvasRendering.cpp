#include "Engine/UI/CanvasRendering.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "Engine/Core/FrameHooks.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Core/ResetForTests.h"
#include "Engine/Core/Subscription.h"
#include "Engine/Platform/Screen.h"
#include "Engine/Render/Graphics.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/CanvasScaler.h"
#include "Engine/UI/ComponentRoles.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/LayoutRebuilder.h"
#include "Engine/UI/RectMask2D.h"
#include "Engine/UI/UIShaders.h"

namespace Engine {

namespace {

// Lower sorting order first; ties in creation order (the registry's order).
void SortedCanvases(std::vector<Canvas*>& out) {
    // A nested canvas that doesn't override sorting is left out here, since the walk of the canvas
    // above it reaches its graphics.
    out.clear();
    for (Canvas* c : Canvas::allCanvases())
        if (c->isActiveAndEnabled() && (c->isRootCanvas() || c->overrideSorting())) out.push_back(c);
    // Insertion sort: stable, in place (no allocation), and there are only a few canvases.
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t j = i; j > 0 && out[j - 1]->sortingOrder() > out[j]->sortingOrder(); --j)
            std::swap(out[j - 1], out[j]);
}

// Applied to a point from right to left: scale, then rotation, then translation.
glm::mat4 LocalMatrix(const Transform& t) {
    return glm::translate(glm::mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
           glm::scale(glm::mat4(1.0f), t.localScale());
}

struct WalkState {
    glm::mat4 matrix{1.0f};
    float alpha = 1.0f;
    bool blocksRaycasts = true;
    std::optional<Rect> clip;
};

// Applies the canvas groups and masks on `o` to the state inherited from its parent.
void Enter(const GameObject& o, WalkState& s, const glm::mat4& parentMatrix) {
    s.matrix = parentMatrix * LocalMatrix(o.transform());
    for (const auto& c : o.components()) {
        if (!c->isActiveAndEnabled()) continue;
        const uint32_t roles = ComponentRoles::Of(*c);
        if (roles & ComponentRoles::CanvasGroup) {
            const auto* g = static_cast<const CanvasGroup*>(c.get());
            s.alpha = g->ignoreParentGroups() ? g->alpha() : s.alpha * g->alpha();
            s.blocksRaycasts = (g->ignoreParentGroups() ? true : s.blocksRaycasts) && g->blocksRaycasts();
        } else if (roles & ComponentRoles::RectMask2D) {
            const auto* m = static_cast<const RectMask2D*>(c.get());
            const Rect r = m->canvasRect();
            s.clip = s.clip ? s.clip->Intersect(r) : r;
        }
    }
}

// The object's first canvas, as GetComponent<Canvas> finds it.
const Canvas* CanvasOn(const GameObject& o) {
    for (const auto& c : o.components())
        if (!c->IsDestroyRequested() && ComponentRoles::Has(*c, ComponentRoles::Canvas))
            return static_cast<const Canvas*>(c.get());
    return nullptr;
}

bool IsNestedSortedCanvas(const GameObject& o, const Canvas& walking) {
    const Canvas* c = CanvasOn(o);
    return c && c != &walking && c->isActiveAndEnabled() && c->overrideSorting();
}

template <class Visit>
void Walk(GameObject& o, const Canvas& canvas, const WalkState& parent, const glm::mat4& parentMatrix, Visit& visit) {
    if (!o.activeInHierarchy() || o.IsDestroyRequested()) return;
    if (IsNestedSortedCanvas(o, canvas)) return;  // drawn in its own turn
    WalkState s = parent;
    Enter(o, s, parentMatrix);
    for (const auto& c : o.components())
        if (c->isActiveAndEnabled() && ComponentRoles::Has(*c, ComponentRoles::Graphic))
            visit(*static_cast<Graphic*>(c.get()), s);
    for (int i = 0; i < o.childCount(); ++i) Walk(*o.GetChild(i), canvas, s, s.matrix, visit);
}

// The state above a canvas's own object (its parents' groups, masks and matrix).
WalkState StateAbove(const GameObject& o, glm::mat4& matrixAbove) {
    static std::vector<const GameObject*> chain;  // kept: a steady frame allocates nothing
    chain.clear();
    for (const GameObject* p = o.parent(); p; p = p->parent()) chain.push_back(p);
    WalkState s;
    glm::mat4 m(1.0f);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        Enter(**it, s, m);
        m = s.matrix;
    }
    matrixAbove = m;
    return s;
}

void DriveRootRect(Canvas& canvas) {
    RectTransform* rt = canvas.rectTransform();
    if (!rt) return;
    const float k = canvas.scaleFactor();
    const glm::vec2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0.5f, 0.5f});
    // On a 1080 x 2400 screen with factor 2 the size is 540 x 1200 units, and the local scale of 2
    // brings it back to full pixels. The centred pivot is then placed at (540, 1200), which puts
    // the bottom-left corner at the origin.
    rt->SetSizeDelta(screen / k);
    rt->SetLocalScale({k, k, k});
    rt->SetLocalRotation({1, 0, 0, 0});
    rt->SetAnchoredPosition(screen * 0.5f);
}

// Update, BuildDrawList and CollectHits all refill this one list, so none of them may run while
// another is looping over it.
std::vector<Canvas*>& Scratch() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

// The default UI material multiplies its output by the vertex alpha and blends over what is
// there, so a mesh whose every vertex has alpha 0 leaves each pixel exactly as it was: it is
// left out, which spares the fill of an invisible full-screen flash.
bool FullyTransparent(const VertexHelper& mesh) {
    for (const UIVertex& v : mesh.vertices())
        if (v.color.a != 0) return false;
    return true;
}

// The root canvases with their scalers, made again when the registry changes (finding roots
// walks every canvas's parents, which is too dear for every frame).
struct RootCanvas {
    Canvas* canvas;
    CanvasScaler* scaler;
    // What the root's rectangle was last driven from: the same inputs drive it the same way.
    struct Inputs {
        glm::vec2 screen{-1.0f};
        CanvasScaler::ScaleMode mode{};
        glm::vec2 reference{0.0f};
        float match = 0.0f, pixelsPerUnit = 0.0f;
        float factor = 0.0f;  // the scaler's constant factor; without a scaler the factor set on the canvas
        // The same bits drive the rectangle the same way. Compared as 32 bytes, two vector
        // compares, rather than eight float compares for every root in every frame.
        bool SameAs(const Inputs& other) const { return std::memcmp(this, &other, sizeof(Inputs)) == 0; }
    } driven;
};
static_assert(sizeof(RootCanvas::Inputs) == 32, "the inputs are compared as 32 plain bytes");
struct RootList {
    std::vector<RootCanvas> roots;
    uint64_t version = ~uint64_t{0};
};

std::vector<RootCanvas>& RootCanvases() {
    static RootList list;
    if (list.version == Canvas::registryVersion()) return list.roots;
    list.version = Canvas::registryVersion();
    list.roots.clear();
    for (Canvas* c : Canvas::allCanvases()) {
        if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        CanvasScaler* scaler = c->GetComponent<CanvasScaler>();
        list.roots.push_back({c, scaler && scaler->isActiveAndEnabled() ? scaler : nullptr});
    }
    return list.roots;
}

bool SameBatch(const CanvasDrawBatch& b, const Texture2D* tex, const Material* mat, const std::optional<Rect>& clip) {
    return b.texture == tex && b.material == mat && b.clip == clip;
}

CanvasDrawList& FrameList() {
    static CanvasDrawList list;
    return list;
}

void DrawFrame() {
    CanvasDrawList& list = FrameList();
    CanvasRendering::BuildDrawList(list);
    for (const CanvasDrawBatch& b : list.batches) {
        ClipRect clip;
        if (b.clip) {
            // Rounds outwards so that partly covered edge pixels stay inside: 10.4 to 20.2 becomes
            // start 10 and width 11.
            const float x0 = std::floor(b.clip->xMin()), y0 = std::floor(b.clip->yMin());
            const float x1 = std::ceil(b.clip->xMax()), y1 = std::ceil(b.clip->yMax());
            clip = {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
        }
        Overlay::DrawTriangles(std::span(list.vertices).subspan(b.firstVertex, b.vertexCount),
                               std::span(list.indices).subspan(b.firstIndex, b.indexCount), b.texture, b.material,
                               b.clip ? &clip : nullptr);
    }
}

// The pre-render hooks, then the layout of what they changed.
void PrepareToDraw() {
    Canvas::willRenderCanvases().Invoke();
    // Hooks may change sizes (a glow effect growing with its host): lay those out before drawing.
    LayoutRebuilder::RebuildDirtyLayouts();
}

// The frame hooks, the pre-draw step and the overlay pass, once while installed.
struct Installation {
    bool installed = false;
    int layoutHook = 0, overlayPass = 0;
    Subscription beforeDraw;
};

Installation& Installed() {
    static Installation installation;
    return installation;
}

// A reset removes the overlay passes and frame hooks: the next canvas installs them again.
const ResetStep reset(ResetOrder::UI, [] {
    Installation& i = Installed();
    if (!i.installed) return;
    FrameHooks::Remove(i.layoutHook);
    Overlay::RemovePass(i.overlayPass);
    i.beforeDraw.Reset();
    i.installed = false;
});

}  // namespace

void CanvasRendering::Install() {
    Installation& i = Installed();
    if (i.installed) return;
    i.installed = true;
    UIShaders::Register();
    i.layoutHook = FrameHooks::Add(FramePhase::PreRender, &CanvasRendering::UpdateLayout);
    i.beforeDraw = Graphics::beforeDraw().Subscribe(&i, [] { PrepareToDraw(); });
    i.overlayPass = Overlay::AddPass(0, &DrawFrame);
}

void CanvasRendering::UpdateLayout() {
    const glm::vec2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    for (RootCanvas& root : RootCanvases()) {
        RootCanvas::Inputs inputs{screen};
        if (const CanvasScaler* k = root.scaler)
            inputs = {
                screen,        k->uiScaleMode, k->referenceResolution, k->matchWidthOrHeight, k->referencePixelsPerUnit,
                k->scaleFactor};
        else
            inputs.factor = root.canvas->scaleFactor();
        if (inputs.SameAs(root.driven)) continue;
        root.driven = inputs;
        if (root.scaler) root.scaler->ApplyTo(*root.canvas, screen);
        DriveRootRect(*root.canvas);
    }
    LayoutRebuilder::RebuildDirtyLayouts();
}

void CanvasRendering::Update() {
    UpdateLayout();
    PrepareToDraw();
}

void CanvasRendering::BuildDrawList(CanvasDrawList& out) {
    out.Clear();
    std::vector<Canvas*>& canvases = Scratch();
    SortedCanvases(canvases);
    auto visit = [&](Graphic& g, const WalkState& s) {
        const Color tint = g.currentTint();
        const float alpha = s.alpha * tint.a;
        if (alpha <= 0.0f) return;
        const VertexHelper& mesh = g.mesh();
        if (mesh.indices().empty()) return;
        if (!g.material() && FullyTransparent(mesh)) return;
        const std::shared_ptr<Texture2D> texture = g.mainTexture();
        const Texture2D* tex = texture.get();
        const Material* mat = g.material().get();
        const std::optional<Rect>& clip = g.maskable() ? s.clip : std::nullopt;
        if (clip && (clip->width <= 0 || clip->height <= 0)) return;
        if (out.batches.empty() || !SameBatch(out.batches.back(), tex, mat, clip)) {
            CanvasDrawBatch b;
            b.firstVertex = static_cast<uint32_t>(out.vertices.size());
            b.firstIndex = static_cast<uint32_t>(out.indices.size());
            b.texture = tex;
            b.material = mat;
            b.clip = clip;
            out.batches.push_back(b);
        }
        CanvasDrawBatch& b = out.batches.back();
        const uint32_t base = static_cast<uint32_t>(out.vertices.size()) - b.firstVertex;
        const bool plainTint = tint.r == 1.0f && tint.g == 1.0f && tint.b == 1.0f && alpha == 1.0f;
        for (const UIVertex& v : mesh.vertices()) {
            const glm::vec4 p = s.matrix * glm::vec4(v.position, 1.0f);
            Color32 c = v.color;
            if (!plainTint) {
                auto mul = [](uint8_t x, float k) {
                    return static_cast<uint8_t>(std::clamp(x * k + 0.5f, 0.0f, 255.0f));
                };
                c = {mul(c.r, tint.r), mul(c.g, tint.g), mul(c.b, tint.b), mul(c.a, alpha)};
            }
            out.vertices.push_back({glm::vec2(p), c, v.uv0});
        }
        for (uint32_t i : mesh.indices()) out.indices.push_back(base + i);
        b.vertexCount = static_cast<uint32_t>(out.vertices.size()) - b.firstVertex;
        b.indexCount = static_cast<uint32_t>(out.indices.size()) - b.firstIndex;
        out.drawn.push_back(&g);
    };
    for (Canvas* c : canvases) {
        glm::mat4 above;
        const WalkState s = StateAbove(c->gameObject(), above);
        Walk(c->gameObject(), *c, s, above, visit);
    }
}

void CanvasRendering::CollectHits(glm::vec2 point, std::vector<Graphic*>& out) {
    out.clear();
    std::vector<Canvas*>& canvases = Scratch();
    SortedCanvases(canvases);
    // Walk in draw order and collect back to front; reversed at the end.
    auto visit = [&](Graphic& g, const WalkState& s) {
        // Nothing here tests opacity, so a graphic that the draw list drops as transparent may
        // still take hits.
        if (!g.raycastTarget() || !s.blocksRaycasts) return;
        if (s.clip && !s.clip->Contains(point)) return;
        if (g.Raycast(point)) out.push_back(&g);
    };
    for (Canvas* c : canvases) {
        glm::mat4 above;
        const WalkState s = StateAbove(c->gameObject(), above);
        Walk(c->gameObject(), *c, s, above, visit);
    }
    std::reverse(out.begin(), out.end());
}

}  // namespace Engine
