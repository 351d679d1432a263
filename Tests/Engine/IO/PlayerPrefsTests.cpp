/*
 * Drives PlayerPrefs through its static calls against a settings.json in the fixture's temporary
 * data folder. Values are set in memory, Save writes them out, and Reload drops the memory so that
 * the following reads come from the file. The later tests put damaged, unreadable or unreachable
 * files in the way, and use LogCapture to check what is reported while they do. Where a capture is
 * created decides which messages it counts, so its place among the calls is part of each test.
 */
#include <limits>

#include "Engine/Core/Log.h"
#include "Engine/IO/PlayerPrefs.h"
#include "Tests/Support/TempDataFolder.h"

namespace fs = std::filesystem;
using Engine::PlayerPrefs;

namespace {

class PlayerPrefsTest : public Tests::TempDataFolder {
protected:
    fs::path SettingsPath() const { return folder() / "settings.json"; }

    // Matches by prefix because the rest of the name varies. directory_iterator gives no fixed
    // order, so a caller that uses copies[0] first has to check that there is exactly one.
    std::vector<std::string> CorruptCopies() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder())) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("settings.json.corrupt-")) names.push_back(name);
        }
        return names;
    }
};

}  // namespace

TEST_F(PlayerPrefsTest, EmptySettingsGiveDefaultsAndWriteNothing) {
    EXPECT_EQ(PlayerPrefs::GetInt("sfx_enabled", 1), 1);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume", 0.5f), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetString("orvanta.route_seed_history"), "");
    EXPECT_FALSE(PlayerPrefs::HasKey("sfx_enabled"));
    // Save counts as a success when there is nothing to write. The earlier reads with defaults
    // must not have added keys, or a file would appear.
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_FALSE(fs::exists(SettingsPath())) << "nothing changed, nothing written";
}

TEST_F(PlayerPrefsTest, ValuesSurviveSaveAndReload) {
    PlayerPrefs::SetInt("demo_run_visible", 1);
    // The lowest int has no positive counterpart, so a reader that parsed the digits into an int
    // and then negated them would overflow.
    PlayerPrefs::SetInt("min", std::numeric_limits<int>::min());
    PlayerPrefs::SetFloat("pace", 0.1f);
    PlayerPrefs::SetString("orvanta.route_seed_history", "12,8");
    PlayerPrefs::SetString("unicode", "Straße \"quoted\"\n");
    ASSERT_TRUE(PlayerPrefs::Save());

    // Without this the reads below would be answered from memory and say nothing about the file.
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("demo_run_visible"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("min"), std::numeric_limits<int>::min());
    // Compares for exact equality, not nearness: the text in the file needs enough digits to give
    // back the same float, although 0.1 has no exact binary form.
    EXPECT_EQ(PlayerPrefs::GetFloat("pace"), 0.1f) << "exactly the float that was stored";
    EXPECT_EQ(PlayerPrefs::GetString("orvanta.route_seed_history"), "12,8");
    EXPECT_EQ(PlayerPrefs::GetString("unicode"), "Straße \"quoted\"\n");
    EXPECT_TRUE(PlayerPrefs::HasKey("pace"));
}

TEST_F(PlayerPrefsTest, UnsavedChangesAreNotWritten) {
    PlayerPrefs::SetInt("haptics_enabled", 0);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::SetInt("haptics_enabled", 1);
    PlayerPrefs::Reload();
    // Three outcomes can be told apart here: 0 is the saved value, 1 would be the unsaved change
    // surviving Reload, and 7 would mean that the key was lost.
    EXPECT_EQ(PlayerPrefs::GetInt("haptics_enabled", 7), 0);
}

TEST_F(PlayerPrefsTest, ValuesReadBackOnlyAsTheirType) {
    PlayerPrefs::SetString("text", "5");
    PlayerPrefs::SetFloat("float", 2.5f);
    PlayerPrefs::SetInt("int", 3);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();
    // The default -1 differs from what a conversion would give, which is 5 for the text and 2 for
    // the float 2.5.
    EXPECT_EQ(PlayerPrefs::GetInt("text", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetInt("float", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("int", "none"), "none");
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("int", -1.0f), 3.0f) << "an integer reads as a float";
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("text", -1.0f), -1.0f);
}

TEST_F(PlayerPrefsTest, DeleteKeyAndDeleteAllAreSaved) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::DeleteKey("a");
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    // The deletion counts as a change of its own, so this Save has to write even though no value
    // was set since the last one.
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_TRUE(PlayerPrefs::HasKey("b"));

    PlayerPrefs::DeleteAll();
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    // Deleting everything leaves an empty object in place and does not remove the file.
    EXPECT_EQ(Read(SettingsPath()), "{}");
}

TEST_F(PlayerPrefsTest, NonFiniteFloatIsStoredAsZeroWithWarning) {
    Engine::LogCapture capture;
    PlayerPrefs::SetFloat("pace", std::numeric_limits<float>::infinity());
    // Checked before Save, so the warning has to come from SetFloat itself, where the key is still
    // at hand to be named.
    EXPECT_TRUE(capture.Contains("'pace'")) << capture.Joined();
    ASSERT_TRUE(PlayerPrefs::Save());
    // JSON has no infinity, and writers commonly put null in its place, which would not read back
    // as a number.
    EXPECT_EQ(Read(SettingsPath()).find("null"), std::string::npos);
    PlayerPrefs::Reload();
    // The default 9 shows that the key exists with value 0 and is not just missing.
    EXPECT_EQ(PlayerPrefs::GetFloat("pace", 9.0f), 0.0f);
}

