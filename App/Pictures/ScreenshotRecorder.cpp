#include "App/Pictures/ScreenshotRecorder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/IO/FileIO.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/ScreenCapture.h"
#include "Engine/Render/Texture2D.h"
#include "Engine/Text/Format.h"
#include "Scripts/UI/HeatMeterController.h"

namespace Orvanta::App {

namespace {

// Into the vault sequence: the border's blinks over, the gold counted, the stamp still held.
constexpr float VaultCrackedSeconds = 1.75f;
// How long the heat meter stays in its warning zone before it is pictured.
constexpr float HeatWarningHeldSeconds = 0.5f;
// The result screen's intro has settled after 1.2 s.
constexpr float ResultsSettledSeconds = 1.25f;

}  // namespace

float ChangedShare(const Engine::Texture2D& a, const Engine::Texture2D& b, int levels) {
    if (a.width() != b.width() || a.height() != b.height()) return 1.0f;
    const auto& pa = a.GetPixels32();
    const auto& pb = b.GetPixels32();
    if (pa.empty() || pa.size() != pb.size()) return pa.size() == pb.size() ? 0.0f : 1.0f;
    size_t changed = 0;
    for (size_t i = 0; i < pa.size(); ++i) {
        const int d = std::max({std::abs(pa[i].r - pb[i].r), std::abs(pa[i].g - pb[i].g), std::abs(pa[i].b - pb[i].b),
                                std::abs(pa[i].a - pb[i].a)});
        changed += d > levels;
    }
    return static_cast<float>(changed) / static_cast<float>(pa.size());
}

void ScreenshotRecorder::Update() {
    CaptureHeatWarning();
    Core::GameManager* hub = Core::GameManager::Instance();
    if (!hub || hub == _hub.Get()) return;
    // A new hub: after boot, or after the Game scene was loaded again.
    _hub = hub;
    _hubStateChanged = hub->OnStateChanged.Subscribe(this, &ScreenshotRecorder::OnStateChanged);
}

void ScreenshotRecorder::OnDestroy() { _hubStateChanged.Reset(); }

void ScreenshotRecorder::OnStateChanged(Core::GameState state) {
    if (state == Core::GameState::VaultEvent) {
        _heatWarningTaken = false;
        _inWarningSeconds = 0.0f;
        StartRoutine(CaptureAfter("vault-cracked", VaultCrackedSeconds));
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
    // Once the meter has stayed in the warning zone a moment: just across a zone's edge it may
    // still shake or flick back.
    const float gap = meter->SmoothedDistance();
    if (gap > meter->greenThreshold || gap <= meter->orangeThreshold || meter->IsShaking()) {
        _inWarningSeconds = 0.0f;
        return;
    }
    _inWarningSeconds += Engine::Time::deltaTime();
    if (_inWarningSeconds < HeatWarningHeldSeconds) return;
    _heatWarningTaken = true;
    Capture("heat-warning");
}

Engine::WaitUntil ScreenshotRecorder::Capture(const std::string& moment, float settledShare) {
    char number[16];
    std::snprintf(number, sizeof(number), "%02d-", ++_taken);
    ++_taking;
    Engine::Graphics::RequestFrame();
    StartRoutine(CaptureAtEndOfFrame(number + moment + ".png", settledShare));
    const Engine::Ref<ScreenshotRecorder> self = this;
    return Engine::WaitUntil([self] { return !self || !self->IsTaking(); });
}

Engine::Routine ScreenshotRecorder::CaptureAtEndOfFrame(std::string fileName, float settledShare) {
    co_await Engine::WaitForEndOfFrame{};
    const std::string path = (folder / fileName).string();
    const std::shared_ptr<Engine::Texture2D> picture = Engine::ScreenCapture::CaptureScreenshotAsTexture();
    const std::vector<uint8_t> png = picture->EncodeToPNG();
    if (auto saved = Engine::FileIO::WriteAllBytes(
            path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
        saved) {
        ++_written;
        Engine::Log::Info("[Screenshots] Wrote " + path);
    } else {
        Engine::Log::Error("[Screenshots] Could not write " + path + ": " + saved.Error());
    }
    // The next frame, drawn only to be compared.
    Engine::Graphics::RequestFrame();
    co_await Engine::WaitForEndOfFrame{};
    const std::shared_ptr<Engine::Texture2D> next = Engine::ScreenCapture::CaptureScreenshotAsTexture();
    const float changed = ChangedShare(*picture, *next, SettledLevels);
    if (changed > settledShare) {
        ++_unsettled;
        Engine::Log::Warning(Engine::FormatInvariant(
            "[Screenshots] {0} had not settled: {1:P1} of it changed in the next frame.", fileName, changed));
    }
    --_taking;
}

}  // namespace Orvanta::App
