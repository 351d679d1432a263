#pragma once
// Json: reading and writing plain records as JSON (nlohmann `ordered_json`, so members are
// written in the order the code sets them and files keep their documented key order).
//
// Reading: `Json::Get(object, "Key", fallback)` gives the member's value, or the fallback
// when the member is missing, null or of another type (a string where a number belongs, a
// fraction where an integer belongs). A number outside the target's range is held to that
// range (3e9 reads as INT_MAX into an int, 1e39 as FLT_MAX into a float), and an integral
// number written as a float (12.0) reads as that integer. A record read this way never fails
// half-way: what cannot be read keeps its default. `JsonReader` reads the same way and
// remembers the members of the wrong type, so a file's reader can name them in one warning.
//
// Parsing never throws: it returns a Result. Text nested deeper than `MaxDepth` arrays and
// objects is refused before any value is built, like any other malformed text.
//
// Writing: JSON has no NaN or infinity. A non-finite float is written as 0 with a warning
// naming the member; `Dump` applies the same rule to every number in the tree, so no file
// ever holds `null` where a number belongs.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Engine/Core/Result.h"

namespace Engine {

using OrderedJson = nlohmann::ordered_json;

enum class JsonStyle {
    // One member per line, nested members indented by four spaces, for the three outer levels
    // of nesting; a container nested deeper is written on one line, so that the indentation of
    // a deeply nested text cannot multiply its size.
    Pretty,
    Compact,  // no whitespace at all
};

class Json {
public:
    static constexpr int MaxDepth = 64;     // arrays and objects open at once
    static constexpr int PrettyLevels = 3;  // containers laid out one member per line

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
    // fallback when it is missing, null or of another JSON type; numbers are held to T's range.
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
        std::optional<T> converted = Convert<T>(value);
        return converted ? std::move(*converted) : std::move(fallback);
    }

    // The value as T, or nothing when it is of another type (a fraction for an integer).
    template <class T, class J>
    static std::optional<T> Convert(const J& value) {
        if constexpr (std::is_same_v<T, bool>) {
            if (value.is_boolean()) return value.template get<bool>();
            return std::nullopt;
        } else if constexpr (std::is_integral_v<T>) {
            if (value.is_number_unsigned()) return Clamped<T>(value.template get<std::uint64_t>());
            if (value.is_number_integer()) return Clamped<T>(value.template get<std::int64_t>());
            if (!value.is_number_float()) return std::nullopt;
            const double v = value.template get<double>();
            if (std::isnan(v) || (std::isfinite(v) && std::trunc(v) != v)) return std::nullopt;
            // Compared as doubles: the limits of 64-bit types round to powers of two there.
            if (v >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
            if (v <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
            return static_cast<T>(v);
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!value.is_number()) return std::nullopt;
            const double v = value.template get<double>();
            if (std::isnan(v)) return std::nullopt;
            constexpr double max = static_cast<double>(std::numeric_limits<T>::max());
            return static_cast<T>(std::clamp(v, -max, max));
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (value.is_string()) return value.template get<std::string>();
            return std::nullopt;
        } else {
            static_assert(sizeof(T) == 0, "Json::Get supports bool, integers, float, double and std::string");
        }
    }

    // What a value of type T is called in a warning ("an integer", "a number", ...).
    template <class T>
    static constexpr const char* TypeName() {
        if constexpr (std::is_same_v<T, bool>)
            return "a boolean";
        else if constexpr (std::is_integral_v<T>)
            return "an integer";
        else if constexpr (std::is_floating_point_v<T>)
            return "a number";
        else
            return "a text";
    }

    // Sets object[key] = value; a non-finite value is written as 0 with a warning.
    static void SetNumber(OrderedJson& object, std::string_view key, double value);
    static void SetNumber(OrderedJson& object, std::string_view key, float value);

    // One field for Object: a floating-point number is written as SetNumber writes it, any
    // other value (a text, a flag, a whole number) as it is.
    struct Field {
        template <class T>
        Field(std::string_view name, const T& v) : key(name) {
            if constexpr (std::is_floating_point_v<T>) {
                number = static_cast<double>(v);
                isNumber = true;
            } else {
                value = v;
            }
        }
        std::string_view key;
        OrderedJson value;
        double number = 0.0;
        bool isNumber = false;
    };
    // An object with these members, in this order: `Json::Object({{"speed", speed}, {"zone", zone}})`.
    static OrderedJson Object(std::initializer_list<Field> fields);

    // The value with every non-finite number replaced by 0 (a warning per member, naming its path).
    static OrderedJson Sanitized(const OrderedJson& value);

private:
    template <class T, class V>
    static T Clamped(V v) {
        if (std::cmp_greater(v, std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
        if (std::cmp_less(v, std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
        return static_cast<T>(v);
    }
};

// Reads members as `Json::Get` does and remembers each key whose member held a value of the
// wrong type, so that one file's mistakes become one warning per key (however many entries
// repeat it) instead of silent defaults or a flood of lines.
class JsonReader {
public:
    template <class T, class J>
    T Get(const J& object, std::string_view key, T fallback) {
        const J* member = Json::Member(object, key);
        if (!member) return fallback;
        std::optional<T> converted = Json::Convert<T>(*member);
        if (converted) return std::move(*converted);
        NoteMistyped(key, Json::TypeName<T>());
        return fallback;
    }
    template <class J>
    std::string Get(const J& object, std::string_view key, const char* fallback) {
        return Get<std::string>(object, key, std::string(fallback));
    }
    template <class J>
    const J& GetArray(const J& object, std::string_view key) {
        const J* member = Json::Member(object, key);
        if (member && !member->is_array()) NoteMistyped(key, "an array");
        return Json::GetArray(object, key);
    }
    template <class J>
    const J& GetObject(const J& object, std::string_view key) {
        const J* member = Json::Member(object, key);
        if (member && !member->is_object()) NoteMistyped(key, "an object");
        return Json::GetObject(object, key);
    }

    // Counts a member that was there but unusable.
    void NoteMistyped(std::string_view key, const char* expected) { Note(key, expected, false); }
    // Counts an entry of the list `key` that the caller left out, and why ("not a text").
    void NoteSkipped(std::string_view key, const char* why) { Note(key, why, true); }

    // One warning per key and reason, in the order first met: prefix + "'Key' is not an
    // integer; its default is used." (with "(N entries)" when several entries had it), or
    // prefix + "skipped N entries of 'Key' (why)."
    void LogWarnings(std::string_view prefix) const;
    bool HasWarnings() const { return !_notes.empty(); }

private:
    struct NoteEntry {
        std::string key;
        const char* what;
        bool skipped;
        int count;
    };
    void Note(std::string_view key, const char* what, bool skipped);
    std::vector<NoteEntry> _notes;
};

}  // namespace Engine
