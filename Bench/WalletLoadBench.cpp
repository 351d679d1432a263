// Reading a wallet that lists very many skill ids (a hand-edited or hostile file), each twice: the
// duplicate check must stay linear (target: well under a second for 400,000 ids; a check against
// every earlier id took minutes). Only PlayerProfile::FromJson is timed, not the parse.
#include <benchmark/benchmark.h>

#include <string>

#include "Bench/CleanEngine.h"
#include "Engine/IO/Json.h"
#include "Scripts/Core/PlayerProfile.h"

namespace {

void BM_WalletWithManySkillIds(benchmark::State& state) {
    const OrvantaBench::CleanEngine clean;
    const int count = static_cast<int>(state.range(0));
    std::string text = R"({"GoldBalance": 1, "UnlockedSkillNodes": [)";
    for (int i = 0; i < count; ++i) text += (i ? ",\"node_" : "\"node_") + std::to_string(i % (count / 2)) + "\"";
    text += "]}";
    auto parsed = Engine::Json::Parse(text);
    if (!parsed) {
        state.SkipWithError("the wallet text does not parse");
        return;
    }
    for (auto _ : state) {
        auto profile = Orvanta::Core::PlayerProfile::FromJson(parsed.Value());
        benchmark::DoNotOptimize(profile.UnlockedSkillNodes.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_WalletWithManySkillIds)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond);

}  // namespace
