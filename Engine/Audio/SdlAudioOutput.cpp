#include "Engine/Audio/SdlAudioOutput.h"

#include <SDL.h>

#include <span>

#include "Engine/Core/Log.h"
#include "Engine/Core/ResetForTests.h"

namespace Engine {

namespace {
// NOTE: when no device opens, the audio subsystem stays initialised (one reference, for the
// process) instead of being quit at once: quitting waits for the driver's device-watch thread to
// end its sleep (ALSA's sleeps 0.1 s at a time), which every headless job on a machine without a
// sound card would pay at its start. The thread costs nothing meanwhile; the process's end ends it.
bool s_keptAfterFailure = false;

const ResetStep reset(ResetOrder::Audio, [] {
    if (!s_keptAfterFailure) return;
    s_keptAfterFailure = false;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);  // a later open then starts from the environment again
});
}  // namespace

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlAudioOutput> output(new SdlAudioOutput());
    SDL_AudioSpec wanted{};
    wanted.freq = AudioMixer::SampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = AudioMixer::Channels;
    wanted.samples = 1024;
    wanted.callback = &SdlAudioOutput::Callback;
    wanted.userdata = output.get();
    SDL_AudioSpec obtained{};
    output->_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (output->_device == 0) {
        error = SDL_GetError();
        output->_quitSubsystem = s_keptAfterFailure;  // one reference is kept, any other quit again
        s_keptAfterFailure = true;
        output.reset();
        return nullptr;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    output->_driver = driver ? driver : "";
    SDL_PauseAudioDevice(output->_device, 0);
    Log::Info("[Audio] Sound on through the '" + output->_driver + "' audio driver.");
    return output;
}

SdlAudioOutput::~SdlAudioOutput() {
    if (_device != 0) SDL_CloseAudioDevice(_device);
    if (_quitSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::Callback(void* self, unsigned char* stream, int length) {
    auto* output = static_cast<SdlAudioOutput*>(self);
    // The length is in bytes: 4096 bytes are 2048 samples.
    std::span<int16_t> samples(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(length) / sizeof(int16_t));
    output->Mixer().Mix(samples);
}

}  // namespace Engine
