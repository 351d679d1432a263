#pragma once
// SfxLibrary: the data asset that gives each sound effect its clip ("SfxLibrary").
//
// {"startCountdown": "<clip name>", "vaultOpen": …, "buttonPress": …}: each member names a
// sound clip among the resources ("Sfx/Alert" is Resources/Sfx/Alert.wav); a missing or null
// member leaves that effect without a clip, and a name that loads no clip does too, with a
// warning.

#include <optional>

#include "Engine/Audio/AudioClip.h"
#include "Engine/IO/Json.h"
#include "Scripts/Feedback/SfxId.h"

namespace Orvanta::Feedback {

struct SfxLibrary {
    std::optional<Engine::AudioClip> startCountdown;
    std::optional<Engine::AudioClip> vaultOpen;
    std::optional<Engine::AudioClip> vaultCoins;
    std::optional<Engine::AudioClip> alert;
    std::optional<Engine::AudioClip> endScreen;
    std::optional<Engine::AudioClip> skillTreeUnlock;
    std::optional<Engine::AudioClip> buttonPress;

    // The effect's clip; none when the slot is empty or the id is outside the table.
    const Engine::AudioClip* Get(SfxId id) const;

    static SfxLibrary FromJson(const Engine::OrderedJson& json);
};

}  // namespace Orvanta::Feedback
