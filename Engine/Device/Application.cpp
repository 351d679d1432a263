/*
 * Answers questions about the device and the app from one shared State and from Linux system files
 * under /sys, /proc and /etc. The setters change that State, and some redirect the getters: a
 * reachability set there wins over the network interfaces, and the battery getters search
 * whichever folder is set. System files are read again on each call, so answers follow the
 * machine. Data that is missing or unreadable gives a fallback value. A registered reset step puts
 * the State back to its defaults.
 */
#include "Engine/Device/Application.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <system_error>
#include <vector>

#include "Engine/Core/ResetForTests.h"

namespace Engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDefaultVersion = "0.1.0";
constexpr int DefaultScreenWidth = 1080;
constexpr int DefaultScreenHeight = 1920;

// Reset assigns a freshly constructed State, so these initializers are the defaults both at
// startup and after a reset.
struct State {
    bool emulateMobile = false;
    std::string version = kDefaultVersion;
    // Empty means that the network interfaces are asked.
    std::optional<NetworkReachability> reachability;
    fs::path powerSupplyFolder = "/sys/class/power_supply";
    int screenWidth = DefaultScreenWidth;
    int screenHeight = DefaultScreenHeight;
};

// A function-local static is built on first use, so it is ready even when another file's static
// initializer calls in.
State& TheState() {
    static State state;
    return state;
}

// The first line of a small system file, trimmed; empty when unreadable.
std::string ReadLine(const fs::path& path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) return {};
    // Takes unsigned char because isspace is undefined for negative values, which plain char can
    // hold for non-ASCII bytes.
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    line.erase(line.begin(), std::find_if(line.begin(), line.end(), notSpace));
    // base() of the reverse iterator points just past the last non-space character, so "Full  "
    // becomes "Full". A blank line is already empty by now.
    line.erase(std::find_if(line.rbegin(), line.rend(), notSpace).base(), line.end());
    return line;
}

// The first battery of the power-supply class, or empty.
fs::path FindBattery() {
    std::error_code error;
    // With the error_code overload, a missing folder is reported in `error` and reads as no
    // battery instead of throwing.
    fs::directory_iterator it(TheState().powerSupplyFolder, error);
    if (error) return {};
    std::vector<fs::path> batteries;
    for (const auto& entry : it) {
        if (ReadLine(entry.path() / "type") == "Battery") batteries.push_back(entry.path());
    }
    if (batteries.empty()) return {};
    // With BAT1 listed before BAT0, BAT0 is still chosen, so the level and the status describe the
    // same battery.
    std::sort(batteries.begin(), batteries.end());  // directory order is arbitrary
    return batteries.front();
}

std::string OsReleasePrettyName() {
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line)) {
        if (!line.starts_with("PRETTY_NAME=")) continue;
        // 12 is the length of "PRETTY_NAME=".
        std::string value = line.substr(12);
        // Strips one matching pair of quotes, so "Example OS" in quotes loses both. The size check
        // keeps a lone quote character from counting as its own partner.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        return value;
    }
    return {};
}

// The processor's model as /proc/cpuinfo names it ("model name" on x86, "Model" or "Hardware"
// on ARM), or empty.
std::string CpuModelName() {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string key = line.substr(0, colon);
        // The file pads keys with tabs before the colon; without this trim "model name" would not
        // match.
        key.erase(std::find_if(key.rbegin(), key.rend(), [](unsigned char c) { return !std::isspace(c); }).base(),
                  key.end());
        if (key != "model name" && key != "Model" && key != "Hardware") continue;
        std::string value = line.substr(colon + 1);
        value.erase(value.begin(),
                    std::find_if(value.begin(), value.end(), [](unsigned char c) { return !std::isspace(c); }));
        // The first non-empty match wins, so the repeated blocks of a multi-core machine give one
        // name; a key with no value lets the search go on.
        if (!value.empty()) return value;
    }
    return {};
}

}  // namespace

