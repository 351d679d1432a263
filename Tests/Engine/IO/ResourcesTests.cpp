/*
 * Loads assets by name through Resources and checks caching, missing and damaged files, and names
 * that must be refused. Load reads JSON from the Resources folder and hands it to the FromJson of
 * the requested type, and the result comes back as a pointer to a shared read-only object. The
 * small asset types below stand for three kinds of FromJson: one that returns a value, one that
 * can refuse, and one that calls Load again. Tests that need other files write their own Assets
 * folder and point Paths at it.
 */
#include <optional>

#include "Engine/Core/Log.h"
#include "Engine/IO/Json.h"
#include "Engine/IO/Resources.h"
#include "Tests/Support/TempDataFolder.h"

using Engine::Resources;

namespace {

class ResourcesTest : public Tests::TempDataFolder {};

// A data asset shaped like the sound library: a name, a list of clip names that may be empty, a volume.
struct ClipLibrary {
    std::string name;
    std::vector<std::string> clips;
    float volume = 1.0f;
    // Counts the FromJson calls. It is shared by the whole test binary, so a test that reads it
    // sets it to zero first.
    static inline int built = 0;

    static ClipLibrary FromJson(const Engine::OrderedJson& data) {
        ++built;
        ClipLibrary library;
        library.name = Engine::Json::Get(data, "name", "");
        // Each array entry adds one string, even an empty one, so positions in clips stay those of
        // the file.
        for (const auto& clip : Engine::Json::GetArray(data, "clips")) {
            library.clips.push_back(Engine::Json::As<std::string>(clip, ""));
        }
        library.volume = Engine::Json::Get(data, "volume", 1.0f);
        return library;
    }
};

// An asset that refuses content that is not an object, and reads through plain nlohmann::json.
struct StrictAsset {
    int size = 0;
    // Returning an empty optional is how a type refuses its content; Load then gives null and logs
    // a warning.
    static std::optional<StrictAsset> FromJson(const nlohmann::json& data) {
        if (!data.is_object()) return std::nullopt;
        return StrictAsset{static_cast<int>(data.size())};
    }
};

// An asset whose construction loads another asset, as a definition listing its nodes does.
struct Composite {
    const ClipLibrary* part = nullptr;
    // Runs while the outer Load is still at work. Load therefore must not hold anything across
    // FromJson that a nested call would disturb, such as a non-recursive lock or an iterator into
    // its cache.
    static Composite FromJson(const Engine::OrderedJson&) { return {Resources::Load<ClipLibrary>("Nested/Thing")}; }
};

}  // namespace

TEST_F(ResourcesTest, LoadsDataAssetByNameOnceAndCachesIt) {
    ClipLibrary::built = 0;
    const ClipLibrary* library = Resources::Load<ClipLibrary>("SfxLibrary");
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->name, "Test library");
    EXPECT_EQ(library->clips, (std::vector<std::string>{"countdown_beep", "vault_open", ""}));
    EXPECT_FLOAT_EQ(library->volume, 0.75f);
    EXPECT_EQ(Resources::Load<ClipLibrary>("SfxLibrary"), library) << "the same read-only asset";
    // The equal pointers above show one object; this shows that the second call did not build
    // another and throw it away.
    EXPECT_EQ(ClipLibrary::built, 1);

    const ClipLibrary* nested = Resources::Load<ClipLibrary>("Nested/Thing");
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->name, "nested");
}

TEST_F(ResourcesTest, MissingAssetIsNullSilentlyAndLookedForAgain) {
    Engine::LogCapture capture;
    EXPECT_EQ(Resources::Load<ClipLibrary>("AppSecrets"), nullptr);
    // Asked twice so that a repeated miss is shown to be silent too.
    EXPECT_EQ(Resources::Load<ClipLibrary>("AppSecrets"), nullptr);
    EXPECT_TRUE(capture.Lines().empty()) << capture.Joined();

    // The asset appears later (another assets folder): the next call finds it.
    const auto alt = folder() / "Assets";
    ASSERT_TRUE(Engine::FileIO::WriteAllText(alt / "Resources" / "AppSecrets.json", R"({"name":"late"})"));
    Engine::Paths::SetAssetsPath(alt);
    const ClipLibrary* late = Resources::Load<ClipLibrary>("AppSecrets");
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->name, "late");
}

TEST_F(ResourcesTest, DamagedAssetIsNullWithWarning) {
    struct Case {
        const char* name;
        bool strict;
    };
    // Two places of failure: ClipLibrary has no way to return a refusal, so Broken has to fail
    // outside that path, while StrictAsset turns down content that is not an object.
    for (const Case c : {Case{"Broken", false}, Case{"NotAnObject", true}}) {
        Engine::LogCapture capture;
        // The two calls return unrelated pointer types, so each is compared with null before the
        // results meet in one expression.
        const bool loaded = c.strict ? Resources::Load<StrictAsset>(c.name) != nullptr
                                     : Resources::Load<ClipLibrary>(c.name) != nullptr;
        EXPECT_FALSE(loaded) << c.name;
        EXPECT_EQ(capture.Count(Engine::LogType::Warning), 1) << capture.Joined();
        EXPECT_TRUE(capture.Contains(c.name)) << capture.Joined();
    }
    const StrictAsset* strict = Resources::Load<StrictAsset>("SfxLibrary");
    ASSERT_NE(strict, nullptr);
    // The size is the number of members at the top of the object, here name, clips and volume.
    EXPECT_EQ(strict->size, 3);
}

