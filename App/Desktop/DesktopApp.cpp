#include "App/Desktop/DesktopApp.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "App/Desktop/DesktopRunner.h"
#include "App/EngineSettings.h"
#include "App/ExitStatus.h"
#include "App/GameStart.h"
#include "App/Scenes/Scenes.h"
#include "App/StartChecks.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Device/Application.h"
#include "Engine/Device/DesktopAndroidBridge.h"
#include "Engine/Device/GpxReplayLocation.h"
#include "Engine/Device/LocationService.h"
#include "Engine/IO/FileIO.h"
#include "Engine/IO/Paths.h"
#include "Engine/Input/WindowInput.h"
#include "Engine/Platform/GamepadRumble.h"
#include "Engine/Platform/Screen.h"
#include "Engine/Platform/Window.h"
#include "Engine/Render/Graphics.h"

namespace Orvanta::App {

namespace {

// The location the window plays with: the keyboard-steered runner on the route, a GPX track, or
// a fixed position. False, with an error logged, when the GPX file cannot be read.
bool ChooseLocation(const CommandLineOptions& options, GameStart& game) {
    if (options.gpx.empty()) return true;
    auto text = Engine::FileIO::ReadAllText(options.gpx);
    if (!text) {
        Engine::Log::Error("[Orvanta] The GPX track " + options.gpx + " cannot be read: " + text.Error());
        return false;
    }
    game.UseLocation(std::make_unique<Engine::GpxReplayLocation>(text.Value()));
    return true;
}

}  // namespace

int RunDesktop(const CommandLineOptions& options) {
    ApplyEngineSettings();
    ApplyFolderAndServiceOptions(options);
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
        settings.fitToDisplay = false;  // the size asked for, exactly
    }
    std::string error;
    auto window = Engine::Window::Open(settings, error);
    if (!window) {
        Engine::Log::Error("[Orvanta] No window: " + error + " (run with --headless on a machine without a display)");
        return ExitRefused;
    }
    Engine::Window& shown = *window;
    Engine::WindowInput::Attach(shown);  // the mouse and keyboard as touches and keys
    const bool vsync = shown.vsync();
    if (!Engine::Graphics::Start(std::move(window), Engine::Screen::width(), Engine::Screen::height()))
        return ExitRefused;
    // A game controller's rumble stands in for the phone's vibrator: while one is connected the
    // bridge has a vibrator and the haptics run as on a phone.
    // NOTE: the rumble listens to the window, which the renderer owns from Start to Stop: the
    // rumble lives inside that span, and the bridge that calls it goes before it.
    std::optional<Engine::GamepadRumble> rumbleSlot(std::in_place, shown);
    Engine::GamepadRumble& rumble = *rumbleSlot;
    {
        auto bridge = std::make_unique<Engine::DesktopAndroidBridge>();
        bridge->SetRumbleSink(
            {.available = [&rumble] { return rumble.connected(); },
             .play = [&rumble](const std::vector<int64_t>& timings,
                               const std::vector<int>& amplitudes) { rumble.Play(timings, amplitudes); }});
        Engine::AndroidBridge::SetCurrent(std::move(bridge));
    }

    const uint32_t seed = options.seed
                              ? *options.seed
                              : static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    int exitCode = 0;
    {
        // The shared start-up serves the desktop loop too; its fixed step is unused. A fixed
        // position is exact: no receiver error is added to it.
        const bool fixed = options.locationFix.has_value();
        GameStart game({.seed = seed,
                        .start = fixed ? *options.locationFix : StartPosition(options),
                        .noiseSigmaMeters = fixed ? 0.0 : options.noise});
        if (ChooseLocation(options, game)) {
            game.Boot();
            Engine::GameObject& runnerObject = Engine::GameObject::Create("DesktopRunner");
            Engine::DontDestroyOnLoad(runnerObject);
            auto& runner = runnerObject.AddComponent<DesktopRunner>();
            runner.runnerLocation = fixed ? nullptr : game.RunnerLocation();
            runner.easyPace = options.pace;

            using Clock = std::chrono::steady_clock;
            Clock::time_point last = Clock::now();
            bool rumbling = false;
            while (shown.PollEvents()) {
                if (rumble.connected() != rumbling) {
                    rumbling = rumble.connected();
                    Engine::Application::SetEmulateMobile(rumbling);
                }
                rumble.Update();
                const Clock::time_point now = Clock::now();
                // A stall (a debugger, a dragged window) counts as a tenth of a second at most.
                const float dt = std::min(std::chrono::duration<float>(now - last).count(), 0.1f);
                last = now;
                Engine::RunFrame(std::max(dt, 1e-4f), std::max(dt, 1e-4f));
                const int fps = Engine::Time::targetFrameRate();
                if (!vsync) {
                    const auto frame = std::chrono::duration<double>(1.0 / (fps > 0 ? fps : 60));
                    std::this_thread::sleep_until(now + std::chrono::duration_cast<Clock::duration>(frame));
                }
            }
        } else {
            exitCode = ExitRefused;
        }
    }
    Engine::AndroidBridge::SetCurrent(nullptr);  // its sink points at the rumble
    rumbleSlot.reset();                          // before the window goes with the renderer
    Engine::Graphics::Stop();
    Engine::LocationService::SetCurrent(nullptr);
    Engine::Application::SetEmulateMobile(false);
    return exitCode;
}

}  // namespace Orvanta::App
