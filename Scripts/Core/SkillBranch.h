#pragma once
// SkillBranch: the column of the skill tree a node stands in. Spine is the main column (its
// node on a row opens that row's mission tier); Police nodes are shown but never sold; the
// others are side columns.

#include <optional>
#include <string_view>

namespace Orvanta::Core {

enum class SkillBranch {
    Spine = 0,
    Vault = 1,
    Fixer = 2,
    Police = 3,
    Hacker = 4,
    Special = 5,
    DailyMeta = 6,
};

inline constexpr int SkillBranchCount = 7;

constexpr const char* ToString(SkillBranch branch) {
    switch (branch) {
        case SkillBranch::Spine:
            return "Spine";
        case SkillBranch::Vault:
            return "Vault";
        case SkillBranch::Fixer:
            return "Fixer";
        case SkillBranch::Police:
            return "Police";
        case SkillBranch::Hacker:
            return "Hacker";
        case SkillBranch::Special:
            return "Special";
        case SkillBranch::DailyMeta:
            return "DailyMeta";
    }
    return "Unknown";
}

// The member named exactly `name`, or nothing.
constexpr std::optional<SkillBranch> ParseSkillBranch(std::string_view name) {
    for (int i = 0; i < SkillBranchCount; ++i) {
        auto branch = static_cast<SkillBranch>(i);
        if (name == ToString(branch)) return branch;
    }
    return std::nullopt;
}

}  // namespace Orvanta::Core
