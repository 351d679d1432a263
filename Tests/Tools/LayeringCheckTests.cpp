// scripts/check-layering, run on the repository and on small trees made for each rule.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Tests/Support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Starts the layering script as a child process and judges it from outside, by its exit code and
// its combined output. The fixture builds a small source tree in a temporary folder that the
// script is expected to accept. Tests then run the script on that tree unchanged, or add one
// offending file at a time and expect a failure that names it. One test points the script at the
// repository itself, so its result depends on the real sources. A case proves something only while
// the base tree passes, which has its own test.
struct CheckResult {
    // Stays -1 when the pipe cannot be opened. No test expects -1, so a check that never ran
    // cannot pass for a result.
    int exitCode = -1;
    std::string output;
};

// Runs the check on `root` (a path of ours: the repository or a temporary folder).
CheckResult RunCheck(const fs::path& root) {
    // The script is taken from the repository even when root is a temporary tree, so the trees
    // need no scripts folder.
    const fs::path script = fs::path(ORVANTA_SOURCE_DIR) / "scripts" / "check-layering";
    // The quotes keep a path with spaces as one argument. popen captures standard output alone, so
    // 2>&1 is needed for messages on standard error to reach the output.
    const std::string command = "'" + script.string() + "' '" + root.string() + "' 2>&1";
    CheckResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) result.output += buffer;
    // pclose waits for the child and returns a wait status, not the exit code, so it has to be
    // decoded. A child ended by a signal has no exit code and gives -1.
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // script starts. An existing file is overwritten.
    std::ofstream(file) << text;
}

// A tree that keeps every rule: each layer including what it may.
class LayeringCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(_tree.Path() / "cmake");
        // copy_file does not create folders, so cmake must exist first. Using the repository's own
        // lists means that a folder renamed there may need the same change in the files below.
        fs::copy_file(fs::path(ORVANTA_SOURCE_DIR) / "cmake" / "EngineFolders.cmake",
                      _tree.Path() / "cmake" / "EngineFolders.cmake");
        fs::copy_file(fs::path(ORVANTA_SOURCE_DIR) / "cmake" / "AppFolders.cmake",
                      _tree.Path() / "cmake" / "AppFolders.cmake");
        Write(_tree.Path() / "Engine/Core/Log.h", "#pragma once\n#include <string>\n");
        Write(_tree.Path() / "Engine/IO/Json.h",
              "#pragma once\n#include <nlohmann/json.hpp>\n#include \"Engine/Core/Log.h\"\n");
        // The same curl include is expected to fail in Scripts/Core, so this file shows that the
        // folder decides, not the header alone.
        Write(_tree.Path() / "Engine/Web/CurlWebClient.cpp", "#include <curl/curl.h>\n#include \"Engine/IO/Json.h\"\n");
        Write(_tree.Path() / "Scripts/Intervals/Timeline.h", "#pragma once\n#include <vector>\n#include <cmath>\n");
        Write(_tree.Path() / "Scripts/Intervals/Timeline.cpp", "#include \"Scripts/Intervals/Timeline.h\"\n");
        Write(_tree.Path() / "Scripts/Core/Hub.h",
              "#pragma once\n#include <glm/vec4.hpp>\n#include \"Engine/IO/Json.h\"\n#include "
              "\"Scripts/Intervals/Timeline.h\"\n");
        Write(_tree.Path() / "App/Scenes/Scenes.h", "#pragma once\n#include \"Scripts/Core/Hub.h\"\n");
        // The product name is accepted here in a comment, while a similar comment under Engine is
        // one of the failing cases.
        Write(_tree.Path() / "App/Scenes/Scenes.cpp", "#include \"App/Scenes/Scenes.h\"\n// Orvanta's scenes\n");
        Write(_tree.Path() / "App/Pilot/MenuPilot.cpp", "#include \"App/Scenes/Scenes.h\"\n");
        Write(_tree.Path() / "App/GameStart.h", "#pragma once\n#include \"App/Scenes/Scenes.h\"\n");
        Write(_tree.Path() / "App/Headless/HeadlessApp.h", "#pragma once\n#include \"App/GameStart.h\"\n");
        Write(_tree.Path() / "App/Desktop/DesktopApp.h", "#pragma once\n#include \"App/GameStart.h\"\n");
        Write(_tree.Path() / "App/main.cpp",
              "#include \"App/Desktop/DesktopApp.h\"\n#include \"App/Headless/HeadlessApp.h\"\n");
    }

    const fs::path& Tree() const { return _tree.Path(); }

private:
    Tests::TempFolder _tree{"orvanta-layering"};
};

TEST_F(LayeringCheckTest, TheRepositoryKeepsItsLayers) {
    const CheckResult result = RunCheck(ORVANTA_SOURCE_DIR);
    EXPECT_EQ(result.exitCode, 0) << result.output;
}

TEST_F(LayeringCheckTest, ATreeThatKeepsEveryRulePasses) {
    const CheckResult result = RunCheck(Tree());
    EXPECT_EQ(result.exitCode, 0) << result.output;
}