TEST_F(PlayerPrefsTest, DamagedFileIsMovedAsideAndSettingsStartEmpty) {
    struct Case {
        const char* name;
        std::string content;
    };
    // Each content fails in its own way: the first stops inside a key, the second parses but is no
    // object, and the last has nothing to parse. In the third, byte E9 opens a three-byte UTF-8
    // sequence but is followed by a plain quote.
    const Case cases[] = {
        {"truncated JSON", R"({"sfx_enabled": 0, "demo_)"},
        {"not an object", R"([1, 2, 3])"},
        {"not UTF-8", "{\"name\": \"caf\xE9\"}"},
        {"empty file", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the copy left by the previous case so that the count of one below holds. The
        // names are collected before the first removal, so no file is deleted under a running
        // directory_iterator.
        for (const std::string& old : CorruptCopies()) fs::remove(folder() / old);
        ASSERT_TRUE(Engine::FileIO::WriteAllText(SettingsPath(), c.content));
        PlayerPrefs::Reload();

        // Created after Reload, yet it must see the warning: the file is read at the first access,
        // the GetInt below, not by Reload.
        Engine::LogCapture capture;
        EXPECT_EQ(PlayerPrefs::GetInt("sfx_enabled", 1), 1);
        EXPECT_EQ(capture.Count(Engine::LogType::Warning), 1) << capture.Joined();
        EXPECT_TRUE(capture.Contains("settings.json")) << capture.Joined();

        const auto copies = CorruptCopies();
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(Read(folder() / copies[0]), c.content) << "the damaged file is kept as it was";
        EXPECT_FALSE(fs::exists(SettingsPath()));

        // A fresh save must work after the move and create a new settings.json beside the copy.
        PlayerPrefs::SetInt("haptics_enabled", 0);
        ASSERT_TRUE(PlayerPrefs::Save());
        PlayerPrefs::Reload();
        EXPECT_EQ(PlayerPrefs::GetInt("haptics_enabled", 1), 0);
        EXPECT_EQ(Read(folder() / copies[0]), c.content) << "and not overwritten by the next save";
    }
}

TEST_F(PlayerPrefsTest, HandWrittenMembersOfOtherTypesAreKept) {
    ASSERT_TRUE(Engine::FileIO::WriteAllText(SettingsPath(), R"({"flag": true, "sfx_enabled": 1})"));
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("flag", 5), 5);
    // Changing another key forces a real write of the file, and the member PlayerPrefs cannot read
    // as an int has to be carried through it.
    PlayerPrefs::SetInt("sfx_enabled", 0);
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_NE(Read(SettingsPath()).find("\"flag\": true"), std::string::npos) << Read(SettingsPath());
}

TEST_F(PlayerPrefsTest, FailedSaveIsReportedAndKeepsValues) {
    // The data folder cannot be created: it would lie below a regular file.
    ASSERT_TRUE(Engine::FileIO::WriteAllText(folder() / "file", "x"));
    Engine::Paths::SetPersistentDataPath(folder() / "file" / "data");
    PlayerPrefs::Reload();
    // Makes the first read happen before the capture starts, so the single error counted below
    // belongs to the set and the save.
    EXPECT_FALSE(PlayerPrefs::HasKey("sfx_enabled"));

    Engine::LogCapture capture;
    PlayerPrefs::SetInt("sfx_enabled", 0);
    Engine::Status saved = PlayerPrefs::Save();
    EXPECT_FALSE(saved);
    EXPECT_EQ(capture.Count(Engine::LogType::Error), 1) << capture.Joined();
    EXPECT_EQ(PlayerPrefs::GetInt("sfx_enabled", 1), 0) << "the value stays in memory";
}

TEST_F(PlayerPrefsTest, UnreadableFileIsNeverSavedOver) {
    std::filesystem::create_directory(SettingsPath());  // a folder where the file belongs
    ASSERT_TRUE(Engine::FileIO::WriteAllText(SettingsPath() / "keep.txt", "keep"));
    PlayerPrefs::Reload();
    // Starts after Reload and covers the first read as well as the refused Save, so both errors
    // are counted.
    Engine::LogCapture capture;
    EXPECT_EQ(PlayerPrefs::GetInt("sfx_enabled", 1), 1);
    PlayerPrefs::SetInt("sfx_enabled", 0);
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_EQ(capture.Count(Engine::LogType::Error), 2) << capture.Joined();
    // Saving must not clear the folder to make room for the file.
    EXPECT_EQ(Read(SettingsPath() / "keep.txt"), "keep");
}

TEST_F(PlayerPrefsTest, ReloadFollowsTheDataFolder) {
    PlayerPrefs::SetInt("where", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    const fs::path other = folder() / "other";
    Engine::Paths::SetPersistentDataPath(other);
    // Changing the path is not enough for this test: the values of the old folder are in memory
    // until Reload drops them.
    PlayerPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("where"));
    PlayerPrefs::SetInt("where", 2);
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_TRUE(fs::exists(other / "settings.json"));
    Engine::Paths::SetPersistentDataPath(folder());
    PlayerPrefs::Reload();
    // The first folder still holds 1, so the save of 2 went to the other folder alone.
    EXPECT_EQ(PlayerPrefs::GetInt("where"), 1);
}
