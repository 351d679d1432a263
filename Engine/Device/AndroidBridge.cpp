/*
 * Holds the one installed AndroidBridge, creating the desktop one on first use, and moves JavaRef
 * ownership so that each reference is handed back once.
 */
#include "Engine/Device/AndroidBridge.h"

#include "Engine/Core/ResetForTests.h"
#include "Engine/Device/DesktopAndroidBridge.h"

namespace Engine {

JavaRef& JavaRef::operator=(JavaRef&& other) noexcept {
    if (this != &other) {
        Reset();
        _bridge = other._bridge;
        _id = other._id;
        other._bridge = nullptr;
    }
    return *this;
}

void JavaRef::Reset() {
    if (!_bridge) return;
    AndroidBridge* bridge = _bridge;
    // Cleared before the call, so a repeated Reset or the destructor finds nothing left to
    // release.
    _bridge = nullptr;
    bridge->ReleaseReference(_id);
}

namespace {
std::unique_ptr<AndroidBridge>& Slot() {
    static std::unique_ptr<AndroidBridge> current;
    return current;
}
}  // namespace

AndroidBridge& AndroidBridge::Current() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<DesktopAndroidBridge>();
    return *slot;
}

void AndroidBridge::SetCurrent(std::unique_ptr<AndroidBridge> bridge) {
    // The old bridge outlives the swap, so anything its destructor runs that asks for Current()
    // gets the new one.
    std::unique_ptr<AndroidBridge> old = std::move(Slot());
    Slot() = bridge ? std::move(bridge) : std::make_unique<DesktopAndroidBridge>();
    old.reset();
}

namespace {
const ResetStep reset(ResetOrder::Device, [] { AndroidBridge::SetCurrent(nullptr); });
}  // namespace

}  // namespace Engine
