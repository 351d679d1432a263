/*
 * Keeps settings as one JSON object in memory, backed by a file in the persistent-data folder. The
 * first read or change loads the file, later ones work on the copy in memory, and nothing reaches
 * the disk until Save. Content that cannot be used is moved aside or, failing that, blocks saving,
 * so that it is not overwritten.
 */
#include "Engine/IO/PlayerPrefs.h"

#include <cmath>

#include "Engine/Core/Log.h"
#include "Engine/Core/ResetForTests.h"
#include "Engine/IO/FileIO.h"
#include "Engine/IO/Json.h"
#include "Engine/IO/Paths.h"

namespace Engine {

namespace fs = std::filesystem;

namespace {

struct Store {
    bool loaded = false;
    // Set by a change since the last load or successful save; Save writes nothing without it.
    bool dirty = false;
    // Set when a damaged file could not be moved aside: saving would overwrite it.
    bool saveBlocked = false;
    fs::path path;
    OrderedJson values = OrderedJson::object();
};

Store& TheStore() {
    static Store store;
    return store;
}

void StartEmpty(Store& store, const std::string& reason) {
    store.values = OrderedJson::object();
    // Moving the file frees its name for the next Save and keeps the damaged content for a person
    // to look at.
    auto moved = FileIO::MoveAside(store.path);
    if (moved) {
        Log::Warning("[PlayerPrefs] " + std::string(PlayerPrefs::FileName) + " could not be read (" + reason +
                     "); moved to " + moved.Value().filename().string() + ", starting with empty settings.");
    } else {
        store.saveBlocked = true;
        Log::Error("[PlayerPrefs] " + std::string(PlayerPrefs::FileName) + " could not be read (" + reason +
                   ") nor moved aside (" + moved.Error() + "); settings will not be saved over it.");
    }
}

Store& Loaded() {
    Store& store = TheStore();
    if (store.loaded) return store;
    // Set before the file is touched, so a failed load is not tried again at each access. Only
    // Reload allows another attempt.
    store.loaded = true;
    store.dirty = false;
    store.saveBlocked = false;
    store.values = OrderedJson::object();
    // The path is fixed at load time: a data folder set later is used only after Reload.
    store.path = Paths::persistentDataPath() / PlayerPrefs::FileName;

    std::error_code error;
    if (!fs::exists(store.path, error)) return store;  // no settings yet
    // Reading and decoding are separate steps because they fail differently: an unreadable file
    // stays where it is, while one with bad text is moved aside.
    auto text = FileIO::ReadAllBytes(store.path);
    if (!text) {
        // The file may be fine and only unreadable right now: keep it, and never save over it.
        store.saveBlocked = true;
        Log::Error("[PlayerPrefs] Cannot read settings (" + text.Error() + "); starting with empty settings.");
        return store;
    }
    if (!FileIO::DecodeText(text.Value())) {
        StartEmpty(store, "not UTF-8 text");
        return store;
    }
    auto parsed = Json::Parse(text.Value());
    if (!parsed) {
        StartEmpty(store, parsed.Error());
    } else if (!parsed.Value().is_object()) {
        // Valid JSON such as [1, 2] is refused too, since keys can only be looked up in an object.
        StartEmpty(store, "not a JSON object");
    } else {
        store.values = std::move(parsed.Value());
    }
    return store;
}

// The pointer leads into the store and may dangle after the next change, so the getters use it at
// once.
const OrderedJson* Find(std::string_view key) {
    Store& store = Loaded();
    auto it = store.values.find(key);
    return it == store.values.end() ? nullptr : &*it;
}

void Put(std::string_view key, OrderedJson value) {
    Store& store = Loaded();
    store.values[std::string(key)] = std::move(value);
    store.dirty = true;
}

}  // namespace

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    const OrderedJson* value = Find(key);
    // Stricter than Json::As, which would take 12.0 as 12: a number stored by SetFloat gives the
    // default here. An integer too large for int is held to its range, so 3000000000 reads as
    // INT_MAX.
    if (!value || !value->is_number_integer()) return defaultValue;
    return Json::As<int>(*value, defaultValue);
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    const OrderedJson* value = Find(key);
    // Integers are accepted as well, so 3 stored by SetInt reads as 3.0.
    return value ? Json::As<float>(*value, defaultValue) : defaultValue;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    const OrderedJson* value = Find(key);
    if (!value || !value->is_string()) return std::string(defaultValue);
    return value->get<std::string>();
}

void PlayerPrefs::SetInt(std::string_view key, int value) { Put(key, value); }

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        Log::Warning("[PlayerPrefs] Non-finite value for '" + std::string(key) + "' stored as 0.");
        value = 0.0f;
    }
    Put(key, static_cast<double>(value));
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

// A member holding JSON null counts as present, although the getters return their default for it.
bool PlayerPrefs::HasKey(std::string_view key) { return Find(key) != nullptr; }

void PlayerPrefs::DeleteKey(std::string_view key) {
    Store& store = Loaded();
    // Deleting a key that is not there leaves the store unchanged and causes no write.
    if (store.values.erase(std::string(key)) > 0) store.dirty = true;
}

void PlayerPrefs::DeleteAll() {
    // The file is loaded even though its values are dropped: Save ignores a store that was never
    // loaded, and the old settings would survive on disk.
    Store& store = Loaded();
    if (!store.values.empty()) store.dirty = true;
    store.values = OrderedJson::object();
}

Status PlayerPrefs::Save() {
    // Taken without loading, since a store nobody has used has nothing to save.
    Store& store = TheStore();
    if (!store.loaded || !store.dirty) return Status::Success();
    if (store.saveBlocked) {
        std::string error = std::string(FileName) + " holds unreadable settings that could not be moved aside";
        Log::Error("[PlayerPrefs] Failed to save: " + error);
        return Status::Failure(error);
    }
    Status written = Json::WriteFile(store.path, store.values, JsonStyle::Pretty);
    // The change mark stays set after a failure, so the next Save tries again.
    if (!written) {
        Log::Error("[PlayerPrefs] Failed to save: " + written.Error());
        return written;
    }
    store.dirty = false;
    return written;
}

// The fresh store is unloaded, so the next access reads the file again. Unsaved changes are lost,
// and a blocked save is judged anew.
void PlayerPrefs::Reload() { TheStore() = Store{}; }

namespace {
const ResetStep reset(ResetOrder::IO, [] { PlayerPrefs::Reload(); });
}  // namespace

}  // namespace Engine
