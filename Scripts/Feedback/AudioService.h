#pragma once
// AudioService: the one player of the game's sound effects.
//
// Any component plays an effect with the static `AudioService::Play(id)`, without holding a
// reference. It plays the library's clip once on the service's own audio source at `volume`,
// as a one-shot that mixes with whatever still sounds. Every failure is silent and logs
// nothing: no service, sound switched off, no library, no clip for the id.
//
// The persistent switch `sfx_enabled` (an integer, 1 = on) reads as on when nothing is stored;
// nothing in the game writes it. A component of the Game scene with a static `Instance`
// (GameManager adds it); a second service removes only its own component.

#include <memory>
#include <optional>

#include "Engine/Audio/AudioSource.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/InstanceSlot.h"
#include "Engine/Core/Object.h"
#include "Scripts/Feedback/SfxId.h"
#include "Scripts/Feedback/SfxLibrary.h"

namespace Orvanta::Feedback {

class AudioService : public Engine::Component {
public:
    static constexpr const char* PrefKey = "sfx_enabled";

    static AudioService* Instance() { return s_instance.Get(); }

    // Editor-set fields.
    std::shared_ptr<const SfxLibrary> library;  // empty: the data asset "SfxLibrary" is loaded at creation
    float volume = 0.85f;                       // of every effect, 0..1

    // Plays the effect through the live service; nothing without one.
    static void Play(SfxId id);

    // The switch: the value written last, else the stored integer equals 1 (default 1).
    static bool SfxEnabled();
    // Caches the value, stores 1 or 0 and saves the settings at once.
    static void SetSfxEnabled(bool value);
    // Forgets the cached switch, as at application start. For tests.
    static void ResetForTests() { s_sfxEnabled.reset(); }

    Engine::AudioSource* Source() const { return _source.Get(); }

    void Awake() override;
    void OnDestroy() override;

private:
    void PlayEffect(SfxId id);

    Engine::Ref<Engine::AudioSource> _source;

    static inline std::optional<bool> s_sfxEnabled;
    static inline Engine::InstanceSlot<AudioService> s_instance;
};

}  // namespace Orvanta::Feedback
