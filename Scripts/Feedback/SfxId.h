#pragma once
// SfxId: the game's sound effects, each one clip of the sound library.

namespace Orvanta::Feedback {

enum class SfxId {
    StartCountdown = 0,   // the run countdown, before its first number
    VaultOpen = 1,        // the vault sequence starts
    VaultCoins = 2,       // the vault gold is assigned
    Alert = 3,            // a first catch, the forced end of a pursuit
    EndScreen = 4,        // the run finished
    SkillTreeUnlock = 5,  // a skill node was unlocked
    ButtonPress = 6,      // a job's claim button, the skill sheet's unlock button
};
inline constexpr int SfxIdCount = 7;

const char* ToString(SfxId id);

}  // namespace Orvanta::Feedback
