/*
 * Runs the game in a window until the window closes, and returns the process's exit status. Engine
 * settings and folders come first, then the data folder's checks and lock, the window, its input
 * and the renderer; a failure at one of these steps returns ExitRefused before a game exists.
 * After Boot, the loop polls the window, measures the real time since the last frame and steps the
 * engine by it. The game lives in an inner block, so it is destroyed before the renderer stops and
 * the location service is reset.
 */
#include "App/DesktopApp.h"

#include <chrono>
#include <thread>

#include "App/EngineSettings.h"
#include "App/HeadlessApp.h"
#include "App/HeadlessGame.h"
#include "App/Scenes.h"
#include "App/StartChecks.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Device/LocationService.h"
#include "Engine/IO/Paths.h"
#include "Engine/Input/WindowInput.h"
#include "Engine/Platform/Screen.h"
#include "Engine/Platform/Window.h"
#include "Engine/Render/Graphics.h"

namespace Orvanta::App {

int RunDesktop(const CommandLineOptions& options) {
    ApplyEngineSettings();
    if (!options.dataDir.empty()) Engine::Paths::SetPersistentDataPath(options.dataDir);
    if (!options.assetsDir.empty()) Engine::Paths::SetAssetsPath(options.assetsDir);
    // The same checks as the headless job, and the same one process per data folder.
    Engine::FolderLock dataFolderLock;
    if (auto ready = OpenDataFolder(dataFolderLock); !ready) {
        Engine::Log::Error("[Orvanta] " + ready.Error());
        return ExitRefused;
    }
    Engine::WindowSettings settings;
    settings.title = "Orvanta";
    if (options.screenSet) {
        settings.width = options.screenWidth;
        settings.height = options.screenHeight;
    }
    std::string error;
    auto window = Engine::Window::Open(settings, error);
    if (!window) {
        Engine::Log::Error("[Orvanta] No window: " + error + " (run with --headless on a machine without a display)");
        return ExitRefused;
    }
    // Taken before the window is moved into Graphics::Start: `window` is null afterwards, while
    // the loop still has to poll it.
    Engine::Window& shown = *window;
    Engine::WindowInput::Attach(shown);  // the mouse and keyboard as touches and keys
    const bool vsync = shown.vsync();
    if (!Engine::Graphics::Start(std::move(window), Engine::Screen::width(), Engine::Screen::height()))
        return ExitRefused;

    const uint32_t seed = options.seed
                              ? *options.seed
                              : static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    {
        // The headless start-up serves the desktop loop too; its fixed step is unused.
        HeadlessGame game({.seed = seed, .start = FallbackStartPosition(), .noiseSigmaMeters = options.noise});
        game.Boot();
        using Clock = std::chrono::steady_clock;
        Clock::time_point last = Clock::now();
        while (shown.PollEvents()) {
            const Clock::time_point now = Clock::now();
            // A stall (a debugger, a dragged window) counts as a tenth of a second at most.
            const float dt = std::min(std::chrono::duration<float>(now - last).count(), 0.1f);
            last = now;
            // The floor keeps the step above zero: 0 s elapsed gives 0.0001 s, and a stall of 3 s
            // gives 0.1 s.
            Engine::RunFrame(std::max(dt, 1e-4f), std::max(dt, 1e-4f));
            const int fps = Engine::Time::targetFrameRate();
            if (!vsync) {
                // The wait counts from the frame's start, so the frame's own work is part of it:
                // at 60 frames a second, 5 ms of work leaves about 11.7 ms to sleep.
                const auto frame = std::chrono::duration<double>(1.0 / (fps > 0 ? fps : 60));
                std::this_thread::sleep_until(now + std::chrono::duration_cast<Clock::duration>(frame));
            }
        }
    }
    Engine::Graphics::Stop();
    Engine::LocationService::SetCurrent(nullptr);
    return 0;
}

}  // namespace Orvanta::App
