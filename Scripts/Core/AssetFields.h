#pragma once
// AssetFields: reading the enumeration members of the progression data assets (skill nodes,
// daily-job templates). An enumeration is authored by its member name ("StreetSweep") or its
// number; anything else keeps the field's default and logs a warning naming the asset, so a
// typo in the data shows up instead of silently changing the game.

#include <optional>
#include <string>
#include <string_view>

#include "Engine/IO/Json.h"

namespace Orvanta::Core {

class AssetFields {
public:
    // `toString` maps each member to its name; members are 0 .. count - 1.
    template <class E, class J>
    static E ReadEnum(const J& object, std::string_view key, E fallback, int count, const char* (*toString)(E),
                      std::string_view assetLabel) {
        const J* member = Engine::Json::Member(object, key);
        if (!member) return fallback;
        if (member->is_number_integer()) {
            const auto value = member->template get<long long>();
            if (value >= 0 && value < count) return static_cast<E>(value);
        } else if (member->is_string()) {
            const auto name = member->template get<std::string>();
            for (int i = 0; i < count; ++i) {
                if (name == toString(static_cast<E>(i))) return static_cast<E>(i);
            }
        }
        WarnUnknown(assetLabel, key, member->dump(), toString(fallback));
        return fallback;
    }

private:
    static void WarnUnknown(std::string_view assetLabel, std::string_view key, const std::string& value,
                            const char* fallback);
};

}  // namespace Orvanta::Core
