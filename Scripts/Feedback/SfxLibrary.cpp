/*
 * Turns a JSON object of clip names into optional clips held by value, and hands them out by
 * effect id. The loading happens once, in FromJson, so Get only picks a slot and never touches the
 * resources. A name that fails to load costs a warning and one empty slot, not the whole library,
 * so callers of Get must be ready for null.
 */
#include "Scripts/Feedback/SfxLibrary.h"

#include <string>

#include "Engine/Core/Log.h"
#include "Engine/IO/Resources.h"

namespace Orvanta::Feedback {

const char* ToString(SfxId id) {
    switch (id) {
        case SfxId::StartCountdown:
            return "StartCountdown";
        case SfxId::VaultOpen:
            return "VaultOpen";
        case SfxId::VaultCoins:
            return "VaultCoins";
        case SfxId::Alert:
            return "Alert";
        case SfxId::EndScreen:
            return "EndScreen";
        case SfxId::SkillTreeUnlock:
            return "SkillTreeUnlock";
        case SfxId::ButtonPress:
            return "ButtonPress";
    }
    // Reached only by a number cast to SfxId outside its named values. With no default case above,
    // a compiler can warn when a new effect is left out.
    return "Unknown";
}

const Engine::AudioClip* SfxLibrary::Get(SfxId id) const {
    const std::optional<Engine::AudioClip>* slot = nullptr;
    switch (id) {
        case SfxId::StartCountdown:
            slot = &startCountdown;
            break;
        case SfxId::VaultOpen:
            slot = &vaultOpen;
            break;
        case SfxId::VaultCoins:
            slot = &vaultCoins;
            break;
        case SfxId::Alert:
            slot = &alert;
            break;
        case SfxId::EndScreen:
            slot = &endScreen;
            break;
        case SfxId::SkillTreeUnlock:
            slot = &skillTreeUnlock;
            break;
        case SfxId::ButtonPress:
            slot = &buttonPress;
            break;
    }
    // Covers both an id that matched no case and a slot without a clip. The pointer leads into
    // this library's own storage, so it must not outlive the library.
    return slot && *slot ? &**slot : nullptr;
}

SfxLibrary SfxLibrary::FromJson(const Engine::OrderedJson& json) {
    SfxLibrary library;
    auto load = [&json](const char* field) -> std::optional<Engine::AudioClip> {
        const std::string name = Engine::Json::Get(json, field, std::string());
        // A member that was left out is skipped silently; only a name that was given and did not
        // load is reported.
        if (name.empty()) return std::nullopt;
        if (const Engine::AudioClip* clip = Engine::Resources::Load<Engine::AudioClip>(name)) return *clip;
        Engine::Log::Warning("[SfxLibrary] Clip '" + name + "' for " + field + " not found in Resources; left empty.");
        return std::nullopt;
    };
    library.startCountdown = load("startCountdown");
    library.vaultOpen = load("vaultOpen");
    library.vaultCoins = load("vaultCoins");
    library.alert = load("alert");
    library.endScreen = load("endScreen");
    library.skillTreeUnlock = load("skillTreeUnlock");
    library.buttonPress = load("buttonPress");
    return library;
}

}  // namespace Orvanta::Feedback
