/*
 * Draws seeds that differ from the recently recorded ones and keeps that recent list as text in
 * the player preferences. Picking only reads the list; a seed enters it when the caller passes it
 * to Record, so one that was never recorded can be drawn again. No copy is held in memory: each
 * pick or record starts by loading the stored text.
 */
#include "Scripts/Routing/RouteSeedHistory.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "Engine/Core/Random.h"
#include "Engine/IO/PlayerPrefs.h"
#include "Engine/Text/Parse.h"

namespace Orvanta::Routing {

namespace {

// 100-nanosecond units since 0001-01-01 UTC, the clock's "ticks".
int64_t UtcTicks() {
    constexpr int64_t TicksAtUnixEpoch = 621355968000000000LL;
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return TicksAtUnixEpoch + std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100;
}

}  // namespace

int RouteSeedHistory::PickSeed() {
    const std::vector<int> history = Load();
    for (int attempt = 0; attempt < MaxPickAttempts; ++attempt) {
        // Range excludes its maximum: 1 .. 2147483646.
        const int candidate = Engine::Random::Shared().Range(1, 2147483647);
        if (std::find(history.begin(), history.end(), candidate) == history.end()) return candidate;
    }
    const auto lowBits = static_cast<uint32_t>(static_cast<uint64_t>(UtcTicks()) & 0xFFFFFFFFu);
    // The mask clears the sign bit and the lowest bit, and the OR sets the lowest again, so the
    // result is never 0 or negative: low bits of 0x80000000 give 1.
    return static_cast<int>((lowBits & 0x7FFFFFFEu) | 1u);
}

void RouteSeedHistory::Record(int seed) {
    if (seed <= 0) return;
    std::vector<int> history = Load();
    // Removing the old entry first keeps a repeated seed from taking two places: recording 9 into
    // 7,3,9 gives 9,7,3.
    if (auto it = std::find(history.begin(), history.end(), seed); it != history.end()) history.erase(it);
    history.insert(history.begin(), seed);
    while (static_cast<int>(history.size()) > MaxHistory) history.pop_back();
    Save(history);
}

std::vector<int> RouteSeedHistory::Load() {
    std::vector<int> seeds;
    const std::string stored = Engine::PlayerPrefs::GetString(PrefKey, "");
    if (stored.find_first_not_of(" \t\r\n\v\f") == std::string::npos) return seeds;
    std::string_view rest(stored);
    while (true) {
        const size_t comma = rest.find(',');
        const std::string_view item = rest.substr(0, comma);
        int value = 0;
        // A stored "5,x,,-2,8" loads as 5 and 8.
        if (Engine::TryParseInt(item, value) && value > 0) seeds.push_back(value);
        // Must come before the prefix is removed: npos + 1 wraps to 0, so nothing would be cut off
        // and the loop would never end.
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return seeds;
}

void RouteSeedHistory::Save(const std::vector<int>& seeds) {
    if (seeds.empty()) {
        Engine::PlayerPrefs::DeleteKey(PrefKey);
        // NOTE: the deletion is saved too, or an emptied history would come back after a restart.
        (void)Engine::PlayerPrefs::Save();
        return;
    }
    std::string joined;
    for (size_t i = 0; i < seeds.size(); ++i) {
        if (i) joined += ',';
        joined += std::to_string(seeds[i]);
    }
    Engine::PlayerPrefs::SetString(PrefKey, joined);
    (void)Engine::PlayerPrefs::Save();
}

}  // namespace Orvanta::Routing
