#include "Engine/Device/DesktopAndroidBridge.h"

#include "Engine/Core/Log.h"

namespace Engine {

JavaRef DesktopAndroidBridge::GetSystemService(const JavaRef& context, std::string_view name) {
    if (!context || name != "vibrator") return {};
    return JavaRef(this, VibratorId);
}

void DesktopAndroidBridge::VibrateDefault() { Log::Info("[AndroidBridge] Default vibration (no vibrator on desktop)"); }

}  // namespace Engine
