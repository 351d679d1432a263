#include "Bench/CleanEngine.h"

#include <cstdlib>
#include <cstring>

#include "Engine/IO/Paths.h"
#include "Engine/IO/Resources.h"

namespace OrvantaBench {

namespace {
bool Brief() {
    const char* brief = std::getenv("ORVANTA_BENCH_BRIEF");
    return brief && *brief && std::strcmp(brief, "0") != 0;
}
}  // namespace

int Iterations(int full, int brief) { return Brief() ? brief : full; }
double MinTime(double full) { return Brief() ? 0.01 : full; }

std::string MissingAssets() {
    // The demo run's loop and the scene's models: without them no run reaches its escape.
    for (const char* name : {"DemoRouteDefinition", "Demo/DemoRoute"}) {
        const char* extension = std::string(name) == "DemoRouteDefinition" ? ".json" : ".gpx";
        if (!Engine::Resources::FindFile(name, extension))
            return "the game's assets are not found: no Resources/" + std::string(name) + extension + " under " +
                   Engine::Paths::assetsPath().string();
    }
    return {};
}

}  // namespace OrvantaBench
