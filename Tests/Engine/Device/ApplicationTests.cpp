/*
 * These tests check the answers the desktop gives about its platform, battery, version, network
 * and screen. Application keeps its settings in static state, so a setter changes what later
 * queries return until another setter or Reset. Battery answers are read from a folder laid out
 * like the Linux power-supply class, either a stored fixture or one written by the test.
 */
#include "Engine/Device/Application.h"
#include "Tests/Support/TempDataFolder.h"

using Engine::Application;
using Engine::BatteryStatus;

namespace {

// The base supplies folder(), where the status test builds its own battery directory.
class ApplicationTest : public Tests::TempDataFolder {};

const std::filesystem::path Fixtures = std::filesystem::path(ORVANTA_TEST_DATA_DIR) / "Engine" / "Device";

}  // namespace

TEST_F(ApplicationTest, DesktopIsNotMobileUnlessEmulated) {
    EXPECT_FALSE(Application::isMobilePlatform());
    EXPECT_FALSE(Application::isEditor());
    EXPECT_TRUE(Application::isPlaying());
    Application::SetEmulateMobile(true);
    EXPECT_TRUE(Application::isMobilePlatform());
    // Reset also drops the emulation flag, so the platform reads as desktop again.
    Application::Reset();
    EXPECT_FALSE(Application::isMobilePlatform());
}

TEST_F(ApplicationTest, BatteryFromThePowerSupplyClass) {
    Application::SetPowerSupplyFolder(Fixtures / "power_supply");
    EXPECT_FLOAT_EQ(Application::batteryLevel(), 0.57f);
    EXPECT_EQ(Application::batteryStatus(), BatteryStatus::NotCharging);

    // Mains only (a desktop without battery), or no power-supply class at all: unknown.
    for (const char* folder : {"power_supply_none", "no_such_folder"}) {
        Application::SetPowerSupplyFolder(Fixtures / folder);
        // -1 stands for an unknown level, which keeps it apart from an empty battery at 0. A
        // missing folder is answered the same way and is not an error.
        EXPECT_FLOAT_EQ(Application::batteryLevel(), -1.0f) << folder;
        EXPECT_EQ(Application::batteryStatus(), BatteryStatus::Unknown) << folder;
    }
}

TEST_F(ApplicationTest, BatteryStatusNames) {
    struct Case {
        const char* sysfs;
        BatteryStatus status;
        const char* name;
    };
    // The kernel's text and the enum's name differ for "Not charging", which has a space only in
    // the file. Text that is not recognised maps to Unknown.
    const Case cases[] = {
        {"Charging", BatteryStatus::Charging, "Charging"},
        {"Discharging", BatteryStatus::Discharging, "Discharging"},
        {"Not charging", BatteryStatus::NotCharging, "NotCharging"},
        {"Full", BatteryStatus::Full, "Full"},
        {"Something new", BatteryStatus::Unknown, "Unknown"},
    };
    // One subfolder per supply, with its properties in separate files. Each value ends in a
    // newline, as in sysfs, so the reader has to cope with it.
    const auto supply = folder() / "supply" / "BAT1";
    ASSERT_TRUE(Engine::FileIO::WriteAllText(supply / "type", "Battery\n"));
    ASSERT_TRUE(Engine::FileIO::WriteAllText(supply / "capacity", "100\n"));
    Application::SetPowerSupplyFolder(folder() / "supply");
    for (const Case& c : cases) {
        // The file is rewritten under an unchanged folder setting, so a status cached from the
        // previous case would fail here.
        ASSERT_TRUE(Engine::FileIO::WriteAllText(supply / "status", std::string(c.sysfs) + "\n"));
        EXPECT_EQ(Application::batteryStatus(), c.status) << c.sysfs;
        EXPECT_STREQ(Engine::ToString(c.status), c.name);
    }
    // Capacity is a percentage and the level a fraction: 100 becomes 1.0.
    EXPECT_FLOAT_EQ(Application::batteryLevel(), 1.0f);
    ASSERT_TRUE(Engine::FileIO::WriteAllText(supply / "capacity", "garbage\n"));
    // Unreadable capacity gives the unknown level, not 0.
    EXPECT_FLOAT_EQ(Application::batteryLevel(), -1.0f);
}

TEST_F(ApplicationTest, DescriptionsAndSettings) {
    EXPECT_FALSE(Application::deviceModel().empty());
    EXPECT_TRUE(Application::operatingSystem().starts_with("Linux")) << Application::operatingSystem();
    EXPECT_EQ(Application::version(), "0.1.0");
    Application::SetVersion("1.2.3");
    EXPECT_EQ(Application::version(), "1.2.3");

    Application::SetInternetReachability(Engine::NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(Application::internetReachability(), Engine::NetworkReachability::ReachableViaCarrierDataNetwork);

    // Without a call to SetScreenSize the screen is portrait, 1080 by 1920.
    EXPECT_EQ(Application::screenWidth(), 1080);
    EXPECT_EQ(Application::screenHeight(), 1920);
    Application::SetScreenSize(720, 1280);
    EXPECT_EQ(Application::screenWidth(), 720);
    EXPECT_EQ(Application::screenHeight(), 1280);
}
