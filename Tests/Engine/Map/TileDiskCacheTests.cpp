// The disk cache of tiles: only images stored, atomically; bounded by size, least recently
// used first, with the order kept across runs; stale tiles dropped; damage read as a miss.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Map/TileDiskCache.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/TestPng.h"

namespace {

namespace fs = std::filesystem;
using Engine::TileDiskCache;
using Engine::TileId;
using namespace std::chrono_literals;

// A view of the string's own bytes, without a copy, so it holds only while the string lives. A
// literal passed in becomes a temporary string that lasts to the end of the full expression, long
// enough for the Store call it is written in.
std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

struct TileDiskCacheTest : ::testing::Test {
    Tests::TempFolder temp{"tile-cache"};
    // The time the cache sees: 500000 hours after the epoch, about 57 years, and standing still
    // until a test moves it.
    std::chrono::system_clock::time_point now = std::chrono::system_clock::time_point(std::chrono::hours(500000));
    // Reads now at each call, so a cache already open sees a test's change of it. It captures the
    // fixture, which outlives the caches local to a test body.
    TileDiskCache::Clock clock = [this] { return now; };
    const std::string red = Tests::SolidPng(8, 8, 0xFF0000FF);
    const std::string green = Tests::SolidPng(8, 8, 0x00FF00FF);
    const std::string blue = Tests::SolidPng(8, 8, 0x0000FFFF);

    TileDiskCache::Settings Settings(std::uintmax_t maxBytes = 1 << 20) {
        return {.folder = temp.Path() / "source", .maxBytes = maxBytes, .maxAge = 30 * 24h};
    }
    // What one stored image counts towards the size limit: 16 bytes more than the image itself.
    std::uintmax_t EntryBytes(const std::string& image) { return image.size() + 16; }
};

TEST_F(TileDiskCacheTest, StoresAnImageAndLoadsItBackInALaterRun) {
    {
        TileDiskCache cache(Settings(), clock);
        ASSERT_TRUE(cache.Store({17, 1, 2}, Bytes(red)));
        EXPECT_EQ(cache.Load({17, 1, 2}), red);
    }
    // Same folder, new object: the first cache is gone with its scope, so the count, size and
    // image here can come only from the files.
    TileDiskCache again(Settings(), clock);
    EXPECT_TRUE(again.Contains({17, 1, 2}));
    EXPECT_EQ(again.Count(), 1u);
    EXPECT_EQ(again.TotalBytes(), EntryBytes(red));
    EXPECT_EQ(again.Load({17, 1, 2}), red);
    EXPECT_EQ(again.Load({17, 1, 3}), std::nullopt);
}

TEST_F(TileDiskCacheTest, RefusesWhatIsNotAnImage) {
    TileDiskCache cache(Settings(), clock);
    EXPECT_FALSE(cache.Store({17, 1, 2}, Bytes("<html><body>Rate limit exceeded</body></html>")));
    EXPECT_FALSE(cache.Store({17, 1, 2}, Bytes(R"({"message":"Not Authorized - Invalid Token"})")));
    EXPECT_FALSE(cache.Store({17, 1, 2}, Bytes("")));
    // Seven bytes are one short of the eight-byte PNG signature.
    EXPECT_FALSE(cache.Store({17, 1, 2}, Bytes(red.substr(0, 7))));
    EXPECT_EQ(cache.Count(), 0u);
    EXPECT_TRUE(fs::is_empty(cache.Folder()));
}

TEST_F(TileDiskCacheTest, LeavesNoTemporaryFilesAndRemovesThoseOfInterruptedWrites) {
    fs::create_directories(temp.Path() / "source");
    // The unnamed stream closes at the end of its statement, so the file is complete on disk
    // before the cache opens the folder.
    std::ofstream(temp.Path() / "source" / ".17-1-2.tile.tmp-123-0") << "half a write";
    std::ofstream(temp.Path() / "source" / "notes.txt") << "not a tile";
    TileDiskCache cache(Settings(), clock);
    EXPECT_EQ(cache.Count(), 0u);
    EXPECT_FALSE(fs::exists(temp.Path() / "source" / ".17-1-2.tile.tmp-123-0"));
    EXPECT_TRUE(fs::exists(temp.Path() / "source" / "notes.txt"));
    ASSERT_TRUE(cache.Store({17, 1, 2}, Bytes(red)));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(cache.Folder())) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"17-1-2.tile", "notes.txt"}));
}