const char* ToString(NetworkReachability value) {
    switch (value) {
        case NetworkReachability::NotReachable:
            return "NotReachable";
        case NetworkReachability::ReachableViaCarrierDataNetwork:
            return "ReachableViaCarrierDataNetwork";
        case NetworkReachability::ReachableViaLocalAreaNetwork:
            return "ReachableViaLocalAreaNetwork";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "NotReachable";
}

const char* ToString(BatteryStatus value) {
    switch (value) {
        case BatteryStatus::Unknown:
            return "Unknown";
        case BatteryStatus::Charging:
            return "Charging";
        case BatteryStatus::Discharging:
            return "Discharging";
        case BatteryStatus::NotCharging:
            return "NotCharging";
        case BatteryStatus::Full:
            return "Full";
    }
    return "Unknown";
}

bool Application::isMobilePlatform() { return TheState().emulateMobile; }
void Application::SetEmulateMobile(bool emulate) { TheState().emulateMobile = emulate; }

std::string Application::version() { return TheState().version; }
void Application::SetVersion(std::string version) { TheState().version = std::move(version); }

std::string Application::deviceModel() {
    const std::string product = ReadLine("/sys/class/dmi/id/product_name");
    const std::string vendor = ReadLine("/sys/class/dmi/id/sys_vendor");
    if (!product.empty() && !vendor.empty()) return product + " (" + vendor + ")";
    if (!product.empty()) return product;
    // Boards without firmware tables (single-board computers) name themselves in the device tree.
    std::string board = ReadLine("/proc/device-tree/model");
    // Device-tree strings end in a NUL byte, which the whitespace trim leaves in place; it would
    // otherwise become part of the returned name.
    board.erase(std::find(board.begin(), board.end(), '\0'), board.end());
    if (!board.empty()) return board;
    // Virtual machines and containers often have neither: the processor is what is left to tell.
    std::string details;
    utsname names{};
    if (uname(&names) == 0) details = names.machine;
    // The separator is added only when uname gave a machine name: "x86_64" and "Example CPU" end
    // as "Desktop (x86_64, Example CPU)". With neither known, the result is plain "Desktop".
    if (const std::string cpu = CpuModelName(); !cpu.empty()) details += (details.empty() ? "" : ", ") + cpu;
    return details.empty() ? "Desktop" : "Desktop (" + details + ")";
}

std::string Application::operatingSystem() {
    std::string text = "Linux";
    utsname names{};
    // If uname fails, the text stays "Linux"; otherwise it is the system name and kernel release,
    // with the distribution appended after a slash when known.
    if (uname(&names) == 0) text = std::string(names.sysname) + " " + names.release;
    const std::string distribution = OsReleasePrettyName();
    if (!distribution.empty()) text += " / " + distribution;
    return text;
}

NetworkReachability Application::internetReachability() {
    if (TheState().reachability) return *TheState().reachability;
    std::error_code error;
    fs::directory_iterator it("/sys/class/net", error);
    if (error) return NetworkReachability::NotReachable;
    for (const auto& entry : it) {
        // The loopback interface exists without any network and would make an offline machine look
        // connected.
        if (entry.path().filename() == "lo") continue;
        // The link state is the whole test, and no host is contacted. Each working link counts as
        // local area; the carrier value comes only from SetInternetReachability.
        const std::string state = ReadLine(entry.path() / "operstate");
        // "unknown" is what many virtual links (tunnels, some containers) report while working.
        if (state == "up" || state == "unknown") return NetworkReachability::ReachableViaLocalAreaNetwork;
    }
    return NetworkReachability::NotReachable;
}

void Application::SetInternetReachability(std::optional<NetworkReachability> value) { TheState().reachability = value; }

float Application::batteryLevel() {
    const fs::path battery = FindBattery();
    // -1 stands for an unknown level, here and on each failure below.
    if (battery.empty()) return -1.0f;
    const std::string capacity = ReadLine(battery / "capacity");
    try {
        size_t used = 0;
        // stoi throws on empty or non-numeric text and on overflow, and the handler below turns
        // both into -1.
        int percent = std::stoi(capacity, &used);
        // Rejects trailing text: for "85%" stoi uses 2 of 3 characters. A plain "85" gives 0.85,
        // and "104" is capped to 1.0.
        if (used != capacity.size() || percent < 0) return -1.0f;
        return static_cast<float>(std::min(percent, 100)) / 100.0f;
    } catch (const std::exception&) {
        return -1.0f;
    }
}

BatteryStatus Application::batteryStatus() {
    const fs::path battery = FindBattery();
    if (battery.empty()) return BatteryStatus::Unknown;
    const std::string status = ReadLine(battery / "status");
    // The comparisons are exact, including the lower-case "charging" in "Not charging"; other
    // text, or an unreadable file, ends as Unknown.
    if (status == "Charging") return BatteryStatus::Charging;
    if (status == "Discharging") return BatteryStatus::Discharging;
    if (status == "Not charging") return BatteryStatus::NotCharging;
    if (status == "Full") return BatteryStatus::Full;
    return BatteryStatus::Unknown;
}

void Application::SetPowerSupplyFolder(fs::path folder) { TheState().powerSupplyFolder = std::move(folder); }

int Application::screenWidth() { return TheState().screenWidth; }
int Application::screenHeight() { return TheState().screenHeight; }
void Application::SetScreenSize(int width, int height) {
    // Raises zero and negative sizes to 1, so a caller can divide by either side.
    TheState().screenWidth = std::max(width, 1);
    TheState().screenHeight = std::max(height, 1);
}

void Application::Reset() { TheState() = State{}; }

namespace {
const ResetStep reset(ResetOrder::Device, [] { Application::Reset(); });
}  // namespace

}  // namespace Engine
