// Cost of one frame of the loop: 1,000 objects, each with one component whose Update is empty.
// Reported as time per frame and, through items per second, per component update.
#include <benchmark/benchmark.h>

#include "Bench/CleanEngine.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/HeadlessRunner.h"

namespace {

struct EmptyUpdate : Engine::Component {
    void Update() override { benchmark::ClobberMemory(); }
};

void BM_FrameWithThousandEmptyUpdates(benchmark::State& state) {
    const OrvantaBench::CleanEngine clean;
    const int objects = static_cast<int>(state.range(0));
    Engine::HeadlessRunner runner(1.0f / 64.0f);
    for (int i = 0; i < objects; ++i) Engine::GameObject::Create("object").AddComponent<EmptyUpdate>();
    runner.Step();  // runs every Start, so the loop below measures the steady state
    for (auto _ : state) runner.Step();
    state.SetItemsProcessed(state.iterations() * objects);
    state.counters["ns_per_update"] = benchmark::Counter(static_cast<double>(state.iterations()) * objects,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithThousandEmptyUpdates)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