TEST_F(TileDiskCacheTest, DropsTheLeastRecentlyUsedBeyondItsSize) {
    // Room for two entries and 4 bytes over; a third takes more than 16, so storing it must push
    // one out.
    TileDiskCache cache(Settings(EntryBytes(red) * 2 + 4), clock);
    ASSERT_TRUE(cache.Store({17, 1, 1}, Bytes(red)));
    ASSERT_TRUE(cache.Store({17, 1, 2}, Bytes(green)));
    ASSERT_TRUE(cache.Load({17, 1, 1}));  // 1/1 is now the more recently used
    ASSERT_TRUE(cache.Store({17, 1, 3}, Bytes(blue)));
    EXPECT_TRUE(cache.Contains({17, 1, 1}));
    EXPECT_FALSE(cache.Contains({17, 1, 2}));
    EXPECT_TRUE(cache.Contains({17, 1, 3}));
    EXPECT_FALSE(fs::exists(cache.PathOf({17, 1, 2})));
    EXPECT_LE(cache.TotalBytes(), EntryBytes(red) * 2 + 4);
}

TEST_F(TileDiskCacheTest, KeepsTheOrderOfUseAcrossRuns) {
    {
        TileDiskCache cache(Settings(), clock);
        ASSERT_TRUE(cache.Store({17, 1, 1}, Bytes(red)));
        ASSERT_TRUE(cache.Store({17, 1, 2}, Bytes(green)));
        // Back-date both so that the use below is later than either write, whatever the
        // file system's time resolution.
        fs::last_write_time(cache.PathOf({17, 1, 1}), fs::file_time_type::clock::now() - 2h);
        fs::last_write_time(cache.PathOf({17, 1, 2}), fs::file_time_type::clock::now() - 1h);
        // 1/1 is the older by an hour and would go first; it survives below only if this Load
        // marks its use where the next run can read it.
        ASSERT_TRUE(cache.Load({17, 1, 1}));
    }
    // Nothing is stored or loaded before the checks, so the limit has to be applied on opening.
    TileDiskCache smaller(Settings(EntryBytes(red) + 4), clock);  // room for one: the last used stays
    EXPECT_TRUE(smaller.Contains({17, 1, 1}));
    EXPECT_FALSE(smaller.Contains({17, 1, 2}));
}

TEST_F(TileDiskCacheTest, AStaleTileIsAMissAndIsDeleted) {
    TileDiskCache cache(Settings(), clock);
    ASSERT_TRUE(cache.Store({17, 1, 1}, Bytes(red)));
    now += 30 * 24h;
    EXPECT_TRUE(cache.Load({17, 1, 1})) << "exactly the maximum age is still fresh";
    // One second past 720 hours. The Load just above must not have renewed the tile: its age runs
    // from Store.
    now += 1s;
    EXPECT_FALSE(cache.Load({17, 1, 1}));
    EXPECT_FALSE(cache.Contains({17, 1, 1}));
    EXPECT_FALSE(fs::exists(cache.PathOf({17, 1, 1})));
}

TEST_F(TileDiskCacheTest, ATileFromTheFutureIsStale) {
    TileDiskCache cache(Settings(), clock);
    ASSERT_TRUE(cache.Store({17, 1, 1}, Bytes(red)));
    // The stored time now lies two days ahead, an age of -48 hours, which a plain test against the
    // maximum would take for fresh.
    now -= 48h;  // the clock was set back
    EXPECT_FALSE(cache.Load({17, 1, 1}));
}

TEST_F(TileDiskCacheTest, ADamagedFileIsAMissAndIsDeleted) {
    TileDiskCache cache(Settings(), clock);
    ASSERT_TRUE(cache.Store({17, 1, 1}, Bytes(red)));
    // Written behind the open cache, which has the tile on its books, so only a look at the file's
    // content can show the damage.
    std::ofstream(cache.PathOf({17, 1, 1}), std::ios::binary | std::ios::trunc) << "garbage";
    EXPECT_FALSE(cache.Load({17, 1, 1}));
    EXPECT_FALSE(cache.Contains({17, 1, 1}));
    EXPECT_FALSE(fs::exists(cache.PathOf({17, 1, 1})));
}

TEST_F(TileDiskCacheTest, AFolderThatCannotBeMadeIsAnEmptyCacheWithOneWarning) {
    std::ofstream(temp.Path() / "file") << "x";
    Engine::LogCapture log;
    // The parent of this folder is a regular file, so it cannot be created. The capture is already
    // running and also catches a warning from the constructor.
    TileDiskCache cache({.folder = temp.Path() / "file" / "sub"}, clock);
    EXPECT_FALSE(cache.Store({17, 1, 1}, Bytes(red)));
    EXPECT_FALSE(cache.Store({17, 1, 2}, Bytes(red)));
    EXPECT_EQ(log.Count(Engine::LogType::Warning), 1) << log.Joined();
}

}  // namespace
