// orvanta: the game's executable: a desktop window where a display is available (`--window`
// insists on one), else the headless job (`--headless` asks for it).
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "App/CommandLine.h"
#include "App/Desktop/DesktopApp.h"
#include "App/Headless/HeadlessApp.h"
#include "Engine/Audio/AudioOutput.h"
#include "Engine/Core/Log.h"
#include "Engine/Text/Culture.h"

namespace {

int RunHeadlessJob(const Orvanta::App::CommandLineOptions& options) {
    Orvanta::App::HeadlessStreams streams;
    streams.out = &std::cout;
    streams.monitor = &std::cerr;
    if (!options.json) {
        streams.progress = &std::cerr;
        streams.progressIsTerminal = isatty(STDERR_FILENO) != 0;
    }
    const auto result = Orvanta::App::RunHeadless(options, streams);
    if (!result.error.empty()) std::cerr << "orvanta: " << result.error << "\n";
    return result.exitCode;
}

// A display announced by the environment: X11 or Wayland. An offscreen SDL driver alone is no
// display: nobody could see the window or close it.
bool DisplayAnnounced() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto parsed = Orvanta::App::ParseCommandLine(args);
    if (!parsed.ok) {
        std::cerr << "orvanta: " << parsed.error << "\n" << Orvanta::App::CommandLineUsage();
        return Orvanta::App::ExitRefused;
    }
    if (parsed.options.help) {
        std::cout << Orvanta::App::CommandLineUsage();
        return 0;
    }
    // Numbers on screen and in log lines as the device writes them; requests and answers stay
    // invariant whatever this says.
    Engine::Culture::SetCurrent(Engine::Culture::FromEnvironment());
    // Sound through the driver SDL picks from the environment (SDL_AUDIODRIVER=disk writes it to
    // a file); without a device the game runs silent. The last sound plays out before the device
    // closes.
    Engine::AudioOutput::SetCurrent(Engine::AudioOutput::OpenDevice());
    bool headless = parsed.options.headless;
    const bool windowOnly = !parsed.options.gpx.empty() || parsed.options.locationFix;
    if (!headless && !parsed.options.window && !DisplayAnnounced() && windowOnly) {
        std::cerr << "orvanta: no display here, and --gpx and --location-fix play only in a window\n";
        return Orvanta::App::ExitRefused;
    }
    if (!headless && !parsed.options.window && !DisplayAnnounced()) {
        std::cerr << "orvanta: no display here, so the headless run plays instead (--window insists on a window)\n";
        headless = true;
    }
    const int exitCode = headless ? RunHeadlessJob(parsed.options) : Orvanta::App::RunDesktop(parsed.options);
    Engine::AudioOutput::Current().WaitUntilSilent(2.0);
    Engine::AudioOutput::SetCurrent(nullptr);
    return exitCode;
}
