#include "App/Desktop/DesktopRunner.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <system_error>
#include <utility>
#include <vector>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/IO/Paths.h"
#include "Engine/Input/Input.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/ScreenCapture.h"
#include "Engine/Text/Format.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasScaler.h"
#include "Engine/UI/Text.h"

namespace Orvanta::App {

namespace {

// Above the run screens, below nothing that matters: the hint never takes a press.
constexpr int HintSortingOrder = 90;

bool InRun(Core::GameState state) {
    return state == Core::GameState::InRun || state == Core::GameState::VaultEvent || state == Core::GameState::Paused;
}

}  // namespace

void DesktopRunner::Start() {
    _pace = easyPace;
    if (runnerLocation) {
        // Standing until a route exists: the runner's start is the player's position.
        runnerLocation->SetSpeedCallback([this] { return _onRoute ? Speed() : 0.0f; });
        BuildHint();
    }
}

void DesktopRunner::OnDestroy() {
    if (runnerLocation) runnerLocation->SetSpeedCallback(nullptr);
    _routeGenerated.Reset();
    _stateChanged.Reset();
    if (_hintCanvas) Engine::Destroy(_hintCanvas.Get());
}

void DesktopRunner::Update() {
    using Engine::Input;
    using Engine::KeyCode;
    if (Core::GameManager* hub = Core::GameManager::Instance(); hub && hub != _hub.Get()) {
        // A new hub: the Game scene was loaded (again).
        _hub = hub;
        _routeGenerated = hub->OnRouteGenerated.Subscribe(this, &DesktopRunner::OnRouteGenerated);
        _stateChanged = hub->OnStateChanged.Subscribe(this, &DesktopRunner::OnStateChanged);
        OnStateChanged(hub->CurrentState());
    }
    if (Input::GetKeyDown(KeyCode::F12)) {
        Engine::Graphics::RequestFrame();
        StartRoutine(SaveScreenshotAtEndOfFrame());
    }
    if (!runnerLocation) return;
    if (Input::GetKeyDown(KeyCode::UpArrow) || Input::GetKeyDown(KeyCode::W)) _pace += PaceStep;
    if (Input::GetKeyDown(KeyCode::DownArrow) || Input::GetKeyDown(KeyCode::S)) _pace -= PaceStep;
    _pace = std::clamp(_pace, 0.0f, MaxPace);
    _held = Input::GetKey(KeyCode::Space);
    if (_hint) {
        // Rebuilt only when it reads differently, so a steady pace costs no text layout.
        std::string text = HintText();
        if (text != _shownHint) {
            _hint->SetText(text);
            _shownHint = std::move(text);
        }
    }
}

std::string DesktopRunner::HintText() const {
    const std::string pace = Engine::FormatInvariant("{0:F2} m/s", _pace);
    return (_held ? "Standing · pace " : "Pace ") + pace + "   W/S or ↑/↓ pace · hold Space to stand";
}

void DesktopRunner::OnRouteGenerated() {
    const Core::GameManager* hub = _hub.Get();
    if (!runnerLocation || !hub || !hub->CurrentSession()) return;
    std::vector<Engine::GeoPoint> path;
    path.reserve(hub->CurrentSession()->RouteWaypoints.size());
    for (const auto& p : hub->CurrentSession()->RouteWaypoints) path.push_back({p.Latitude, p.Longitude});
    if (path.empty()) return;
    runnerLocation->SetPath(std::move(path));
    _onRoute = true;
    _pace = easyPace;
}

void DesktopRunner::OnStateChanged(Core::GameState state) {
    if (_hintCanvas) _hintCanvas->SetActive(InRun(state));
}

void DesktopRunner::BuildHint() {
    Engine::GameObject& canvasObject =
        Engine::GameObject::Create("DesktopRunnerHint", nullptr, Engine::TransformKind::Rect);
    Engine::DontDestroyOnLoad(canvasObject);
    canvasObject.AddComponent<Engine::Canvas>().SetSortingOrder(HintSortingOrder);
    canvasObject.AddComponent<Engine::CanvasScaler>();
    Engine::GameObject& label = Engine::GameObject::Create("Hint", &canvasObject, Engine::TransformKind::Rect);
    Engine::RectTransform& rect = *label.rectTransform();
    // Bottom centre, between the HUD's round pause and map buttons in the lower corners.
    rect.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    rect.SetPivot({0.5f, 0.0f});
    rect.SetSizeDelta({680.0f, 40.0f});
    rect.SetAnchoredPosition({0.0f, 24.0f});
    auto& text = label.AddComponent<Engine::Text>();
    text.SetFontSize(22.0f);
    text.SetColor({1.0f, 1.0f, 1.0f, 0.5f});
    text.SetAlignment(Engine::TextAnchor::LowerCenter);
    text.SetRaycastTarget(false);
    _hint = &text;
    _hintCanvas = &canvasObject;
    canvasObject.SetActive(false);
}

std::filesystem::path DesktopRunner::NextScreenshotPath(const std::filesystem::path& dataFolder) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &local);
    const std::filesystem::path folder = dataFolder / "screenshots";
    std::filesystem::path path = folder / ("orvanta-" + std::string(stamp) + ".png");
    for (int n = 2; std::filesystem::exists(path); ++n)
        path = folder / ("orvanta-" + std::string(stamp) + "-" + std::to_string(n) + ".png");
    return path;
}

Engine::Routine DesktopRunner::SaveScreenshotAtEndOfFrame() {
    co_await Engine::WaitForEndOfFrame{};
    const std::filesystem::path path = NextScreenshotPath(Engine::Paths::persistentDataPath());
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) {
        Engine::Log::Error("[Orvanta] No screenshot: the folder " + path.parent_path().string() + " cannot be made (" +
                           error.message() + ")");
        co_return;
    }
    if (Engine::ScreenCapture::CaptureScreenshot(path.string()))
        Engine::Log::Info("[Orvanta] Screenshot saved: " + path.string());
}

}  // namespace Orvanta::App
