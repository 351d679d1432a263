#include "App/Desktop/DesktopRunner.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <system_error>
#include <utility>
#include <vector>

#include "App/GameStart.h"
#include "App/Scenes/ScreenKit.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/IO/Paths.h"
#include "Engine/Input/Input.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/ScreenCapture.h"
#include "Engine/Text/Format.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"

namespace Orvanta::App {

namespace {

// The hint's pill: above the HUD's round buttons (120 units, 48 in from the bottom corners), as
// wide as its one line and never wider than the screen's safe width.
constexpr float HintBottom = 48.0f + 120.0f + 24.0f;
constexpr float HintHeight = 72.0f;
constexpr float HintPadding = 32.0f;
constexpr float HintFontSize = 36.0f;

// The run plays: the runner runs and the hint stands over the run screens. While paused the
// run's clock stands still, and the pause dialog's dim covers the run: a hint left bright above
// it would read as part of the dialog.
bool RunPlaying(Core::GameState state) {
    return state == Core::GameState::InRun || state == Core::GameState::VaultEvent;
}

}  // namespace

void DesktopRunner::Start() {
    _pace = easyPace;
    if (runnerLocation) {
        // Running only while a run is on: before it the runner's start is the player's position,
        // after it the player has stopped, and while paused the run's clock stands still, so a
        // runner running on would add distance that no time was spent on.
        runnerLocation->SetSpeedCallback([this] {
            const Core::GameManager* hub = _hub.Get();
            return _onRoute && hub && RunPlaying(hub->CurrentState()) ? Speed() : 0.0f;
        });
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
            FitHintPill();
        }
    }
}

std::string DesktopRunner::HintText() const {
    const std::string pace = Engine::FormatInvariant("{0:F2} m/s", _pace);
    return (_held ? "Standing · " : "Pace ") + pace + " · W/S or ↑/↓ · Space: stand";
}

const Engine::Text* DesktopRunner::Hint() const { return _hint.Get(); }

void DesktopRunner::OnRouteGenerated() {
    const Core::GameManager* hub = _hub.Get();
    if (!runnerLocation || !hub || !hub->CurrentSession()) return;
    std::vector<Engine::GeoPoint> path = RunnerPath(hub->CurrentSession()->RouteWaypoints);
    if (path.empty()) return;
    runnerLocation->SetPath(std::move(path));
    _onRoute = true;
    _pace = easyPace;
}

void DesktopRunner::OnStateChanged(Core::GameState state) {
    if (_hintCanvas) _hintCanvas->SetActive(RunPlaying(state));
}

void DesktopRunner::BuildHint() {
    using namespace ScreenKit;
    Engine::GameObject& canvasObject = CreateCanvas("DesktopRunnerHint", CanvasLayer::Hint);
    Engine::DontDestroyOnLoad(canvasObject);
    Engine::GameObject& pill = Rect(canvasObject, "HintPill", {0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.0f},
                                    {0.0f, HintBottom}, {HintMaxWidth, HintHeight});
    Sliced(pill, "UI/Panel", PanelColor).SetRaycastTarget(false);
    auto& text = Label(Fill(pill, "Hint"), "", HintFontSize, Engine::FontWeight::SemiBold, TextColor,
                       Engine::TextAnchor::MiddleCenter);
    text.SetEnableWordWrapping(false);  // one line, whatever it says
    _hint = &text;
    _hintPill = &pill;
    _hintCanvas = &canvasObject;
    canvasObject.SetActive(false);
}

void DesktopRunner::FitHintPill() {
    if (!_hint || !_hintPill) return;
    const float width = std::min(_hint->preferredWidth() + 2 * HintPadding, HintMaxWidth);
    _hintPill->rectTransform()->SetSizeDelta({width, HintHeight});
}

Engine::Result<std::filesystem::path> DesktopRunner::NextScreenshotPath(const std::filesystem::path& dataFolder) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &local);
    const std::filesystem::path folder = dataFolder / "screenshots";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!error && !std::filesystem::is_directory(folder, error) && !error)
        error = std::make_error_code(std::errc::not_a_directory);
    std::filesystem::path path = folder / ("orvanta-" + std::string(stamp) + ".png");
    for (int n = 2; !error && std::filesystem::exists(path, error); ++n)
        path = folder / ("orvanta-" + std::string(stamp) + "-" + std::to_string(n) + ".png");
    if (error)
        return Engine::Result<std::filesystem::path>::Failure("the folder " + folder.string() + " cannot be used (" +
                                                              error.message() + ")");
    return Engine::Result<std::filesystem::path>::Success(std::move(path));
}

Engine::Routine DesktopRunner::SaveScreenshotAtEndOfFrame() {
    co_await Engine::WaitForEndOfFrame{};
    const Engine::Result<std::filesystem::path> path = NextScreenshotPath(Engine::Paths::persistentDataPath());
    if (!path) {
        Engine::Log::Error("[Orvanta] No screenshot: " + path.Error());
        co_return;
    }
    if (Engine::ScreenCapture::CaptureScreenshot(path.Value().string()))
        Engine::Log::Info("[Orvanta] Screenshot saved: " + path.Value().string());
}

}  // namespace Orvanta::App
