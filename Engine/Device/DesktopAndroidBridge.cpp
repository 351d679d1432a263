#include "Engine/Device/DesktopAndroidBridge.h"

#include "Engine/Core/Log.h"

namespace Engine {

Status DesktopAndroidBridge::VibrateWaveform(const std::vector<int64_t>&, const std::vector<int>&, int) {
    return Status::Failure("no vibrator on this device");
}

Status DesktopAndroidBridge::Vibrate(const std::vector<int64_t>&, int) {
    return Status::Failure("no vibrator on this device");
}

void DesktopAndroidBridge::VibrateDefault() { Log::Info("[AndroidBridge] Default vibration (no vibrator on desktop)"); }

}  // namespace Engine
