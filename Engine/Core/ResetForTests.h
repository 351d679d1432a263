#pragma once
// ResetForTests: returns the whole engine to its start state, for test fixtures.
//
// Destroys every scene, object and routine, forgets the registered scenes and resets the clocks;
// then every other part of the engine that a program linked goes back to how it starts: the
// folders and settings files, the loaded resources, the culture, the web client, the location
// service, the Android bridge, permissions, application flags, crash reporting and remote
// configuration (their backends are made again on next use). The application's own settings
// (data folder name, user agent, assets fallback) stay, as do log hooks a test holds.
//
// Each part registers its own step (`ResetStep`) next to its state, in the folder that owns it,
// so the steps of folders a program does not link never run. Steps run in layer order from the
// last folder down, after the world is gone: nothing is reset under a component still using it.

namespace Engine {

void ResetForTests();

// The order of a reset step: lower runs first.
enum class ResetOrder {
    World = 0,  // scenes, objects, routines: first, while every service they use still works
    Map = 10,
    Audio = 20,
    UI = 30,
    Input = 40,
    Render = 50,
    Platform = 60,
    Services = 70,
    Device = 80,
    Web = 90,
    IO = 100,
    Text = 110,
    Core = 120,
};

// Registers a step at static initialisation: `const Engine::ResetStep reset(ResetOrder::IO, [] {...});`
class ResetStep {
public:
    ResetStep(ResetOrder order, void (*reset)());
};

}  // namespace Engine