TEST_F(LayeringCheckTest, EachForbiddenIncludeFailsAndNamesItsFile) {
    struct Case {
        const char* file;
        const char* text;
    };
    // Nothing is compiled, so an included header need not exist: App/Scenes.h is not in the tree.
    // A row must not reuse a path that SetUp writes, because the loop would overwrite that file
    // and then delete it.
    const Case cases[] = {
        {"Engine/Core/Uses.cpp", "#include \"Scripts/Core/Hub.h\"\n"},
        {"Engine/IO/Uses.cpp", "#include \"App/Scenes.h\"\n"},
        {"Engine/Core/Later.h", "#include \"Engine/IO/Json.h\"\n"},      // a later engine folder
        {"Engine/Render/Mesh.h", "#include \"Engine/Core/Log.h\"\n"},    // fine itself...
        {"Engine/Core/Unknown.h", "#include \"Engine/Gadgets/X.h\"\n"},  // ...an unlisted folder is not
        {"Scripts/Intervals/Bad.h", "#include \"Scripts/Core/Hub.h\"\n"},
        {"Scripts/Intervals/Engine.h", "#include \"Engine/Core/Log.h\"\n"},
        {"Scripts/Intervals/Glm.h", "#include <glm/vec3.hpp>\n"},
        {"Scripts/Core/Curl.cpp", "#include <curl/curl.h>\n"},
        {"Scripts/Core/Sdl.cpp", "  #  include <SDL2/SDL.h>\n"},
        {"Scripts/Core/Json.h", "#include <nlohmann/json.hpp>\n"},
        {"App/Gl.cpp", "#include <GL/gl.h>\n"},
        {"App/Egl.cpp", "#include <EGL/egl.h>\n"},
        {"App/Epoxy.cpp", "#include <epoxy/gl.h>\n"},
        {"App/Http.cpp", "#include \"httplib.h\"\n"},
        // Relative includes reach folders that a path from the root would name.
        {"Engine/Core/Relative.h", "#include \"../IO/Json.h\"\n"},                      // a later engine folder
        {"Engine/IO/Relative.h", "#include \"../../Scripts/Core/Hub.h\"\n"},            // game code
        {"App/Scenes/Relative.cpp", "#include \"./Scenes.h\"\n"},                       // even a harmless one
        {"Scripts/Core/Header.h", "#pragma once\n#include \"App/Scenes/Scenes.h\"\n"},  // game code on the app
        {"Scripts/Core/Tested.h", "#include \"Tests/Support/TempFolder.h\"\n"},
        // The application's folders in their order.
        {"App/Scenes/Back.cpp", "#include \"App/Pilot/MenuPilot.h\"\n"},
        {"App/Pictures/Back.cpp", "#include \"App/GameStart.h\"\n"},
        {"App/StartBack.cpp", "#include \"App/Headless/HeadlessApp.h\"\n"},
        {"App/Headless/Back.cpp", "#include \"App/Desktop/DesktopApp.h\"\n"},
        {"App/Desktop/Main.cpp", "#include \"App/main.cpp\"\n"},
        {"App/Gadgets/Unlisted.cpp", "#include \"App/GameStart.h\"\n"},
        {"App/Scenes/Unlisted.cpp", "#include \"App/Gadgets/X.h\"\n"},
        {"App/Headless/Bench.cpp", "#include \"Bench/BenchGame.h\"\n"},
        {"Engine/IO/Name.h", "// where the ORVANTA data lives\n"},
        {"Engine/Web/Agent.cpp", "const char* agent = \"Orvanta\";\n"},
    };
    for (const Case& c : cases) {
        // EXPECT failures do not stop the loop, so the trace tells which row failed.
        SCOPED_TRACE(c.file);
        const fs::path file = Tree() / c.file;
        Write(file, c.text);
        const CheckResult result = RunCheck(Tree());
        // The one row that must pass is picked out by its path, so renaming it there means
        // renaming it here. The std::string makes this compare text rather than pointers.
        if (std::string(c.file) == "Engine/Render/Mesh.h") {
            EXPECT_EQ(result.exitCode, 0) << result.output;
        } else {
            // Exactly 1 is expected, not just any failure: a shell that cannot find the script
            // returns 127, which must not count as a broken rule.
            EXPECT_EQ(result.exitCode, 1) << result.output;
            // The exit code alone would not show which file was blamed. The path must appear as
            // written in the row, with its folders.
            EXPECT_NE(result.output.find(c.file), std::string::npos) << result.output;
        }
        // Removing the file keeps one row's violation out of the next run. Folders that Write
        // made, such as App/Gadgets, stay behind empty.
        fs::remove(file);
    }
    EXPECT_EQ(RunCheck(Tree()).exitCode, 0) << "the tree is clean again";
}

TEST_F(LayeringCheckTest, AFileNamedAfterTheProductInsideTheEngineFails) {
    // The content is harmless, so the failure has to come from the file's name.
    Write(Tree() / "Engine/Core/OrvantaThing.h", "#pragma once\n");
    const CheckResult result = RunCheck(Tree());
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("OrvantaThing.h"), std::string::npos) << result.output;
}

}  // namespace