TEST_F(ResourcesTest, SameNameAsDifferentTypesAreSeparateAssets) {
    const ClipLibrary* library = Resources::Load<ClipLibrary>("SfxLibrary");
    const StrictAsset* strict = Resources::Load<StrictAsset>("SfxLibrary");
    ASSERT_NE(library, nullptr);
    ASSERT_NE(strict, nullptr);
    // The casts are needed because pointers to unrelated types cannot be compared. A cache keyed
    // by name alone would hand the same object out as both types.
    EXPECT_NE(static_cast<const void*>(library), static_cast<const void*>(strict));
}

TEST_F(ResourcesTest, AnAssetMayLoadAnotherWhileBeingBuilt) {
    const Composite* composite = Resources::Load<Composite>("SfxLibrary");
    ASSERT_NE(composite, nullptr);
    ASSERT_NE(composite->part, nullptr);
    // The part loaded during construction is cached like any other, so a direct Load finds the
    // same object.
    EXPECT_EQ(composite->part, Resources::Load<ClipLibrary>("Nested/Thing"));
    EXPECT_EQ(composite->part->name, "nested");
}

TEST_F(ResourcesTest, TextAssetsByName) {
    struct Case {
        const char* name;
        const char* expectedStart;  // nullptr: not found
    };
    const Case cases[] = {
        {"Demo/DemoRoute", "<?xml"},                                                      // .gpx
        {"Notes", "plain text asset"},                                                    // .txt
        {"Bare", "no extension at all"},   {"Both", "gpx wins"},                          // .gpx before .txt
        {"Bom", "with a byte-order mark"}, {"Demo/Missing", nullptr}, {"Demo", nullptr},  // a folder is no asset
    };
    for (const Case& c : cases) {
        const Engine::TextAsset* asset = Resources::LoadText(c.name);
        if (!c.expectedStart) {
            EXPECT_EQ(asset, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(asset, nullptr) << c.name;
        // The match starts at the first byte, so for Bom the three bytes EF BB BF must have been
        // removed from the text.
        EXPECT_TRUE(asset->text.starts_with(c.expectedStart)) << c.name << ": " << asset->text;
        EXPECT_EQ(asset->name, c.name);
    }
    // Used without a null check because the loop above has already asserted this name.
    EXPECT_NE(Resources::LoadText("Demo/DemoRoute")->text.find("<trkpt lat=\"52.5200\""), std::string::npos);
    // Both calls lead to one cached object, not to two copies of the text.
    EXPECT_EQ(Resources::Load<Engine::TextAsset>("Notes"), Resources::LoadText("Notes"));
}

TEST_F(ResourcesTest, NamesOutsideTheResourcesFolderAreRefused) {
    // A file just outside Resources that a crafted name could reach.
    ASSERT_TRUE(Engine::FileIO::WriteAllText(folder() / "Assets" / "outside.txt", "secret"));
    ASSERT_TRUE(Engine::FileIO::WriteAllText(folder() / "Assets" / "Resources" / "inside.txt", "fine"));
    Engine::Paths::SetAssetsPath(folder() / "Assets");
    // Covers a step upwards, an absolute path, a step upwards behind a folder name, an empty name
    // and a backslash. The third climbs from Demo to Resources and on to Assets, where outside.txt
    // lies.
    for (const char* name : {"../outside", "/etc/hostname", "Demo/../../outside", "", "a\\b"}) {
        Engine::LogCapture capture;
        EXPECT_EQ(Resources::LoadText(name), nullptr) << name;
        EXPECT_EQ(Resources::Load<ClipLibrary>(name), nullptr) << name;
        // One error from each of the two calls. A refused name is reported, unlike a missing
        // asset, which stays silent.
        EXPECT_EQ(capture.Count(Engine::LogType::Error), 2) << name << "\n" << capture.Joined();
    }
    // Shows that the new assets folder is in use, so the nulls above do not come from a wrong
    // path.
    ASSERT_NE(Resources::LoadText("inside"), nullptr);
}

TEST_F(ResourcesTest, AssetsFolderDefaultsToTheSourceTree) {
    Engine::Paths::Reset();
    // Reset also drops the data folder of the fixture, so it is set again to keep the test within
    // its temporary folder.
    Engine::Paths::SetPersistentDataPath(folder());
    Engine::Paths::SetAssetsFallback(ORVANTA_ASSETS_DIR);  // what the application gives a development build
    // The test binary has no Assets folder beside it, so the development fallback applies.
    EXPECT_EQ(Engine::Paths::assetsPath(), std::filesystem::path(ORVANTA_ASSETS_DIR));
    EXPECT_EQ(Resources::Folder(), std::filesystem::path(ORVANTA_ASSETS_DIR) / "Resources");
    // Takes the fallback out again, since Paths is shared with the tests that run later.
    Engine::Paths::SetAssetsFallback({});
}
