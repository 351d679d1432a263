#pragma once
// Application: what the game may ask about the application, the device and the screen.
//
// On the desktop: not a mobile platform (a development switch, `SetEmulateMobile(true)`,
// makes it answer like a phone so that phone-only paths such as haptics run and log), never
// the editor, always playing. Device model and operating system come from the machine
// (/sys/class/dmi or the device tree, else the processor; /etc/os-release, uname); the battery from the Linux
// power-supply class
// (/sys/class/power_supply) when a battery is there, else level -1 and status Unknown.
// Internet reachability: local network when any interface other than loopback is up.
// The screen size is whatever the window (or, headless, the runner) sets; 1080 x 1920 until then.
// Setters other than the screen size exist for tests and development.

#include <filesystem>
#include <optional>
#include <string>

namespace Engine {

enum class NetworkReachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork,
};
const char* ToString(NetworkReachability value);

enum class BatteryStatus { Unknown, Charging, Discharging, NotCharging, Full };
const char* ToString(BatteryStatus value);

class Application {
public:
    static bool isMobilePlatform();
    static void SetEmulateMobile(bool emulate);
    static bool isEditor() { return false; }
    static bool isPlaying() { return true; }

    static std::string version();  // the version name, "0.1.0" unless set
    static void SetVersion(std::string version);

    static std::string deviceModel();
    static std::string operatingSystem();

    static NetworkReachability internetReachability();
    static void SetInternetReachability(std::optional<NetworkReachability> value);  // nullopt: ask the machine

    static float batteryLevel();  // 0..1, or -1 when unknown
    static BatteryStatus batteryStatus();
    // Where the power-supply class is read from ("/sys/class/power_supply"); tests use a fixture.
    static void SetPowerSupplyFolder(std::filesystem::path folder);

    static int screenWidth();
    static int screenHeight();
    static void SetScreenSize(int width, int height);

    // Back to the start-up values (no emulation, default version and screen, real machine). For tests.
    static void Reset();
};

}  // namespace Engine
