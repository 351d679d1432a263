#include "Scripts/Feedback/AudioService.h"

#include "Engine/Core/GameObject.h"
#include "Engine/IO/PlayerPrefs.h"
#include "Engine/IO/Resources.h"

namespace Orvanta::Feedback {

void AudioService::Awake() {
    // A second service removes only its own component; the first stays in charge.
    if (!s_instance.ClaimOrRemove(*this, Engine::DuplicateRemoval::Component)) return;
    Engine::AudioSource* source = GetComponent<Engine::AudioSource>();
    if (!source) source = &gameObject().AddComponent<Engine::AudioSource>();
    source->playOnAwake = false;
    source->spatialBlend = 0.0f;
    _source = source;
    if (!library) {
        if (const SfxLibrary* asset = Engine::Resources::Load<SfxLibrary>("SfxLibrary")) {
            // A copy: clips are shared handles, and the service may outlive the resource cache.
            library = std::make_shared<const SfxLibrary>(*asset);
        }
    }
}

void AudioService::OnDestroy() { s_instance.Release(this); }

void AudioService::Play(SfxId id) {
    if (AudioService* service = Instance()) service->PlayEffect(id);
}

void AudioService::PlayEffect(SfxId id) {
    if (!SfxEnabled() || !library) return;
    const Engine::AudioClip* clip = library->Get(id);
    Engine::AudioSource* source = _source.Get();
    if (!clip || !source) return;
    source->PlayOneShot(*clip, volume);
}

bool AudioService::SfxEnabled() {
    if (s_sfxEnabled) return *s_sfxEnabled;
    return Engine::PlayerPrefs::GetInt(PrefKey, 1) == 1;
}

void AudioService::SetSfxEnabled(bool value) {
    s_sfxEnabled = value;
    Engine::PlayerPrefs::SetInt(PrefKey, value ? 1 : 0);
    (void)Engine::PlayerPrefs::Save();  // a failed save is logged by the settings themselves
}

}  // namespace Orvanta::Feedback
