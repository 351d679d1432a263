#pragma once
// RouteSeedHistory: the seeds of the last five loops that were actually delivered, kept in the
// setting "orvanta.route_seed_history" (decimal seeds joined by ",", newest first; deleted when
// empty), so that each new loop request asks for a different loop than the recent ones.
//
// Read and written whole on every pick and record. A damaged setting never fails: items that
// are not positive 32-bit integers are dropped silently.

#include <vector>

namespace Orvanta::Routing {

class RouteSeedHistory {
public:
    static constexpr const char* PrefKey = "orvanta.route_seed_history";
    static constexpr int MaxHistory = 5;
    static constexpr int MaxPickAttempts = 32;

    // A seed in [1, 2147483646] not in the history, drawn from the engine's shared random source;
    // after 32 draws that all collide, an odd positive number taken from the UTC clock.
    static int PickSeed();
    // Remembers a seed whose loop was delivered (moved to the front; at most five kept). 0 or less is ignored.
    static void Record(int seed);
    static std::vector<int> Load();
    // An empty list deletes the setting; otherwise it is written and saved at once.
    static void Save(const std::vector<int>& seeds);

    RouteSeedHistory() = delete;
};

}  // namespace Orvanta::Routing
