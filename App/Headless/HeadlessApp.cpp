#include "App/Headless/HeadlessApp.h"

#include <chrono>
#include <ostream>
#include <system_error>
#include <thread>

#include "App/EngineSettings.h"
#include "App/GameStart.h"
#include "App/Headless/HeadlessDriver.h"
#include "App/Headless/ProgressLine.h"
#include "App/Pictures/RunPictures.h"
#include "App/Pictures/TourIndex.h"
#include "App/Pictures/UiSample.h"
#include "App/Scenes/MapScene.h"
#include "App/Scenes/Scenes.h"
#include "App/StartChecks.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Time.h"
#include "Engine/Device/LocationService.h"
#include "Engine/Device/SimulatedRunnerLocation.h"
#include "Engine/IO/FileIO.h"
#include "Engine/IO/FolderLock.h"
#include "Engine/IO/Json.h"
#include "Engine/IO/Paths.h"
#include "Engine/Platform/GpuContext.h"
#include "Engine/Platform/Screen.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Services/RemoteConfigClient.h"
#include "Engine/Text/Format.h"
#include "Engine/Web/WebClient.h"
#include "Scripts/Core/MissionTierDatabase.h"
#include "Scripts/Core/PlayerProfileService.h"
#include "Scripts/Debug/RunDebugMonitor.h"
#include "Scripts/Feedback/QueuedFeedbackRetry.h"
#include "Scripts/Location/GpsLocationService.h"
#include "Scripts/Location/MapMatchingService.h"
#include "Scripts/Map/MinimapOverlayController.h"
#include "Scripts/Routing/RouteService.h"

