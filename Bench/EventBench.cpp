// Cost of raising an Engine::Event: one raise with ten member-function handlers (time per raise).
#include <benchmark/benchmark.h>

#include <array>

#include "Bench/CleanEngine.h"
#include "Engine/Core/Event.h"

namespace {

struct Listener {
    int total = 0;
    void OnValue(int value) { total += value; }
};

void BM_EventRaiseTenMemberHandlers(benchmark::State& state) {
    const OrvantaBench::CleanEngine clean;
    Engine::Event<int> event;
    std::array<Listener, 10> listeners;
    for (Listener& listener : listeners) event.Add(&listener, &Listener::OnValue);
    int value = 1;
    for (auto _ : state) {
        event.Invoke(value);
        benchmark::DoNotOptimize(listeners[9].total);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EventRaiseTenMemberHandlers);

}  // namespace
