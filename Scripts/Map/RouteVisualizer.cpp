/*
 * Draws a run's route on the map: one line up to the vault, another from the vault on, discs at
 * start and end, and a vault model with glow rings. Awake builds these objects hidden, and
 * SetWaypoints must come after it because it writes to the lines. State and phase events decide
 * what is visible, while placement happens apart from that: LateUpdate activates the vault and
 * runs the burst, and the before-draw callback converts coordinates to world positions. The vault
 * index splits the waypoint list and, with the flag for the revealed escape, ties these steps
 * together.
 */
#include "Scripts/Map/RouteVisualizer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/Light.h"
#include "Engine/Render/LineRenderer.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Primitives.h"
#include "Engine/Render/Renderer.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/RunSession.h"
#include "Scripts/Map/MapPlacement.h"

namespace Orvanta::Map {

namespace {

constexpr const char* LogPrefix = "[RouteVisualizer] ";
constexpr int DiscSegments = 32;
constexpr int LineRoundingVertices = 8;

// The merged world bounds of every renderer below `root`, inactive ones included. Walked in
// place: it runs for every drawn frame, and a list of the renderers would be an allocation.
void MergeBounds(Engine::GameObject& object, Engine::Bounds& merged, bool& any) {
    for (const auto& component : object.components()) {
        const auto* r = dynamic_cast<const Engine::Renderer*>(component.get());
        // A component already marked for destruction can still be listed on its object, so it is
        // left out of the box.
        if (!r || component->IsDestroyRequested()) continue;
        const Engine::Bounds b = r->bounds();
        // The first box is taken whole, since merging it into a default box would let that box's
        // own extent into the result.
        if (!any)
            merged = b;
        else
            merged.Encapsulate(b);
        any = true;
    }
    for (int i = 0; i < object.childCount(); ++i) MergeBounds(*object.GetChild(i), merged, any);
}

// Returns false and leaves `merged` untouched when nothing below `root` has a renderer, so callers
// must test the result before reading the box.
bool MergedBounds(Engine::GameObject& root, Engine::Bounds& merged) {
    bool any = false;
    MergeBounds(root, merged, any);
    return any;
}

// Inactive objects are searched too, which PrepareVault needs because its holder is still inactive
// when it strips the model. `before` runs while the component is still intact, so it can read its
// name.
template <class T>
void RemoveAll(Engine::GameObject& root, const std::function<void(T&)>& before = {}) {
    for (T* component : root.GetComponentsInChildren<T>(true)) {
        if (before) before(*component);
        Engine::Destroy(component);
    }
}

}  // namespace

// The parent when there is one, so discs, vault and rings become siblings of this object; a root
// object holds them itself.
Engine::GameObject* RouteVisualizer::Container() {
    Engine::Transform* parent = gameObject().transform().parent();
    return parent ? &parent->gameObject() : &gameObject();
}

// Points are in world space because PlaceRoute writes world positions. The widths set here are
// only initial: PlaceRoute replaces them with map-scaled ones whenever the line is enabled. Zero
// points means nothing is drawn before a route arrives.
void RouteVisualizer::ConfigureLine(Engine::LineRenderer& line, const Engine::Color& color,
                                    const std::shared_ptr<Engine::Material>& material) {
    line.useWorldSpace = true;
    line.numCornerVertices = LineRoundingVertices;
    line.numCapVertices = LineRoundingVertices;
    line.startColor = Engine::Color::white();
    line.endColor = Engine::Color::white();
    line.startWidth = lineWidthMeters;
    line.endWidth = lineWidthMeters;
    line.SetPositionCount(0);
    line.SetSharedMaterial(material ? material : CreateOpaqueMaterial(color, "RouteGlowMat", LogPrefix));
}

// Order matters here: the disc material must exist before the discs take it, and the final hide
// needs markers and rings to be in place already.
void RouteVisualizer::Awake() {
    _heistLine = gameObject().GetComponent<Engine::LineRenderer>();
    if (_heistLine == nullptr) _heistLine = &gameObject().AddComponent<Engine::LineRenderer>();
    ConfigureLine(*_heistLine, routeColor, routeMaterial);
    _heistLine->SetEnabled(false);

    _escapeLine = &Engine::GameObject::Create("EscapeLine", &gameObject()).AddComponent<Engine::LineRenderer>();
    ConfigureLine(*_escapeLine, escapeColor, escapeMaterial);
    _escapeLine->SetEnabled(false);

    _discMaterial = CreateOpaqueMaterial(routeColor, "StartEndDotMat");
    PrepareDisc(startMarker, "StartMarker");
    PrepareDisc(endMarker, "EndMarker");

    RemoveStrayVaults();
    PrepareVault();
    SetMarkersVisible(false);
}

// An assigned marker keeps its own shape and only has its material replaced, on inactive parts
// too. Without one, a disc is created and stored in `marker`, so later code need not tell the two
// cases apart.
void RouteVisualizer::PrepareDisc(Engine::Ref<Engine::GameObject>& marker, const char* name) {
    if (Engine::GameObject* assigned = marker.Get()) {
        for (Engine::Renderer* r : assigned->GetComponentsInChildren<Engine::Renderer>(true))
            r->SetSharedMaterial(_discMaterial);
        return;
    }
    Engine::GameObject& disc = CreateCircleObject(name, Container(), DiscSegments, "DiscMesh");
    disc.GetComponent<Engine::MeshRenderer>()->SetSharedMaterial(_discMaterial);
    disc.SetActive(false);
    marker = &disc;
}

void RouteVisualizer::RemoveStrayVaults() {
    Engine::Transform& container = Container()->transform();
    const std::string copyName = std::string(VaultTemplateName) + "(Clone)";
    // Counts down so that a child leaving the list cannot shift the ones not yet visited.
    for (int i = container.childCount() - 1; i >= 0; --i) {
        Engine::GameObject& child = container.GetChild(i)->gameObject();
        // This object is itself a child of the container when it has a parent, so anything
        // carrying a RouteVisualizer is spared, as is the vault in use.
        if (&child == _vaultTransform.Get() || child.GetComponent<RouteVisualizer>() != nullptr) continue;
        if (child.name() == VaultTemplateName || child.name() == copyName) Engine::Destroy(&child);
    }
}

void RouteVisualizer::PrepareVault() {
    // Builds the vault once at most. Without a model, `_vaultSpawned` stays false, ShownVault
    // returns null, and the route is drawn with no vault.
    if (_vaultSpawned || !vaultModelAsset) return;
    Engine::GameObject& holder = Engine::GameObject::Create("VaultMarker", Container());
    // The holder stays inactive while the model is made and stripped, so embedded cameras or
    // lights do not take effect in between.
    holder.SetActive(false);

    Engine::GameObject* model = vaultModelAsset(&holder);
    if (model == nullptr) {
        Engine::Log::Error(std::string(LogPrefix) + "The vault model must be a scene-object model.");
        Engine::Destroy(&holder);
        return;
    }
    model->SetName("VaultModel");
    // The factory may have put the model elsewhere; it has to hang under the holder because only
    // the holder is scaled, turned and moved later.
    if (model->transform().parent() != &holder.transform()) model->transform().SetParent(&holder.transform(), false);
    model->transform().SetLocalPosition(glm::vec3(0.0f));
    model->transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    model->transform().SetLocalScale(glm::vec3(1.0f));

    // The model is drawn and nothing more: whatever else its asset carries goes.
    RemoveAll<Engine::Collider>(holder);
    RemoveAll<Engine::Camera>(holder, std::function<void(Engine::Camera&)>([](Engine::Camera& camera) {
                                  Engine::Log::Warning(std::string(LogPrefix) + "Removed embedded Camera '" +
                                                       camera.gameObject().name() + "' from vault model.");
                              }));
    RemoveAll<Engine::Light>(holder);

    // Activated only to be measured, at scale one, so that the footprint is the size per unit of
    // scale.
    holder.SetActive(true);
    holder.transform().SetLocalScale(glm::vec3(1.0f));
    Engine::Bounds merged;
    // The footprint is the larger horizontal side, height ignored: a model 2 wide, 5 high and 3
    // deep gives 3.
    _vaultFootprint = MergedBounds(holder, merged) ? std::max(merged.size().x, merged.size().z) : 0.0f;
    holder.SetActive(false);

    // PlaceRoute divides by the footprint, so a size near zero would blow up the scale. Returning
    // here also leaves the ring list empty, which makes TriggerVaultExplosion do nothing.
    if (_vaultFootprint < 0.001f) {
        Engine::Log::Error(std::string(LogPrefix) + "Vault model has no measurable renderers — vault disabled.");
        Engine::Destroy(&holder);
        _vaultFootprint = 0.0f;
        return;
    }
    _vaultTransform = &holder;
    _vaultSpawned = true;

    // The rings hang under the container, not the holder, so they do not inherit the vault's
    // scale; hiding the vault therefore has to switch them off separately.
    _vaultGlowRings = CreateGlowRings(vaultGlowRingCount, "VaultGlow{0}", Container(), vaultGlowInnerFraction,
                                      routeColor, "VaultGlowMat", "RingMesh");
}

// The subscription lasts only while the component is enabled, so a disabled one places nothing and
// its glow stands still.
void RouteVisualizer::OnEnable() {
    _beforeDraw = Engine::Graphics::beforeDraw().Subscribe(this, &RouteVisualizer::PlaceForDrawing);
}

void RouteVisualizer::OnDisable() { _beforeDraw.Reset(); }

void RouteVisualizer::Start() {
    Core::GameManager* hub = Core::GameManager::Instance();
    if (hub == nullptr) {
        Engine::Log::Warning("[RouteVisualizer] GameManager.Instance is null in Start.");
        return;
    }
    _stateChanged = hub->OnStateChanged.Subscribe(this, &RouteVisualizer::OnStateChanged);
    _phaseChanged = hub->OnPhaseChanged.Subscribe(this, &RouteVisualizer::OnPhaseChanged);
}

void RouteVisualizer::OnDestroy() {
    _stateChanged.Reset();
    _phaseChanged.Reset();
}

// Copies the list, so the caller may change or free its own afterwards. Null or fewer than two
// points means no route. A new route starts over in the approach with the glow on, but the lines
// are not enabled here; CommonStep does that.
void RouteVisualizer::SetWaypoints(const std::vector<Core::GpsCoordinate>* waypoints) {
    _allWaypoints = waypoints ? *waypoints : std::vector<Core::GpsCoordinate>{};
    _hasRoute = waypoints != nullptr && waypoints->size() > 1;
    _escapeRevealed = false;
    _vaultGlowActive = true;
    if (!_hasRoute) {
        _vaultIndex = 1;
        _heistLine->SetPositionCount(0);
        _escapeLine->SetPositionCount(0);
        return;
    }
    const int n = static_cast<int>(_allWaypoints.size());
    _vaultIndex = 1;
    // The clamp keeps at least one segment before the vault: with five waypoints, an index of 0
    // becomes 1 and 9 becomes 4.
    if (Core::GameManager* hub = Core::GameManager::Instance())
        if (const auto session = hub->CurrentSession()) _vaultIndex = std::clamp(session->VaultWaypointIndex, 1, n - 1);
    const Core::GpsCoordinate& first = _allWaypoints.front();
    const Core::GpsCoordinate& last = _allWaypoints.back();
    // When start and end lie closer than the threshold, SetMarkersVisible leaves the end disc
    // hidden and the start disc stands for both.
    _isLoop = HaversineMeters(first.Latitude, first.Longitude, last.Latitude, last.Longitude) < loopThresholdMeters;
    // The vault's waypoint belongs to both lines, so they meet there: five waypoints with the
    // vault at 2 give points 0 to 2 and 2 to 4, three each.
    _heistLine->SetPositionCount(_vaultIndex + 1);
    _escapeLine->SetPositionCount(n - _vaultIndex);
}

void RouteVisualizer::ClearRoute() {
    _allWaypoints.clear();
    _hasRoute = false;
    _heistLine->SetPositionCount(0);
    _escapeLine->SetPositionCount(0);
    _heistLine->SetEnabled(false);
    _escapeLine->SetEnabled(false);
    SetMarkersVisible(false);
}

// Hiding takes effect at once, but showing only records the wish for the vault; LateUpdate
// activates it once the map is ready, so it does not appear at an unplaced position.
void RouteVisualizer::SetMarkersVisible(bool visible) {
    if (Engine::GameObject* start = startMarker.Get()) start->SetActive(visible);
    if (Engine::GameObject* end = endMarker.Get()) end->SetActive(visible && !_isLoop);
    _wantVaultVisible = visible && _vaultSpawned;
    if (visible) return;
    if (Engine::GameObject* vault = _vaultTransform.Get()) vault->SetActive(false);
    for (GlowRing& ring : _vaultGlowRings) ring.R->SetEnabled(false);
}

// Enables one line at most, chosen by whether the escape has been revealed.
void RouteVisualizer::CommonStep() {
    _heistLine->SetEnabled(_hasRoute && !_escapeRevealed);
    _escapeLine->SetEnabled(_hasRoute && _escapeRevealed);
    if (_hasRoute) SetMarkersVisible(true);
}

void RouteVisualizer::OnStateChanged(Core::GameState state) {
    switch (state) {
        case Core::GameState::InRun:
            // The session's route is fetched only when none is held. Calling SetWaypoints on each
            // return to InRun would reset a revealed escape to the approach.
            if (!_hasRoute)
                if (Core::GameManager* hub = Core::GameManager::Instance())
                    if (const auto session = hub->CurrentSession(); session && session->RouteWaypoints.size() > 1)
                        SetWaypoints(&session->RouteWaypoints);
            CommonStep();
            break;
        case Core::GameState::VaultEvent:
            CommonStep();
            break;
        case Core::GameState::MainMenu:
            ClearRoute();
            break;
        default:
            // Other states only hide things. The waypoints and the escape flag are kept, so coming
            // back to InRun shows the same line again.
            _heistLine->SetEnabled(false);
            _escapeLine->SetEnabled(false);
            SetMarkersVisible(false);
            break;
    }
}

void RouteVisualizer::OnPhaseChanged(Core::RunPhase phase) {
    if (phase != Core::RunPhase::Escape || !_hasRoute) return;
    _escapeRevealed = true;
    _heistLine->SetEnabled(false);
    _escapeLine->SetEnabled(true);
    // A running burst keeps its rings through the phase change; BurstStep turns them off when it
    // ends.
    if (!_vaultExplosionActive) {
        _vaultGlowActive = false;
        for (GlowRing& ring : _vaultGlowRings) ring.R->SetEnabled(false);
    }
    Engine::Log::Info("[RouteVisualizer] Approach route hidden, escape route revealed.");
}

// Calling it again restarts the burst from zero. The pulse is switched off for good here, until
// SetWaypoints turns it on for a new route.
void RouteVisualizer::TriggerVaultExplosion() {
    if (_vaultGlowRings.empty()) return;
    _vaultExplosionT = 0.0f;
    _vaultGlowActive = false;
    _vaultExplosionActive = true;
    for (GlowRing& ring : _vaultGlowRings) ring.R->SetEnabled(true);
}

// The index check also covers ClearRoute, which empties the waypoints but leaves the vault index
// as it was.
Engine::GameObject* RouteVisualizer::ShownVault() const {
    const bool onRoute = _vaultIndex >= 0 && _vaultIndex < static_cast<int>(_allWaypoints.size());
    return _vaultSpawned && _wantVaultVisible && onRoute ? _vaultTransform.Get() : nullptr;
}

void RouteVisualizer::LateUpdate() {
    if (_hasRoute && IsMapReady(map)) {
        if (Engine::GameObject* vault = ShownVault()) {
            if (!vault->activeSelf()) vault->SetActive(true);
            // Ring size in world units, shared by the pulse and the burst; both wait until it is
            // positive.
            _vaultGlowBaseSize = vaultSizeMeters * map->WorldRelativeScale();
            for (GlowRing& ring : _vaultGlowRings)
                if (_vaultGlowActive && !ring.R->enabled()) ring.R->SetEnabled(true);
        }
    }
    if (_vaultExplosionActive && _vaultGlowBaseSize > 0.0f) BurstStep();
}

// Runs for each draw, so the route follows the map's frame of that moment. Placement comes first,
// then the pulse.
void RouteVisualizer::PlaceForDrawing() {
    if (_hasRoute && IsMapReady(map)) PlaceRoute();
    AnimateGlow();
}

// `s` turns metres into world units, so widths and sizes keep their real extent as the map zooms:
// a 6 m line at scale 0.5 is 3 units wide. `yOffset` is not scaled.
void RouteVisualizer::PlaceRoute() {
    const MapFrame frame = MapFrame::Of(*map);
    const float s = static_cast<float>(frame.scale);
    const float h = yOffset + s * lineHeightLiftMeters;
    const float w = s * lineWidthMeters;
    const int n = static_cast<int>(_allWaypoints.size());

    const auto placeLine = [&](Engine::LineRenderer& line, int from, int to) {
        // Limits the range to existing waypoints, never below zero: from 2 to 4 of five waypoints
        // gives 3 points.
        const int count = std::max(0, std::min(to, n - 1) - from + 1);
        if (line.positionCount() != count) line.SetPositionCount(count);
        for (int i = 0; i < count; ++i) {
            const Core::GpsCoordinate& wp = _allWaypoints[from + i];
            line.SetPosition(i, frame.GpsToWorld(wp.Latitude, wp.Longitude, h));
        }
        line.startWidth = w;
        line.endWidth = w;
    };
    // A disabled line is skipped and keeps old positions until the first draw after it is enabled.
    if (_heistLine->enabled()) placeLine(*_heistLine, 0, _vaultIndex);
    if (_escapeLine->enabled()) placeLine(*_escapeLine, _vaultIndex, n - 1);

    const auto placeDisc = [&](Engine::GameObject* disc, const Core::GpsCoordinate& at) {
        if (disc == nullptr || !disc->activeSelf()) return;
        disc->transform().SetPosition(frame.GpsToWorld(at.Latitude, at.Longitude, h));
        disc->transform().SetLocalScale(glm::vec3(s * markerDiameterMeters));
    };
    placeDisc(startMarker.Get(), _allWaypoints.front());
    placeDisc(endMarker.Get(), _allWaypoints.back());

    Engine::GameObject* vault = ShownVault();
    if (vault == nullptr) return;
    const Core::GpsCoordinate& at = _allWaypoints[_vaultIndex];
    const glm::vec3 p = frame.GpsToWorld(at.Latitude, at.Longitude, yOffset);
    Engine::Transform& t = vault->transform();
    // Dividing by the footprint makes the model's larger side equal the wanted size: 30 m at scale
    // 0.5 with a footprint of 3 gives scale 5, which is 15 units across.
    t.SetLocalScale(glm::vec3(vaultSizeMeters * s / _vaultFootprint));
    t.SetRotation(std::fabs(vaultRotationOffsetY) > 0.001f
                      ? glm::angleAxis(glm::radians(vaultRotationOffsetY), glm::vec3(0.0f, 1.0f, 0.0f))
                      : glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    t.SetPosition(p);
    Engine::Bounds merged;
    // Measured after scale, rotation and position are set, because the box depends on all three.
    // The model is then raised or lowered until its underside rests at `p.y`, wherever its pivot
    // is: a bottom at -1.5 with `p.y` at 0.2 moves it up by 1.7.
    if (MergedBounds(*vault, merged)) {
        const float lift = p.y - merged.min().y;
        if (std::fabs(lift) > 1e-4f) t.SetPosition(p + glm::vec3(0.0f, lift, 0.0f));
    }
    // Half the lines' lift puts the rings between the base height and the route lines. They take
    // the vault's x and z but not its height correction.
    for (GlowRing& ring : _vaultGlowRings) ring.T->SetPosition({p.x, yOffset + lineHeightLiftMeters * s * 0.5f, p.z});
}

// The glow's pulse (the burst's scale and colour are its own step's, in LateUpdate).
void RouteVisualizer::AnimateGlow() {
    if (_vaultExplosionActive) return;
    if (_vaultGlowRings.empty() || !_wantVaultVisible || !_vaultGlowActive || _vaultGlowBaseSize <= 0.0f) return;
    const float now = Engine::Time::time();
    for (GlowRing& ring : _vaultGlowRings) {
        // As the phase runs from 0 to 1 the ring grows and fades: with scales 1 to 2, a phase of
        // 0.25 gives 1.25 times the base size and 75% of the glow's alpha.
        const float p = PulsePhase(ring.Phase, now, vaultGlowPeriod);
        ring.T->SetLocalScale(
            glm::vec3((vaultGlowStartScale + p * (vaultGlowMaxScale - vaultGlowStartScale)) * _vaultGlowBaseSize));
        Engine::Color c = ring.Mat->GetColor("_BaseColor");
        c.a = vaultGlowAlpha * (1.0f - p);
        SetMaterialColor(*ring.Mat, c);
    }
}

void RouteVisualizer::BurstStep() {
    _vaultExplosionT += Engine::Time::deltaTime();
    const float u = std::clamp(_vaultExplosionT / vaultExplosionDuration, 0.0f, 1.0f);
    const int n = static_cast<int>(_vaultGlowRings.size());
    for (int j = 0; j < n; ++j) {
        GlowRing& ring = _vaultGlowRings[j];
        // Each ring starts slightly after the one before: with three rings the third lags by 0.1
        // of the duration. `n` is at least 1 because the burst does not start without rings.
        const float v = std::clamp(u - 0.15f * static_cast<float>(j) / static_cast<float>(n), 0.0f, 1.0f);
        // Eases out, fast at first and slowing towards the end: halfway through, `e` is already
        // 0.75.
        const float e = 1.0f - (1.0f - v) * (1.0f - v);
        ring.T->SetLocalScale(
            glm::vec3((vaultGlowStartScale + e * (vaultExplosionMaxScale - vaultGlowStartScale)) * _vaultGlowBaseSize));
        Engine::Color c = ring.Mat->GetColor("_BaseColor");
        c.a = (1.0f - e) * vaultExplosionAlpha;
        SetMaterialColor(*ring.Mat, c);
        ring.R->SetEnabled(c.a > 0.005f);
    }
    // The delayed rings have not quite finished at this point (the third of three is at `v` 0.9,
    // `e` 0.99), so all are switched off explicitly.
    if (u >= 1.0f) {
        _vaultExplosionActive = false;
        for (GlowRing& ring : _vaultGlowRings) ring.R->SetEnabled(false);
    }
}

}  // namespace Orvanta::Map
