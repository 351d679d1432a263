#pragma once
// Json: reading and writing plain records as JSON (nlohmann `ordered_json`, so members are
// written in the order the code sets them and files keep their documented key order).
//
// Reading: `Json::Get(object, "Key", fallback)` gives the member's value, or the fallback
// when the member is missing, null or of another type (a string where a number belongs, a
// float where an integer belongs, a number outside the target's range). A record read this
// way never fails half-way: what cannot be read keeps its default.
//
// Writing: JSON has no NaN or infinity. A non-finite float is written as 0 with a warning
// naming the member; `Dump` applies the same rule to every number in the tree, so no file
// ever holds `null` where a number belongs. Parsing never throws: it returns a Result.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "Engine/Core/Result.h"

namespace Engine {

using OrderedJson = nlohmann::ordered_json;

enum class JsonStyle {
    Pretty,   // one member per line, nested members indented by four spaces
    Compact,  // no whitespace at all
};

class Json {
public:
    static Result<OrderedJson> Parse(std::string_view text);
    static Result<OrderedJson> ReadFile(const std::filesystem::path& path);  // UTF-8, BOM accepted
    static Status WriteFile(const std::filesystem::path& path, const OrderedJson& value,
                            JsonStyle style = JsonStyle::Pretty);  // atomic
    static std::string Dump(const OrderedJson& value, JsonStyle style = JsonStyle::Pretty);

    // The member `key` of `object`, or nullptr when object is not an object or the member is
    // missing or null.
    template <class J>
    static const J* Member(const J& object, std::string_view key) {
        if (!object.is_object()) return nullptr;
        auto it = object.find(key);
        if (it == object.end() || it->is_null()) return nullptr;
        return &*it;
    }

    // The member converted to T (bool, an integer type, float, double or std::string), or
    // fallback when it is missing, null, of another JSON type or out of T's range.
    template <class T, class J>
    static T Get(const J& object, std::string_view key, T fallback) {
        const J* member = Member(object, key);
        if (!member) return fallback;
        return As<T>(*member, std::move(fallback));
    }
    template <class J>
    static std::string Get(const J& object, std::string_view key, const char* fallback) {
        return Get<std::string>(object, key, std::string(fallback));
    }

    // The member as an array or an object; an empty one when missing, null or of another type.
    template <class J>
    static const J& GetArray(const J& object, std::string_view key) {
        static const J empty = J::array();
        const J* member = Member(object, key);
        return member && member->is_array() ? *member : empty;
    }
    template <class J>
    static const J& GetObject(const J& object, std::string_view key) {
        static const J empty = J::object();
        const J* member = Member(object, key);
        return member && member->is_object() ? *member : empty;
    }

    // Converts one JSON value as Get does.
    template <class T, class J>
    static T As(const J& value, T fallback) {
        if constexpr (std::is_same_v<T, bool>) {
            return value.is_boolean() ? value.template get<bool>() : fallback;
        } else if constexpr (std::is_integral_v<T>) {
            if (value.is_number_unsigned()) {
                auto v = value.template get<std::uint64_t>();
                return std::in_range<T>(v) ? static_cast<T>(v) : fallback;
            }
            if (value.is_number_integer()) {
                auto v = value.template get<std::int64_t>();
                return std::in_range<T>(v) ? static_cast<T>(v) : fallback;
            }
            return fallback;
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!value.is_number()) return fallback;
            double v = value.template get<double>();
            if (!std::isfinite(v)) return fallback;
            if constexpr (std::is_same_v<T, float>) {
                if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) return fallback;
            }
            return static_cast<T>(v);
        } else if constexpr (std::is_same_v<T, std::string>) {
            return value.is_string() ? value.template get<std::string>() : fallback;
        } else {
            static_assert(sizeof(T) == 0, "Json::Get supports bool, integers, float, double and std::string");
        }
    }

    // Sets object[key] = value; a non-finite value is written as 0 with a warning.
    static void SetNumber(OrderedJson& object, std::string_view key, double value);
    static void SetNumber(OrderedJson& object, std::string_view key, float value);

    // The value with every non-finite number replaced by 0 (a warning per member, naming its path).
    static OrderedJson Sanitized(const OrderedJson& value);
};

}  // namespace Engine
