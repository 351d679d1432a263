#pragma once
// EngineSettings: what the engine needs to know of this application — the name of its data
// folder, the User-Agent of its web requests, where the build put the assets it makes (the sound
// effects) and, for development builds, where the shipped assets lie when none are found beside
// the executable. Applied before the engine is first used.

namespace Orvanta::App {

void ApplyEngineSettings();

}  // namespace Orvanta::App
