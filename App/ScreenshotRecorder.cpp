/*
 * Watches for the current game manager and takes a numbered picture when one appears and at each
 * state change it reports.
 */
#include "App/ScreenshotRecorder.h"

#include <cstdio>

#include "Engine/Core/Log.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/ScreenCapture.h"

namespace Orvanta::App {

void ScreenshotRecorder::Update() {
    Core::GameManager* hub = Core::GameManager::Instance();
    // Stops here in nearly every frame; going on with a known hub would take a "boot" picture per
    // frame.
    if (!hub || hub == _hub.Get()) return;
    // A new hub: after boot, or after the Game scene was loaded again.
    _hub = hub;
    _hubStateChanged = hub->OnStateChanged.Subscribe(this, &ScreenshotRecorder::OnStateChanged);
    Capture("boot");
}

void ScreenshotRecorder::OnDestroy() { _hubStateChanged.Reset(); }

void ScreenshotRecorder::OnStateChanged(Core::GameState state) { Capture(Core::ToString(state)); }

void ScreenshotRecorder::Capture(const std::string& moment) {
    char number[16];
    // Numbered on request, from 01, so a failed capture leaves a gap in the files.
    std::snprintf(number, sizeof(number), "%02d-", ++_taken);
    Engine::Graphics::RequestFrame();
    StartRoutine(CaptureAtEndOfFrame(number + moment + ".png"));
}

// The name is taken by value because the routine outlives the caller's temporary string; a
// reference would dangle after the wait.
Engine::Routine ScreenshotRecorder::CaptureAtEndOfFrame(std::string fileName) {
    co_await Engine::WaitForEndOfFrame{};
    const std::string path = (folder / fileName).string();
    if (Engine::ScreenCapture::CaptureScreenshot(path)) {
        ++_written;
        Engine::Log::Info("[Screenshots] Wrote " + path);
    }
}

}  // namespace Orvanta::App
