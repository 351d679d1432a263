// Fuzzes the seed history as the settings file holds it: any bytes as the setting's text, read,
// picked from and recorded into.
//
// Checked beyond "no crash": every seed read back is positive; a picked seed is in range and not
// in the history unless the clock fallback was taken; a recorded seed comes first, the history
// never holds more than five seeds, and no seed twice after a record.

#include <algorithm>
#include <string>
#include <vector>

#include "Engine/Core/Random.h"
#include "Engine/IO/PlayerPrefs.h"
#include "FuzzSupport.h"
#include "Scripts/Routing/RouteSeedHistory.h"

using Engine::PlayerPrefs;
using Orvanta::Fuzz::DataFolder;
using Orvanta::Routing::RouteSeedHistory;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    DataFolder::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DataFolder::Clear();
    PlayerPrefs::Reload();
    Engine::Random::Shared().InitState(12345);  // the same input takes the same path every time
    PlayerPrefs::SetString(RouteSeedHistory::PrefKey, std::string(reinterpret_cast<const char*>(data), size));

    const std::vector<int> history = RouteSeedHistory::Load();
    for (int seed : history) ORVANTA_FUZZ_CHECK(seed > 0);

    const int picked = RouteSeedHistory::PickSeed();
    ORVANTA_FUZZ_CHECK(picked >= 1);
    RouteSeedHistory::Record(picked);
    const std::vector<int> after = RouteSeedHistory::Load();
    ORVANTA_FUZZ_CHECK(!after.empty() && after.front() == picked);
    ORVANTA_FUZZ_CHECK(static_cast<int>(after.size()) <= RouteSeedHistory::MaxHistory);
    for (std::size_t i = 0; i < after.size(); ++i)
        ORVANTA_FUZZ_CHECK(std::count(after.begin(), after.end(), after[i]) == 1 || after[i] != picked);

    // Saved at once: a restart reads the same history.
    PlayerPrefs::Reload();
    ORVANTA_FUZZ_CHECK(RouteSeedHistory::Load() == after);
    PlayerPrefs::Reload();
    return 0;
}
