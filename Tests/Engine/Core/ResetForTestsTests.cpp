/*
 * Changes one setting after another across the engine, calls ResetForTests once, and checks that
 * the changes are gone. These settings are process-wide, so whatever the reset missed would leak
 * into the next test. New global state in the engine needs a line on both sides of the reset call
 * here.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/ResetForTests.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Device/AndroidBridge.h"
#include "Engine/Device/Application.h"
#include "Engine/Device/LocationService.h"
#include "Engine/Device/Permission.h"
#include "Engine/IO/Paths.h"
#include "Engine/IO/PlayerPrefs.h"
#include "Engine/Text/Culture.h"
#include "Engine/Text/Format.h"
#include "Tests/Support/Doubles/RecordingAndroidBridge.h"
#include "Tests/Support/Doubles/ScriptedLocationService.h"
#include "Tests/Support/TempFolder.h"

namespace {

TEST(ResetForTests, ReturnsEveryPartOfTheEngineToItsStartState) {
    Tests::TempFolder folder;
    Engine::Paths::SetPersistentDataPath(folder.Path());
    Engine::PlayerPrefs::SetInt("kept_in_memory", 7);
    Engine::SceneManager::RegisterScene(3, "Scratch", [] {});
    auto* object = &Engine::GameObject::Create("left over");
    Engine::Ref<Engine::GameObject> leftOver(object);
    // Moves the frame count off 0, so the check after the reset has something to detect.
    Engine::RunFrame(0.25f, 0.25f);
    // Ownership passes to the engine, which leaves no pointer here to compare with. The checks
    // below therefore ask for the type of the current service.
    Engine::LocationService::SetCurrent(std::make_unique<Tests::ScriptedLocationService>());
    Engine::AndroidBridge::SetCurrent(std::make_unique<Tests::RecordingAndroidBridge>());
    Engine::Permission::SetDefaultScript(Engine::PermissionScript::Denied());
    Engine::Application::SetEmulateMobile(true);
    Engine::Culture::SetCurrent(Engine::Culture::CommaDecimal());

    Engine::ResetForTests();

    EXPECT_FALSE(leftOver) << "the world is empty";
    EXPECT_EQ(Engine::Time::frameCount(), 0);
    EXPECT_EQ(dynamic_cast<Tests::ScriptedLocationService*>(&Engine::LocationService::Current()), nullptr);
    EXPECT_EQ(dynamic_cast<Tests::RecordingAndroidBridge*>(&Engine::AndroidBridge::Current()), nullptr);
    EXPECT_TRUE(Engine::Permission::HasUserAuthorizedPermission("any"));
    EXPECT_FALSE(Engine::Application::isMobilePlatform());
    // With the comma culture set earlier, this would read 1,5.
    EXPECT_EQ(Engine::ToString(1.5, "F1"), "1.5") << "the invariant culture again";

    // Settings read again from the (new) data folder: the unsaved value is gone.
    Engine::Paths::SetPersistentDataPath(folder.Path());
    // The value was set but not saved, so it existed only in memory. Finding it here would mean
    // that the settings cache outlived the reset.
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey("kept_in_memory"));
    // The path was set and the settings were read again above, so a second reset is needed to
    // clean up.
    Engine::ResetForTests();
}

}  // namespace
