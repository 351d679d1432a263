#pragma once
// SdlAudioOutput: the audio output on an SDL audio device (48 kHz, 16-bit stereo; SDL converts
// when the device wants another format). The device's thread pulls from the mixer.
//
// It initialises only SDL's audio subsystem and quits only that again, so the window and the
// game controllers keep their own subsystems. When no device opens, the subsystem stays up for
// the process (see Open).

#include <memory>
#include <string>

#include "Engine/Audio/AudioOutput.h"

namespace Engine {

class SdlAudioOutput final : public AudioOutput {
public:
    // The open device, or null with the reason in `error`.
    static std::unique_ptr<SdlAudioOutput> Open(std::string& error);
    ~SdlAudioOutput() override;

    const std::string& DriverName() const { return _driver; }

private:
    SdlAudioOutput() : AudioOutput(Kind::Device) {}
    static void Callback(void* self, unsigned char* stream, int length);

    unsigned int _device = 0;
    bool _quitSubsystem = true;
    std::string _driver;
};

}  // namespace Engine
