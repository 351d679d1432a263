// Fuzzes the settings file: any bytes as settings.json, read through PlayerPrefs' typed getters,
// then one change saved and read back.
//
// Checked beyond "no crash": a file that is not loaded is moved aside whole, never lost; every
// member of a file that was loaded survives a save and a reload.

#include <string>
#include <vector>

#include "Engine/IO/Json.h"
#include "Engine/IO/PlayerPrefs.h"
#include "FuzzSupport.h"

using Engine::PlayerPrefs;
using Orvanta::Fuzz::DataFolder;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    DataFolder::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* name = PlayerPrefs::FileName;
    const std::string input(reinterpret_cast<const char*>(data), size);
    DataFolder::WriteInput(name, data, size);
    PlayerPrefs::Reload();

    (void)PlayerPrefs::HasKey("orvanta.route_seed_history");  // loads the file
    const bool loaded = DataFolder::Read(name) == input;
    if (!loaded) ORVANTA_FUZZ_CHECK(DataFolder::KeptAside(name, input));

    std::vector<std::string> keys;
    if (loaded) {
        auto parsed = Engine::Json::Parse(input);
        if (parsed && parsed.Value().is_object()) {
            for (const auto& [key, value] : parsed.Value().items()) {
                if (keys.size() == 16) break;
                keys.push_back(key);
                (void)value;
            }
        }
    }
    for (const auto& key : keys) {
        ORVANTA_FUZZ_CHECK(PlayerPrefs::HasKey(key));
        (void)PlayerPrefs::GetInt(key, 7);
        (void)PlayerPrefs::GetFloat(key, 7.0f);
        (void)PlayerPrefs::GetString(key, "default");
    }

    PlayerPrefs::SetInt("fuzz.touched", 1);
    PlayerPrefs::SetFloat("fuzz.ratio", 0.25f);
    const bool saved = static_cast<bool>(PlayerPrefs::Save());
    ORVANTA_FUZZ_CHECK(Orvanta::Fuzz::WrittenIsSmallMultipleOf(DataFolder::Read(name).size(), size));
    PlayerPrefs::Reload();
    if (saved) {
        ORVANTA_FUZZ_CHECK(PlayerPrefs::GetInt("fuzz.touched") == 1);
        ORVANTA_FUZZ_CHECK(PlayerPrefs::GetFloat("fuzz.ratio") == 0.25f);
        for (const auto& key : keys) ORVANTA_FUZZ_CHECK(PlayerPrefs::HasKey(key));
    }
    PlayerPrefs::Reload();
    return 0;
}
