#pragma once
// RunReport: what the headless main job tells about one ended run (one JSON object with --json).

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/IO/Json.h"

namespace Orvanta::App {

struct RunReport {
    std::string tier;
    std::string mode;
    std::string result;  // "finished", "caught", "route_failed" or "quit"
    float route_length_m = 0.0f;
    float distance_m = 0.0f;
    float elapsed_s = 0.0f;
    int gold_earned = 0;
    int catches = 0;
    float peak_heat = 0.0f;  // 0..1
    int wallet_gold = 0;     // balance after the run
    bool saved = true;       // every wallet save since the previous report reached wallet.json
    uint32_t seed = 0;
    std::vector<std::string> nodes_bought;  // skill nodes bought through the node sheet since the previous report
    int claimed_gold = 0;                   // paid by the daily jobs claimed on the missions tab after the run

    Engine::OrderedJson ToJson() const;
};

}  // namespace Orvanta::App
