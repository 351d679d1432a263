#include "Engine/IO/Json.h"

#include "Engine/Core/Log.h"
#include "Engine/IO/FileIO.h"

namespace Engine {

namespace {

void WarnNonFinite(std::string_view where) {
    Log::Warning("[Json] Non-finite number at '" + std::string(where) + "' written as 0.");
}

bool HasNonFinite(const OrderedJson& value) {
    if (value.is_number_float()) return !std::isfinite(value.get<double>());
    if (value.is_structured()) {
        for (const auto& child : value) {
            if (HasNonFinite(child)) return true;
        }
    }
    return false;
}

void SanitizeInPlace(OrderedJson& value, const std::string& where) {
    if (value.is_number_float()) {
        if (!std::isfinite(value.get<double>())) {
            WarnNonFinite(where);
            value = 0.0;
        }
    } else if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            SanitizeInPlace(it.value(), where.empty() ? it.key() : where + "." + it.key());
        }
    } else if (value.is_array()) {
        for (size_t i = 0; i < value.size(); ++i) SanitizeInPlace(value[i], where + "[" + std::to_string(i) + "]");
    }
}

}  // namespace

Result<OrderedJson> Json::Parse(std::string_view text) {
    // allow_exceptions = false: a malformed text yields a "discarded" value instead of throwing.
    OrderedJson value = OrderedJson::parse(text, nullptr, false);
    if (value.is_discarded()) {
        // Say where it broke: the parser's own message, obtained without letting it escape.
        try {
            [[maybe_unused]] OrderedJson again = OrderedJson::parse(text);
        } catch (const OrderedJson::exception& error) {
            return Result<OrderedJson>::Failure(std::string("malformed JSON: ") + error.what());
        }
        return Result<OrderedJson>::Failure("malformed JSON");
    }
    return Result<OrderedJson>::Success(std::move(value));
}

Result<OrderedJson> Json::ReadFile(const std::filesystem::path& path) {
    auto text = FileIO::ReadAllText(path);
    if (!text) return Result<OrderedJson>::Failure(text.Error());
    auto parsed = Parse(text.Value());
    if (!parsed) return Result<OrderedJson>::Failure(path.filename().string() + ": " + parsed.Error());
    return parsed;
}

Status Json::WriteFile(const std::filesystem::path& path, const OrderedJson& value, JsonStyle style) {
    return FileIO::WriteAllText(path, Dump(value, style));
}

std::string Json::Dump(const OrderedJson& value, JsonStyle style) {
    const int indent = style == JsonStyle::Pretty ? 4 : -1;
    // Invalid UTF-8 in a string is replaced, never thrown: the file is still written.
    constexpr auto handler = OrderedJson::error_handler_t::replace;
    if (HasNonFinite(value)) return Sanitized(value).dump(indent, ' ', false, handler);
    return value.dump(indent, ' ', false, handler);
}

void Json::SetNumber(OrderedJson& object, std::string_view key, double value) {
    if (!std::isfinite(value)) {
        WarnNonFinite(key);
        value = 0.0;
    }
    object[std::string(key)] = value;
}

void Json::SetNumber(OrderedJson& object, std::string_view key, float value) {
    SetNumber(object, key, static_cast<double>(value));
}

OrderedJson Json::Sanitized(const OrderedJson& value) {
    OrderedJson copy = value;
    SanitizeInPlace(copy, "");
    return copy;
}

}  // namespace Engine
