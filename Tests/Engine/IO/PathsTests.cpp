/*
 * Checks how Paths picks the data and assets folders, from environment variables, setters and
 * command-line options. Paths keeps its state in static members, so the environment test calls
 * Reset after each change of variable to make the next persistentDataPath call work the path out
 * afresh. ScopedEnv puts the environment back when a case ends, even when an assertion leaves the
 * test early.
 */
#include <cstdlib>
#include <optional>

#include "Engine/IO/Paths.h"
#include "Tests/Support/TempDataFolder.h"

namespace fs = std::filesystem;
using Engine::Paths;

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : _name(name) {
        // Copies the old text before the change, because setenv and unsetenv may invalidate the
        // pointer getenv returned.
        if (const char* old = std::getenv(name)) _old = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (_old) {
            setenv(_name, _old->c_str(), 1);
        } else {
            unsetenv(_name);
        }
    }

private:
    const char* _name;
    // Empty when the variable was not set, so the destructor can tell that from a variable set to
    // an empty string.
    std::optional<std::string> _old;
};

class PathsTest : public Tests::TempDataFolder {};

}  // namespace

TEST_F(PathsTest, DataFolderDefaultsFollowTheBaseDirectoryRules) {
    const std::string home = (folder() / "home").string();
    const std::string xdg = (folder() / "xdg").string();
    struct Case {
        const char* xdgDataHome;
        fs::path expected;
    };
    const Case cases[] = {
        {xdg.c_str(), folder() / "xdg" / "some-game"},
        {nullptr, folder() / "home" / ".local" / "share" / "some-game"},
        {"", folder() / "home" / ".local" / "share" / "some-game"},
        {"relative/path", folder() / "home" / ".local" / "share" / "some-game"},  // relative values are ignored
    };
    ScopedEnv homeEnv("HOME", home.c_str());
    Paths::SetDataFolderName("some-game");
    for (const Case& c : cases) {
        // Lives for one pass of the loop and must come before Reset, so that the path is worked
        // out under this case's value.
        ScopedEnv xdgEnv("XDG_DATA_HOME", c.xdgDataHome);
        Paths::Reset();
        EXPECT_EQ(Paths::persistentDataPath(), c.expected);
        EXPECT_TRUE(fs::is_directory(c.expected)) << "created on first use";
    }
    Paths::SetDataFolderName("application");
}

TEST_F(PathsTest, CommandLineSetsBothFolders) {
    const std::string data = (folder() / "d1").string();
    const std::string assets = (folder() / "a1").string();
    const std::string dataEq = "--data-dir=" + (folder() / "d2").string();
    const char* argv[] = {"orvanta",      "--headless",   "--data-dir", data.c_str(),
                          "--assets-dir", assets.c_str(), "--seed",     "5"};
    // Of the 8 arguments the program name and two option pairs are taken, 8 - 1 - 4, which leaves
    // three in their old order.
    auto rest = Paths::ApplyCommandLine(8, argv);
    EXPECT_EQ(rest, (std::vector<std::string>{"--headless", "--seed", "5"}));
    EXPECT_EQ(Paths::persistentDataPath(), folder() / "d1");
    EXPECT_TRUE(fs::is_directory(folder() / "d1"));
    EXPECT_EQ(Paths::assetsPath(), folder() / "a1");

    const char* argv2[] = {"orvanta", dataEq.c_str()};
    EXPECT_TRUE(Paths::ApplyCommandLine(2, argv2).empty());
    EXPECT_EQ(Paths::persistentDataPath(), folder() / "d2");
}
