#pragma once
// ScriptedDevice: a test's phone — a scripted location service and a recording Android bridge
// installed as the current ones, with the permission scripts reset. `Uninstall` puts the
// desktop defaults back; call it after the scene is gone, since services stop their backend
// when they are destroyed.

#include <memory>

#include "Engine/Device/AndroidBridge.h"
#include "Engine/Device/LocationService.h"
#include "Engine/Device/Permission.h"
#include "Tests/Support/Doubles/RecordingAndroidBridge.h"
#include "Tests/Support/Doubles/ScriptedLocationService.h"

namespace Tests {

struct ScriptedDevice {
    Tests::ScriptedLocationService* location = nullptr;
    Tests::RecordingAndroidBridge* bridge = nullptr;

    void Install() {
        auto scripted = std::make_unique<Tests::ScriptedLocationService>();
        location = scripted.get();
        Engine::LocationService::SetCurrent(std::move(scripted));
        auto recording = std::make_unique<Tests::RecordingAndroidBridge>();
        bridge = recording.get();
        Engine::AndroidBridge::SetCurrent(std::move(recording));
        Engine::Permission::ResetScripts();
    }
    void Uninstall() {
        Engine::LocationService::SetCurrent(nullptr);
        Engine::AndroidBridge::SetCurrent(nullptr);
        Engine::Permission::ResetScripts();
        location = nullptr;
        bridge = nullptr;
    }
};

}  // namespace Tests
