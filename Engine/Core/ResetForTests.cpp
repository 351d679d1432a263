/*
 * Collects reset callbacks as ResetStep objects are constructed, then runs them by ascending
 * order, equal orders in registration order.
 */
#include "Engine/Core/ResetForTests.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/Scene.h"

namespace Engine {

namespace {

// A function-local static is built on first use, so steps registered from other files' static
// initialisers find it ready.
std::vector<std::pair<ResetOrder, void (*)()>>& Steps() {
    static std::vector<std::pair<ResetOrder, void (*)()>> steps;
    return steps;
}

const ResetStep worldReset(ResetOrder::World, [] {
    ShutdownWorld();
    SceneManager::ClearRegisteredScenes();
});

}  // namespace

ResetStep::ResetStep(ResetOrder order, void (*reset)()) { Steps().emplace_back(order, reset); }

void ResetForTests() {
    auto steps = Steps();
    std::stable_sort(steps.begin(), steps.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [order, reset] : steps) reset();
}

}  // namespace Engine