namespace Orvanta::App {

namespace {

constexpr double MonitorIntervalSeconds = 10.0;
// How long a finished run still waits for the retry of queued feedback reports to end: each
// report takes at most two calls of 15 s.
constexpr auto FeedbackRetryGrace = std::chrono::seconds(60);

std::string Summary(const RunReport& r) {
    return Engine::FormatInvariant(
               "Run {0} {1}: {2} — {3:F0} m of a {4:F0} m loop in {5:F0} s, gold {6}, catches {7}, peak heat {8:P0}, "
               "wallet {9}",
               r.tier, r.mode, r.result, r.distance_m, r.route_length_m, r.elapsed_s, r.gold_earned, r.catches,
               r.peak_heat, r.wallet_gold) +
           (r.saved ? "" : " (NOT SAVED: wallet.json could not be written)");
}

}  // namespace

HeadlessResult RunHeadless(const CommandLineOptions& options, const HeadlessStreams& streams) {
    ApplyEngineSettings();
    HeadlessResult result;
    result.seed = options.seed ? *options.seed
                               : static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    Engine::Log::Info(Engine::FormatInvariant("[Orvanta] Seed {0}", result.seed));

    ApplyFolderAndServiceOptions(options);

    Engine::FolderLock dataFolderLock;
    if (auto ready = OpenDataFolder(dataFolderLock); !ready) {
        result.exitCode = ExitRefused;
        result.error = ready.Error();
        return result;
    }
    if (!options.screenshots.empty()) {
        if (auto usable = CheckScreenshotsFolder(options.screenshots); !usable) {
            result.exitCode = ExitRefused;
            result.error = usable.Error();
            return result;
        }
    }
    // Pictures need the headless GPU context; without --screenshots nothing is drawn at all.
    Engine::Screen::SetSize(options.screenWidth, options.screenHeight);
    if (!options.screenshots.empty()) {
        std::string error;
        auto context = Engine::CreateHeadlessGpuContext(error);
        if (!context || !Engine::Graphics::Start(std::move(context), options.screenWidth, options.screenHeight)) {
            result.exitCode = ExitRefused;
            result.error = "--screenshots needs a headless GPU context: " +
                           (error.empty() ? std::string("the renderer did not start") : error);
            return result;
        }
        // A whole run is tens of thousands of frames; only those with a picture are drawn.
        Engine::Graphics::SetRenderMode(Engine::RenderMode::OnRequest);
    }
    if (options.uiSample) {
        if (WriteUiSample(options.screenshots, options.dt)) {
            result.exitCode = 0;
        } else {
            result.exitCode = ExitRefused;
            result.error = "the UI sample could not be written into " + options.screenshots;
        }
        Engine::Graphics::Stop();
        Engine::Screen::Reset();
        return result;
    }

    {
        GameStart game({.seed = result.seed,
                        .start = StartPosition(options),
                        .noiseSigmaMeters = options.noise,
                        .dt = options.dt});
        Engine::HeadlessRunner& runner = game.Runner();
        game.Boot();
        HeadlessDriver& driver = AddHeadlessDriver(game, DriverSettings(options, result.seed));
        if (!options.screenshots.empty()) AddRunPictures(driver.gameObject(), options.screenshots);
        ProgressDisplay progress(streams.progress, streams.progressIsTerminal, streams.progressColumns, options.dt);
        if (progress.IsTerminal()) Engine::Log::SetPrintPrefix(ProgressDisplay::ClearLine);
        driver.onProgress = [&progress](const char* phase, float share, float heat, int gold) {
            // The clock paces a terminal's redraws only: plain lines go by run time.
            const auto now =
                progress.IsTerminal() ? ProgressDisplay::Clock::now() : ProgressDisplay::Clock::time_point{};
            progress.Show(phase, share, heat, gold, Engine::Time::frameCount(), now);
        };
        driver.onRunEnded = [&](const RunReport& report) {
            progress.Clear();
            if (!streams.out) return;
            if (options.json)
                *streams.out << report.ToJson().dump() << std::endl;
            else
                *streams.out << Summary(report) << std::endl;
        };

        // Every run ends by the driver's own limits; this bound only guards against a stuck loop:
        // the longest loop of the tier at its run-time limit, twice, and an hour for the rest.
        const double longestLoop = Core::MissionTierDatabase::GetInfo(options.tier).MaxKm * 1000.0;
        const double maxSeconds =
            120.0 + options.runs * (2.0 * HeadlessDriver::RunTimeLimitSeconds(longestLoop, options.pace) + 3600.0);
        const int64_t maxFrames = static_cast<int64_t>(maxSeconds / options.dt);
        Debugging::RunDebugMonitor* monitor = nullptr;
        if (options.monitor) {
            monitor = &driver.gameObject().AddComponent<Debugging::RunDebugMonitor>();
            monitor->SetEnabled(true);  // off when created, as everywhere
        }
        double nextMonitorLine = MonitorIntervalSeconds;
        auto step = [&] {
            runner.Step();
            if (monitor && streams.monitor && Engine::Time::timeAsDouble() >= nextMonitorLine) {
                nextMonitorLine += MonitorIntervalSeconds;
                progress.Clear();
                *streams.monitor << monitor->ToJson().dump() << std::endl;
            }
            // NOTE: simulated frames run far faster than real time; while a web request is open,
            // give the network real time so that answers arrive before game-time waits run out.
            if (Engine::WebClient::Current().ActiveCount() > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
        for (int64_t frame = 0; frame < maxFrames && !driver.IsFinished(); ++frame) step();
        // Reports being sent again are finished, so that the queue file says what is left.
        const Engine::Ref<Feedback::QueuedFeedbackRetry> retry =
            Engine::FindFirstObjectByType<Feedback::QueuedFeedbackRetry>();
        const auto graceEnd = std::chrono::steady_clock::now() + FeedbackRetryGrace;
        while (retry && !retry->IsFinished() && std::chrono::steady_clock::now() < graceEnd) step();
        // The last moment (the run's end) may wait for the end of a frame that has not come yet.
        if (!options.screenshots.empty()) runner.Step();
        if (options.tour) {
            std::string error;
            if (WriteTourIndex(options.screenshots, error))
                Engine::Log::Info("[Screenshots] Wrote " +
                                  (std::filesystem::path(options.screenshots) / "index.html").string());
            else
                Engine::Log::Error("[Orvanta] The tour's index.html could not be written: " + error);
        }
        result.runs = driver.Reports();
        result.exitCode = driver.IsFinished() ? driver.ExitCode() : ExitRunQuit;
        result.error = driver.Error();
    }
    Engine::Graphics::Stop();
    Engine::Screen::Reset();
    Engine::LocationService::SetCurrent(nullptr);
    Engine::Log::SetPrintPrefix("");
    return result;
}

}  // namespace Orvanta::App
