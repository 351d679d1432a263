#pragma once
// CleanEngine: a benchmark starts from the engine's start state and leaves it there, so that it
// measures the same alone or after any other (a failed benchmark leaves no scene, hook or
// service behind for the next one). The application's settings (where the assets are) stay.
//
// `MissingAssets` names what a benchmark that plays the game cannot do without: the reason it
// reports instead of a misleading one further on (`AssetsFound` skips it with that reason).

#include <string>

#include "Engine/Core/ResetForTests.h"

namespace benchmark {
class State;
}  // namespace benchmark

namespace OrvantaBench {

class CleanEngine {
public:
    CleanEngine() { Engine::ResetForTests(); }
    ~CleanEngine() { Engine::ResetForTests(); }
    CleanEngine(const CleanEngine&) = delete;
    CleanEngine& operator=(const CleanEngine&) = delete;
};

// A benchmark's fixed number of iterations, or `brief` when ORVANTA_BENCH_BRIEF is set (the smoke run
// of every benchmark, which checks that each measures what its name says, not how fast).
int Iterations(int full, int brief = 2);
double MinTime(double full);  // 0.01 s when brief

// Empty when the game's assets are found; else which one is missing and where it was looked for.
std::string MissingAssets();
// False, with `state` skipped for the reason MissingAssets gives, when the game's assets are not found.
bool AssetsFound(benchmark::State& state);

}  // namespace OrvantaBench
