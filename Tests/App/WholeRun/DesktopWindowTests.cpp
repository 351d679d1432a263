// The desktop build on a display of its own (a private Xvfb): the window opens, and the game
// ends cleanly, with exit status 0 and the wallet kept, when the window's close button is pressed
// (what a window manager sends: WM_DELETE_WINDOW), on SIGTERM, on SIGINT and when the display
// goes away. In a window of another shape the game's frame keeps the phone's shape between dark
// bars, and a resized window goes back to that shape. Skipped where Xvfb is missing, failed
// instead under CI=true.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Engine/IO/Json.h"
#include "Tests/Support/TempFolder.h"

// NOTE: after every other header: Xlib defines short macros (None, Bool, Status).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Waits for `pid` to end within `limit`; -1 when it has not (it is then killed).
int WaitFor(pid_t pid, std::chrono::seconds limit) {
    const auto end = Clock::now() + limit;
    int status = 0;
    while (Clock::now() < end) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return status;
        if (done < 0) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

Window FindWindowNamed(Display* display, Window from, const char* name) {
    char* found = nullptr;
    if (XFetchName(display, from, &found) && found) {
        const bool same = std::strcmp(found, name) == 0;
        XFree(found);
        if (same) return from;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, from, &root, &parent, &children, &count)) return 0;
    Window result = 0;
    for (unsigned i = 0; i < count && !result; ++i) result = FindWindowNamed(display, children[i], name);
    if (children) XFree(children);
    return result;
}

enum class Ending { CloseButton, Terminate, Interrupt, DisplayGone };

class DesktopDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        if (!StartDisplay()) {
            const char* ci = std::getenv("CI");
            if (ci && std::string(ci) == "true") FAIL() << "Xvfb does not start under CI=true";
            GTEST_SKIP() << "Xvfb is not available here; the desktop window is not tested";
        }
    }
    void TearDown() override {
        if (_display) XCloseDisplay(_display);
        if (_game > 0) WaitFor(_game, std::chrono::seconds(0));
        if (_server > 0) {
            kill(_server, SIGTERM);
            WaitFor(_server, std::chrono::seconds(10));
        }
    }

    // A private X server; its display number comes back through -displayfd.
    bool StartDisplay() {
        int fds[2];
        if (pipe(fds) != 0) return false;
        _server = fork();
        if (_server == 0) {
            close(fds[0]);
            const int devnull = open("/dev/null", O_RDWR);
            dup2(devnull, 0);
            dup2(devnull, 1);
            dup2(devnull, 2);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1280x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&p, 1, 15000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return false;
        _displayName = ":" + number;
        _display = XOpenDisplay(_displayName.c_str());
        // NOTE: a window may go away while the test walks the window tree (the game makes and
        // drops windows while it starts); Xlib's own handler would end the test for that.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        return _display != nullptr;
    }

    // The X server goes away under the game, as when a session ends.
    void StopDisplay() {
        XCloseDisplay(_display);  // first: Xlib ends a client whose connection breaks
        _display = nullptr;
        kill(_server, SIGTERM);
        WaitFor(_server, std::chrono::seconds(10));
        _server = 0;
    }

    // The `orvanta` beside this test binary, in its desktop mode on the private display.
    void StartGame(const std::vector<std::string>& extra = {}) {
        const fs::path exe = fs::read_symlink("/proc/self/exe").parent_path() / "orvanta";
        const fs::path data = folder.Path() / "data", err = folder.Path() / "stderr.txt";
        fs::create_directories(data);
        std::ofstream(data / "wallet.json") << R"({"GoldBalance": 1234, "TotalGoldEarned": 5000})";
        const std::string dataArg = data.string(), errPath = err.string();
        _stderr = err;
        // In the sanitizer build: the system's X11, GL and D-Bus libraries keep one-off allocations
        // to the end, which the leak check would report as the game's; every other test still
        // checks the game's own memory.
        const char* asan = std::getenv("ASAN_OPTIONS");
        const std::string asanOptions = std::string(asan && *asan ? std::string(asan) + ":" : "") + "detect_leaks=0";
        _game = fork();
        if (_game == 0) {
            setenv("DISPLAY", _displayName.c_str(), 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            unsetenv("WAYLAND_DISPLAY");
            unsetenv("ORS_API_KEY");
            unsetenv("MAPBOX_ACCESS_TOKEN");
            setenv("ASAN_OPTIONS", asanOptions.c_str(), 1);
            // A child of a test runner may have inherited ignored signals; a user's terminal has none.
            signal(SIGINT, SIG_DFL);
            signal(SIGTERM, SIG_DFL);
            const int in = open("/dev/null", O_RDONLY);
            const int out = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(in, 0);
            dup2(out, 1);
            dup2(out, 2);
            std::vector<const char*> argv{exe.c_str(), "--data-dir", dataArg.c_str()};
            for (const std::string& arg : extra) argv.push_back(arg.c_str());
            argv.push_back(nullptr);
            execv(exe.c_str(), const_cast<char* const*>(argv.data()));
            _exit(127);
        }
    }

    // The game's window once it has opened (0 when it does not within the limit or the game ends).
    Window WaitForWindow() {
        const auto end = Clock::now() + std::chrono::seconds(60);
        while (Clock::now() < end) {
            if (Window w = FindWindowNamed(_display, DefaultRootWindow(_display), "Orvanta")) return w;
            int status = 0;
            if (waitpid(_game, &status, WNOHANG) == _game) {
                _game = 0;
                return 0;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return 0;
    }

    void PressCloseButton(Window window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(_display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(_display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(_display, window, False, NoEventMask, &event);
        XFlush(_display);
    }

    Tests::TempFolder folder;
    std::string _displayName;
    Display* _display = nullptr;
    pid_t _server = 0, _game = 0;
    fs::path _stderr;
};

class DesktopWindow : public DesktopDisplay, public ::testing::WithParamInterface<Ending> {};

TEST_P(DesktopWindow, TheWindowOpensAndTheGameEndsCleanly) {
    StartGame();
    const Window window = WaitForWindow();
    ASSERT_NE(window, 0u) << "no window named Orvanta appeared:\n" << ReadFile(_stderr);
    // The frames run a moment, so the end comes to a running game rather than one starting up.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    switch (GetParam()) {
        case Ending::CloseButton:
            PressCloseButton(window);
            break;
        case Ending::Terminate:
            kill(_game, SIGTERM);
            break;
        case Ending::Interrupt:
            kill(_game, SIGINT);
            break;
        case Ending::DisplayGone:
            StopDisplay();
            break;
    }
    const int status = WaitFor(_game, std::chrono::seconds(60));
    _game = 0;
    const std::string log = ReadFile(_stderr);
    ASSERT_NE(status, -1) << "the game did not end within a minute:\n" << log;
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << ":\n"
                                   << log;
    EXPECT_EQ(WEXITSTATUS(status), 0) << log;
    EXPECT_NE(log.find("[Graphics] Drawing with SDL window"), std::string::npos) << log;
    EXPECT_EQ(log.find("X Error"), std::string::npos) << log;
    if (GetParam() == Ending::DisplayGone)
        EXPECT_NE(log.find("[Window] The display " + _displayName + " went away"), std::string::npos) << log;
    const auto wallet = Engine::Json::ReadFile(folder.Path() / "data" / "wallet.json");
    ASSERT_TRUE(wallet.IsOk()) << wallet.Error();
    EXPECT_EQ(wallet.Value().value("GoldBalance", -1), 1234) << "the wallet is kept";
}

INSTANTIATE_TEST_SUITE_P(Endings, DesktopWindow,
                         ::testing::Values(Ending::CloseButton, Ending::Terminate, Ending::Interrupt,
                                           Ending::DisplayGone),
                         [](const ::testing::TestParamInfo<Ending>& info) {
                             switch (info.param) {
                                 case Ending::CloseButton:
                                     return std::string("CloseButton");
                                 case Ending::Terminate:
                                     return std::string("Sigterm");
                                 case Ending::Interrupt:
                                     return std::string("Sigint");
                                 case Ending::DisplayGone:
                                     return std::string("DisplayGone");
                             }
                             return std::string("Unknown");
                         });

// A landscape window, as asked for: the menu is drawn in a phone-shaped frame in its middle
// (315 x 700 at x 292), and the bars beside it stay dark.
TEST_F(DesktopDisplay, ALandscapeWindowShowsThePhoneShapedFrameBetweenDarkBars) {
    StartGame({"--screen", "900x700"});
    const Window window = WaitForWindow();
    ASSERT_NE(window, 0u) << "no window named Orvanta appeared:\n" << ReadFile(_stderr);
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(_display, window, &attributes));
    ASSERT_EQ(attributes.width, 900);
    ASSERT_EQ(attributes.height, 700);
    // A column's share of pixels that are not black, once the menu has been drawn (its
    // background is dark, not black).
    auto lit = [&](XImage* image, int x) {
        int count = 0;
        for (int y = 0; y < 700; y += 2) count += (XGetPixel(image, x, y) & 0xffffff) != 0 ? 1 : 0;
        return count / 350.0;
    };
    double frameLit = 0.0, barLit = 1.0;
    for (auto end = Clock::now() + std::chrono::seconds(60); Clock::now() < end && frameLit < 0.9;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        XImage* image = XGetImage(_display, window, 0, 0, 900, 700, AllPlanes, ZPixmap);
        if (!image) continue;
        frameLit = std::min({lit(image, 300), lit(image, 450), lit(image, 600)});
        barLit = std::max({lit(image, 0), lit(image, 150), lit(image, 290), lit(image, 608), lit(image, 899)});
        XDestroyImage(image);
    }
    EXPECT_GE(frameLit, 0.9) << "the frame shows the menu:\n" << ReadFile(_stderr);
    EXPECT_EQ(barLit, 0.0) << "the bars are dark";
    kill(_game, SIGTERM);
    EXPECT_NE(WaitFor(_game, std::chrono::seconds(60)), -1);
    _game = 0;
}

// Resized from outside (a user's drag; there is no window manager here to refuse), the window
// sets itself back to the phone's shape inside the size it was given.
TEST_F(DesktopDisplay, AResizedWindowGoesBackToThePhonesShape) {
    StartGame();
    const Window window = WaitForWindow();
    ASSERT_NE(window, 0u) << "no window named Orvanta appeared:\n" << ReadFile(_stderr);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    XResizeWindow(_display, window, 900, 700);
    XFlush(_display);
    XWindowAttributes attributes{};
    for (auto end = Clock::now() + std::chrono::seconds(20); Clock::now() < end;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_TRUE(XGetWindowAttributes(_display, window, &attributes));
        if (attributes.width == 315) break;
    }
    EXPECT_EQ(attributes.width, 315) << ReadFile(_stderr);
    EXPECT_EQ(attributes.height, 700);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_TRUE(XGetWindowAttributes(_display, window, &attributes));
    EXPECT_EQ(attributes.width, 315) << "and stays so: no resize loop";
    PressCloseButton(window);
    EXPECT_NE(WaitFor(_game, std::chrono::seconds(60)), -1);
    _game = 0;
}

}  // namespace
