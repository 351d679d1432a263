/*
 * Turns the effect kinds of skill nodes into names and back. ToString holds the one table of
 * names; ParseSkillEffectType has no second table but walks the numeric values and compares the
 * input with what ToString gives for each. That works because the values run from 0 without a gap
 * and SkillEffectTypeCount is one past the last. A new member therefore needs three edits
 * together: its value, the count and its case in ToString.
 */
#pragma once
// SkillEffectType: what an owned skill node does. Each member drives one perk value of
// PerkService; the node's EffectValue gives the number where the perk needs one.

#include <optional>
#include <string_view>

namespace Orvanta::Core {

// Keep the numbers contiguous. With a gap, ToString would give "Unknown" for the unused number,
// and parsing the text "Unknown" would then return that number as if it were a member.
enum class SkillEffectType {
    None = 0,
    VaultGoldBonus = 1,
    VaultRngFloorRemoved = 2,
    SafecrackerLootRoll = 3,
    DoubleDown = 4,
    GoldLossReduction = 5,
    FlatTax = 6,
    FreeEscape = 7,
    FreeEscapeResetsHeat = 8,
    RoadblockWarningLeadTime = 9,
    SprintReward = 10,
    LookoutWarning = 11,
    LookoutRouteHint = 12,
    HelicopterRadiusReduction = 13,
    HelicopterJammer = 14,
    HackerPostVaultWindow = 15,
    DoubleJammerCharge = 16,
    UnlocksRunMode = 17,
    DailyJobExtraSlot = 18,
    DailyJobGoldBonus = 19,
};

// One more than the highest value, 19 + 1 = 20. A member numbered 20 added without raising this
// would have a name but could not be parsed from it.
inline constexpr int SkillEffectTypeCount = 20;

constexpr const char* ToString(SkillEffectType type) {
    switch (type) {
        case SkillEffectType::None:
            return "None";
        case SkillEffectType::VaultGoldBonus:
            return "VaultGoldBonus";
        case SkillEffectType::VaultRngFloorRemoved:
            return "VaultRngFloorRemoved";
        case SkillEffectType::SafecrackerLootRoll:
            return "SafecrackerLootRoll";
        case SkillEffectType::DoubleDown:
            return "DoubleDown";
        case SkillEffectType::GoldLossReduction:
            return "GoldLossReduction";
        case SkillEffectType::FlatTax:
            return "FlatTax";
        case SkillEffectType::FreeEscape:
            return "FreeEscape";
        case SkillEffectType::FreeEscapeResetsHeat:
            return "FreeEscapeResetsHeat";
        case SkillEffectType::RoadblockWarningLeadTime:
            return "RoadblockWarningLeadTime";
        case SkillEffectType::SprintReward:
            return "SprintReward";
        case SkillEffectType::LookoutWarning:
            return "LookoutWarning";
        case SkillEffectType::LookoutRouteHint:
            return "LookoutRouteHint";
        case SkillEffectType::HelicopterRadiusReduction:
            return "HelicopterRadiusReduction";
        case SkillEffectType::HelicopterJammer:
            return "HelicopterJammer";
        case SkillEffectType::HackerPostVaultWindow:
            return "HackerPostVaultWindow";
        case SkillEffectType::DoubleJammerCharge:
            return "DoubleJammerCharge";
        case SkillEffectType::UnlocksRunMode:
            return "UnlocksRunMode";
        case SkillEffectType::DailyJobExtraSlot:
            return "DailyJobExtraSlot";
        case SkillEffectType::DailyJobGoldBonus:
            return "DailyJobGoldBonus";
    }
    // Reached for a value outside the enumeration, such as one cast from an integer.
    return "Unknown";
}

// The member named exactly `name`, or nothing.
constexpr std::optional<SkillEffectType> ParseSkillEffectType(std::string_view name) {
    for (int i = 0; i < SkillEffectTypeCount; ++i) {
        // The cast gives a real member, since i stays within 0 .. 19. "FlatTax", for example,
        // fails against the values 0 to 5 and returns at i = 6.
        auto type = static_cast<SkillEffectType>(i);
        if (name == ToString(type)) return type;
    }
    // The comparison is exact and case-sensitive, so "flatTax" and an empty name end here, while
    // "None" is a successful parse.
    return std::nullopt;
}

}  // namespace Orvanta::Core
