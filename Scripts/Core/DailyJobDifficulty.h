#pragma once
// DailyJobDifficulty: how hard a daily job reads on its card. Display only.

namespace Orvanta::Core {

enum class DailyJobDifficulty { Easy = 0, Medium = 1, Hard = 2 };

inline constexpr int DailyJobDifficultyCount = 3;

constexpr const char* ToString(DailyJobDifficulty difficulty) {
    switch (difficulty) {
        case DailyJobDifficulty::Easy:
            return "Easy";
        case DailyJobDifficulty::Medium:
            return "Medium";
        case DailyJobDifficulty::Hard:
            return "Hard";
    }
    return "Unknown";
}

}  // namespace Orvanta::Core
