#pragma once
// TempDataFolder: a test fixture whose engine starts reset, with a fresh persistent-data folder
// (a TempFolder) and the I/O test assets; the engine is reset again and the folder removed
// afterwards. No test touches the user's home.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "Engine/Core/FrameHooks.h"
#include "Engine/Core/ResetForTests.h"
#include "Engine/Device/Application.h"
#include "Engine/IO/FileIO.h"
#include "Engine/IO/Paths.h"
#include "Engine/IO/PlayerPrefs.h"
#include "Engine/IO/Resources.h"
#include "Engine/Services/CrashReporting.h"
#include "Engine/Services/RemoteConfigClient.h"
#include "Tests/Support/TempFolder.h"

namespace Tests {

class TempDataFolder : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::ResetForTests();
        ASSERT_FALSE(_folder.Path().empty());
        Engine::Paths::SetPersistentDataPath(_folder.Path());
        Engine::Paths::SetAssetsPath(std::filesystem::path(ORVANTA_TEST_DATA_DIR) / "Engine" / "IO" / "Assets");
    }

    void TearDown() override { Engine::ResetForTests(); }

    const std::filesystem::path& folder() const { return _folder.Path(); }

    static std::string Read(const std::filesystem::path& path) {
        auto text = Engine::FileIO::ReadAllBytes(path);
        return text ? text.Value() : std::string();
    }

    // One frame's poll phase, as the frame loop runs it.
    static void PollFrame() { Engine::FrameHooks::Run(Engine::FramePhase::Poll); }

    // Polls until done() or maxFrames polls; returns the number of polls it took, or -1.
    template <class Done>
    static int PollUntil(Done done, int maxFrames = 100) {
        for (int frame = 0; frame <= maxFrames; ++frame) {
            if (done()) return frame;
            PollFrame();
        }
        return -1;
    }

private:
    TempFolder _folder{"orvanta-io"};
};

}  // namespace Tests
