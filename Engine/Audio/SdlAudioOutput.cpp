/*
 * Opens SDL's default audio device and feeds it from the mixer, which SDL drives through a
 * callback carrying the object's address. Opening and destruction mirror each other, so a
 * half-finished open is undone by the destructor.
 */
#include "Engine/Audio/SdlAudioOutput.h"

#include <SDL.h>

#include <span>

#include "Engine/Core/Log.h"

namespace Engine {

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // Built only after the subsystem has started, because the destructor always quits it.
    std::unique_ptr<SdlAudioOutput> output(new SdlAudioOutput());
    SDL_AudioSpec wanted{};
    wanted.freq = AudioMixer::SampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = AudioMixer::Channels;
    wanted.samples = 1024;
    wanted.callback = &SdlAudioOutput::Callback;
    wanted.userdata = output.get();
    SDL_AudioSpec obtained{};
    // The final 0 allows no format changes, so the callback gets exactly the layout requested.
    output->_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (output->_device == 0) {
        error = SDL_GetError();
        output.reset();  // the destructor quits the subsystem again
        return nullptr;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    output->_driver = driver ? driver : "";
    // SDL opens devices paused; no callback runs before this.
    SDL_PauseAudioDevice(output->_device, 0);
    Log::Info("[Audio] Sound on through the '" + output->_driver + "' audio driver.");
    return output;
}

SdlAudioOutput::~SdlAudioOutput() {
    // Closed first, so no callback can still use this object.
    if (_device != 0) SDL_CloseAudioDevice(_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::Callback(void* self, unsigned char* stream, int length) {
    auto* output = static_cast<SdlAudioOutput*>(self);
    // The length is in bytes: 4096 bytes are 2048 samples.
    std::span<int16_t> samples(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(length) / sizeof(int16_t));
    output->Mixer().Mix(samples);
}

}  // namespace Engine
