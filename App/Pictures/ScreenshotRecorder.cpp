#include "App/Pictures/ScreenshotRecorder.h"

#include <cstdio>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/ScreenCapture.h"
#include "Scripts/UI/HeatMeterController.h"

namespace Orvanta::App {

namespace {

// Into the vault sequence: the third blink at its peak, the stamp held, the gold half counted.
constexpr float VaultGoldCountSeconds = 0.72f;
// The result screen's intro has settled after 1.2 s.
constexpr float ResultsSettledSeconds = 1.25f;

}  // namespace

void ScreenshotRecorder::Update() {
    CaptureHeatWarning();
    Core::GameManager* hub = Core::GameManager::Instance();
    if (!hub || hub == _hub.Get()) return;
    // A new hub: after boot, or after the Game scene was loaded again.
    _hub = hub;
    _hubStateChanged = hub->OnStateChanged.Subscribe(this, &ScreenshotRecorder::OnStateChanged);
    Capture("boot");
}

void ScreenshotRecorder::OnDestroy() { _hubStateChanged.Reset(); }

void ScreenshotRecorder::OnStateChanged(Core::GameState state) {
    Capture(Core::ToString(state));
    if (state == Core::GameState::VaultEvent) {
        _heatWarningTaken = false;
        StartRoutine(CaptureAfter("vault-gold-count", VaultGoldCountSeconds));
    }
    if (state == Core::GameState::RunFinished) StartRoutine(CaptureAfter("results", ResultsSettledSeconds));
}

Engine::Routine ScreenshotRecorder::CaptureAfter(std::string moment, float realSeconds) {
    co_await Engine::WaitForSecondsRealtime(realSeconds);
    Capture(moment);
}

void ScreenshotRecorder::CaptureHeatWarning() {
    if (_heatWarningTaken) return;
    const Core::GameManager* hub = Core::GameManager::Instance();
    if (!hub || hub->CurrentState() != Core::GameState::InRun) return;
    // NOTE: found once per run (the meter is built with the scene, hidden until the escape), not
    // searched for every frame.
    if (!_heatMeter)
        _heatMeter = Engine::FindFirstObjectByType<UI::HeatMeterController>(Engine::FindObjectsInactive::Include);
    const UI::HeatMeterController* meter = _heatMeter.Get();
    if (!meter || !meter->isActiveAndEnabled() || meter->IsCountdownActive()) return;
    const float gap = meter->SmoothedDistance();
    if (gap > meter->greenThreshold || gap <= meter->orangeThreshold) return;
    _heatWarningTaken = true;
    Capture("heat-warning");
}

void ScreenshotRecorder::Capture(const std::string& moment) {
    char number[16];
    std::snprintf(number, sizeof(number), "%02d-", ++_taken);
    Engine::Graphics::RequestFrame();
    StartRoutine(CaptureAtEndOfFrame(number + moment + ".png"));
}

Engine::Routine ScreenshotRecorder::CaptureAtEndOfFrame(std::string fileName) {
    co_await Engine::WaitForEndOfFrame{};
    const std::string path = (folder / fileName).string();
    if (Engine::ScreenCapture::CaptureScreenshot(path)) {
        ++_written;
        Engine::Log::Info("[Screenshots] Wrote " + path);
    }
}

}  // namespace Orvanta::App
