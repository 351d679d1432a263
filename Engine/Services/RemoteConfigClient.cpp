/*
 * Forwards the static configuration calls to one process-wide backend and turns the JSON values it
 * holds into C++ types. The backend lives in a single slot, filled with the desktop one on first
 * use, and can be swapped or emptied later. Each typed getter hands its own converter to one
 * shared template, which looks up the key and decides when to fall back. A converter reports an
 * unsuitable value as an empty optional, so a real false, 0 or "" stays distinct from a failed
 * conversion.
 */
#include "Engine/Services/RemoteConfigClient.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "Engine/Core/Log.h"
#include "Engine/Core/ResetForTests.h"

namespace Engine {

namespace {

// The function-local static is built on the first call, so the slot is usable even while other
// static objects are still being initialised.
std::unique_ptr<RemoteConfigClient::Backend>& BackendSlot() {
    static std::unique_ptr<RemoteConfigClient::Backend> backend;
    return backend;
}

// The returned reference is valid until SetCurrent or Reset replaces or destroys the backend, so
// fetch it anew for each operation.
RemoteConfigClient::Backend& TheBackend() {
    auto& slot = BackendSlot();
    if (!slot) slot = RemoteConfigClient::CreateDesktopBackend();
    return *slot;
}

std::string Lower(std::string text) {
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Text matches in any letter case but without trimming, so "TRUE" converts and " true" does not. A
// JSON number 1 is rejected, although the text "1" is accepted.
std::optional<bool> ToBoolean(const OrderedJson& value) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_string()) {
        const std::string text = Lower(value.get<std::string>());
        if (text == "true" || text == "1") return true;
        if (text == "false" || text == "0") return false;
    }
    return std::nullopt;
}

std::optional<std::int64_t> ToLong(const OrderedJson& value) {
    if (value.is_number_integer() || value.is_number_unsigned()) {
        // A value above INT64_MAX would turn negative in the signed read below, so it counts as
        // not convertible.
        if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
            return std::nullopt;
        }
        return value.get<std::int64_t>();
    }
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        std::int64_t result = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
        // The whole text must be consumed: "42" converts, while "42x", "4.2" and " 42" do not. A
        // number outside the 64-bit range sets the error code and is rejected too.
        if (error == std::errc() && end == text.data() + text.size() && !text.empty()) return result;
    }
    return std::nullopt;
}

std::optional<double> ToDouble(const OrderedJson& value) {
    if (value.is_number()) {
        double v = value.get<double>();
        if (std::isfinite(v)) return v;
        return std::nullopt;
    }
    if (value.is_string()) {
        // Parsed as JSON, so the format is the invariant one whatever the locale.
        auto parsed = Json::Parse(value.get<std::string>());
        if (parsed && parsed.Value().is_number()) return parsed.Value().get<double>();
    }
    return std::nullopt;
}

std::optional<std::string> ToText(const OrderedJson& value) {
    if (value.is_string()) return value.get<std::string>();
    // Numbers and booleans become their JSON text, so true reads as "true". Null, arrays and
    // objects are not convertible.
    if (value.is_boolean() || value.is_number()) return value.dump();
    return std::nullopt;
}

// The activated value, else the default, converted; the type's zero when neither converts.
template <class T, class Convert>
T Typed(std::string_view key, Convert convert, T zero, const char* typeName) {
    const auto& backend = TheBackend();
    // An absent key moves on to the default silently; only a value that is present but does not
    // convert is logged. Converters return by value, so the result does not depend on the
    // backend's pointer.
    if (const OrderedJson* active = backend.ActiveValue(key)) {
        if (auto converted = convert(*active)) return *converted;
        Log::Warning("[RemoteConfig] Value of '" + std::string(key) + "' is not " + typeName + "; using the default.");
    }
    if (const OrderedJson* fallback = backend.DefaultValue(key)) {
        if (auto converted = convert(*fallback)) return *converted;
    }
    return zero;
}

}  // namespace

const char* ToString(LastFetchStatus status) {
    switch (status) {
        case LastFetchStatus::Success:
            return "Success";
        case LastFetchStatus::Failure:
            return "Failure";
        case LastFetchStatus::Pending:
            return "Pending";
    }
    return "Pending";
}

AsyncTask<void> RemoteConfigClient::SetDefaultsAsync(const OrderedJson& defaults) {
    return TheBackend().SetDefaults(defaults);
}

AsyncTask<void> RemoteConfigClient::FetchAsync(std::chrono::duration<double> minimumCacheAge) {
    return TheBackend().Fetch(minimumCacheAge);
}

LastFetchStatus RemoteConfigClient::lastFetchStatus() { return TheBackend().lastFetchStatus(); }

AsyncTask<bool> RemoteConfigClient::ActivateAsync() { return TheBackend().Activate(); }

bool RemoteConfigClient::GetBoolean(std::string_view key) { return Typed<bool>(key, ToBoolean, false, "a boolean"); }

std::int64_t RemoteConfigClient::GetLong(std::string_view key) {
    return Typed<std::int64_t>(key, ToLong, 0, "an integer");
}

double RemoteConfigClient::GetDouble(std::string_view key) { return Typed<double>(key, ToDouble, 0.0, "a number"); }

std::string RemoteConfigClient::GetString(std::string_view key) {
    return Typed<std::string>(key, ToText, std::string(), "a text");
}

RemoteConfigClient::Backend& RemoteConfigClient::Current() { return TheBackend(); }

void RemoteConfigClient::SetCurrent(std::unique_ptr<Backend> backend) {
    // The replacement is built before the assignment destroys the old backend, which ends the life
    // of any reference obtained from Current().
    BackendSlot() = backend ? std::move(backend) : CreateDesktopBackend();
}

void RemoteConfigClient::Reset() {
    detail::CancelScheduledPolls();
    // Leaves the slot empty rather than refilling it; the next call through TheBackend creates the
    // new desktop backend.
    BackendSlot().reset();
}

namespace {
const ResetStep reset(ResetOrder::Services, [] { RemoteConfigClient::Reset(); });
}  // namespace

}  // namespace Engine
