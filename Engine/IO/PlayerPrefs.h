#pragma once
// PlayerPrefs: small persistent settings (switches, a seed history) as int, float or string
// values by key.
//
// All settings live in one JSON object, "settings.json" in the persistent-data folder,
// read on the first access and written whole, atomically, by `Save`. Changes stay in memory
// until `Save`; nothing is written at exit. A value is read back only as the type it was
// stored as (GetInt of a string gives the default); GetFloat also reads an integer.
//
// A settings file that cannot be read or parsed is renamed aside
// ("settings.json.corrupt-<time stamp>") with a warning and the settings start empty; it is
// never overwritten. Members of other JSON types (written by hand) are kept and written back.
// Main thread only.

#include <string>
#include <string_view>

#include "Engine/Core/Result.h"

namespace Engine {

class PlayerPrefs {
public:
    static constexpr const char* FileName = "settings.json";

    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);  // a non-finite value is saved as 0
    static void SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes the settings to storage now (nothing when unchanged since the last load or save).
    // A failure is logged as an error and returned; the values stay in memory.
    static Status Save();

    // Forgets everything in memory, unsaved changes included; the next access reads the file
    // of the current persistent-data folder. For tests and after the data folder changes.
    static void Reload();
};

}  // namespace Engine
