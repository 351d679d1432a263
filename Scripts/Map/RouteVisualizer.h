#pragma once
// RouteVisualizer: the run's loop on the map — the approach route to the vault as one glowing
// line, the escape route home as a second line that replaces it once the vault has paid out,
// discs at the start and (for routes that are not loops) the end, and the vault model at the vault
// waypoint with pulsing glow rings around it; `TriggerVaultExplosion` turns the rings into a
// one-shot burst.
//
// The route is loaded from the current run when the run starts, shown only while a run is active
// (InRun, VaultEvent), and forgotten in the main menu. What is shown and the vault's burst are
// decided in LateUpdate; the lines, discs, vault and glow are placed on the map right before a
// frame is drawn, after the camera follow has moved the map. The component's object carries the
// approach line.

#include <functional>
#include <memory>
#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Subscription.h"
#include "Engine/Map/TileMap.h"
#include "Engine/Render/Color.h"
#include "Scripts/Core/GameState.h"
#include "Scripts/Core/GpsCoordinate.h"
#include "Scripts/Core/RunPhase.h"
#include "Scripts/Map/MapPlacement.h"

namespace Engine {
class LineRenderer;
class Material;
class Renderer;
class Transform;
}  // namespace Engine

namespace Orvanta::Map {

// A model asset: makes one copy of the model under `parent` and returns its root (null when the
// asset cannot be made into a scene object).
using ModelAsset = std::function<Engine::GameObject*(Engine::GameObject* parent)>;

class RouteVisualizer : public Engine::Component {
public:
    static constexpr const char* VaultTemplateName = "SafeBox";  // the vault template's fixed name

    using GlowRing = Map::GlowRing;

    Engine::Ref<Engine::TileMap> map;
    Engine::Ref<Engine::GameObject> startMarker;  // built in code when empty
    Engine::Ref<Engine::GameObject> endMarker;    // built in code when empty; hidden for loops
    float markerDiameterMeters = 4.0f;
    float loopThresholdMeters = 80.0f;
    ModelAsset vaultModelAsset;  // without it there is no vault
    float vaultSizeMeters = 4.0f;
    float vaultRotationOffsetY = 0.0f;  // degrees, positive turns the model's forward from north to east
    float lineWidthMeters = 5.0f;
    float yOffset = 0.0f;
    float lineHeightLiftMeters = 0.5f;
    Engine::Color routeColor{2.0f, 1.1f, 0.0f, 1.0f};
    std::shared_ptr<Engine::Material> routeMaterial;
    Engine::Color escapeColor{2.0f, 0.4f, 0.0f, 1.0f};
    std::shared_ptr<Engine::Material> escapeMaterial;
    int vaultGlowRingCount = 2;  // 0 … 4; 0: no glow and no burst
    float vaultGlowPeriod = 2.5f;
    float vaultGlowStartScale = 1.0f;
    float vaultGlowMaxScale = 1.6f;
    float vaultGlowAlpha = 0.35f;
    float vaultGlowInnerFraction = 0.65f;  // read at creation
    float vaultExplosionDuration = 1.4f;
    float vaultExplosionMaxScale = 5.0f;
    float vaultExplosionAlpha = 0.8f;

    void SetWaypoints(const std::vector<Core::GpsCoordinate>* waypoints);
    void ClearRoute();
    void TriggerVaultExplosion();

    // What the map shows, for the scene's checks and tests.
    Engine::LineRenderer* HeistLine() const { return _heistLine; }
    Engine::LineRenderer* EscapeLine() const { return _escapeLine; }
    Engine::GameObject* StartMarker() const { return startMarker.Get(); }
    Engine::GameObject* EndMarker() const { return endMarker.Get(); }
    Engine::GameObject* VaultTransform() const { return _vaultTransform.Get(); }
    float VaultFootprint() const { return _vaultFootprint; }
    const std::vector<GlowRing>& VaultGlowRings() const { return _vaultGlowRings; }
    bool HasRoute() const { return _hasRoute; }
    bool IsLoop() const { return _isLoop; }
    int VaultIndex() const { return _vaultIndex; }
    bool VaultExplosionActive() const { return _vaultExplosionActive; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void ConfigureLine(Engine::LineRenderer& line, const Engine::Color& color,
                       const std::shared_ptr<Engine::Material>& material);
    void PrepareDisc(Engine::Ref<Engine::GameObject>& marker, const char* name);
    void RemoveStrayVaults();
    void PrepareVault();
    void SetMarkersVisible(bool visible);
    void CommonStep();
    void PlaceForDrawing();  // before a frame is drawn
    // The vault while it is shown at its waypoint of the route; null otherwise.
    Engine::GameObject* ShownVault() const;
    void PlaceRoute();
    void AnimateGlow();
    void BurstStep();
    void OnStateChanged(Core::GameState state);
    void OnPhaseChanged(Core::RunPhase phase);
    Engine::GameObject* Container();

    Engine::LineRenderer* _heistLine = nullptr;
    Engine::LineRenderer* _escapeLine = nullptr;
    std::vector<Core::GpsCoordinate> _allWaypoints;
    int _vaultIndex = 0;
    bool _hasRoute = false;
    bool _isLoop = false;
    bool _escapeRevealed = false;
    Engine::Ref<Engine::GameObject> _vaultTransform;  // the holder "VaultMarker"
    float _vaultFootprint = 0.0f;
    bool _wantVaultVisible = false;
    bool _vaultSpawned = false;
    bool _vaultGlowActive = true;
    bool _vaultExplosionActive = false;
    float _vaultExplosionT = 0.0f;
    std::vector<GlowRing> _vaultGlowRings;
    float _vaultGlowBaseSize = 0.0f;
    std::shared_ptr<Engine::Material> _discMaterial;

    Engine::Subscription _stateChanged, _phaseChanged, _beforeDraw;
};

}  // namespace Orvanta::Map
