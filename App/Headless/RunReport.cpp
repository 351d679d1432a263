/*
 * Turns a run's report into one JSON object, each key spelled like its field and added in
 * declaration order; values go in unrounded, so peak_heat stays a fraction.
 */
#include "App/Headless/RunReport.h"

namespace Orvanta::App {

Engine::OrderedJson RunReport::ToJson() const {
    Engine::OrderedJson j;
    j["tier"] = tier;
    j["mode"] = mode;
    j["result"] = result;
    j["route_length_m"] = route_length_m;
    j["distance_m"] = distance_m;
    j["elapsed_s"] = elapsed_s;
    j["gold_earned"] = gold_earned;
    j["catches"] = catches;
    j["peak_heat"] = peak_heat;
    j["wallet_gold"] = wallet_gold;
    j["saved"] = saved;
    j["seed"] = seed;
    j["nodes_bought"] = nodes_bought;
    j["claimed_gold"] = claimed_gold;
    return j;
}

}  // namespace Orvanta::App
