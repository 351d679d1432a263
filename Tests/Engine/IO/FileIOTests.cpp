/*
 * Exercises FileIO against real files in a temporary folder: whole-file reads and writes, UTF-8
 * checking and repair, keeping damaged files aside, appending, and clearing up after interrupted
 * writes. Most tests write through FileIO and then look at the raw bytes with the fixture's Read,
 * so that an error in ReadAllText cannot hide one in WriteAllText. Counting the folder's entries
 * shows whether a temporary file was left over. A forced write failure comes from FileSizeLimit,
 * which changes state of the whole process and so is held for a single call.
 */
#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <string>

#include "Engine/IO/FileIO.h"
#include "Tests/Support/TempDataFolder.h"

namespace fs = std::filesystem;
using Engine::FileIO;

namespace {

class FileIOTest : public Tests::TempDataFolder {};

// Counts files and folders directly inside `folder`, without descending. Names starting with a dot
// are included, which matters because the temporary files have such names.
int CountEntries(const fs::path& folder) {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++count;
    return count;
}

// Lowers the file-size limit for the life of the object, so that writes beyond it fail with
// EFBIG — a real write failure that also hits root, unlike permission bits.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &_saved);
        // Ignore the signal before lowering the limit: by default SIGXFSZ ends the process, and
        // only when it is ignored does the write return an error.
        _previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = _saved;
        // Lowers the soft limit and keeps the hard one, so an unprivileged process may raise it
        // again in the destructor.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // Undoes the steps in reverse order; with the handler restored first, a write under the
        // low limit could still end the process.
        setrlimit(RLIMIT_FSIZE, &_saved);
        std::signal(SIGXFSZ, _previousHandler);
    }

private:
    rlimit _saved{};
    void (*_previousHandler)(int) = nullptr;
};

}  // namespace

TEST_F(FileIOTest, WriteThenReadRoundTripsWithoutByteOrderMark) {
    const fs::path path = folder() / "note.txt";
    ASSERT_TRUE(FileIO::WriteAllText(path, "héllo\nwörld"));
    EXPECT_EQ(Read(path), "héllo\nwörld");  // bytes on disk: no BOM added
    auto text = FileIO::ReadAllText(path);
    ASSERT_TRUE(text) << text.Error();
    EXPECT_EQ(text.Value(), "héllo\nwörld");
    EXPECT_EQ(CountEntries(folder()), 1) << "no temporary file is left behind";
}

TEST_F(FileIOTest, ReadAcceptsAndDropsByteOrderMark) {
    const fs::path path = folder() / "bom.json";
    // The mark is three bytes of the text handed to the writer. The read must return the remaining
    // seven.
    ASSERT_TRUE(FileIO::WriteAllText(path, "\xEF\xBB\xBF{\"a\":1}"));
    auto text = FileIO::ReadAllText(path);
    ASSERT_TRUE(text) << text.Error();
    EXPECT_EQ(text.Value(), "{\"a\":1}");
}

TEST_F(FileIOTest, ReadFailures) {
    EXPECT_FALSE(FileIO::ReadAllText(folder() / "missing.txt"));
    EXPECT_FALSE(FileIO::ReadAllText(folder())) << "a folder is not a file";
    // In Latin-1 0xE9 is a whole letter, but in UTF-8 it opens a three-byte sequence, which the
    // end of the file cuts short. The write accepts such bytes; the read refuses them instead of
    // repairing them.
    ASSERT_TRUE(FileIO::WriteAllText(folder() / "latin1.txt", "caf\xE9"));
    auto latin1 = FileIO::ReadAllText(folder() / "latin1.txt");
    ASSERT_FALSE(latin1);
    EXPECT_NE(latin1.Error().find("UTF-8"), std::string::npos) << latin1.Error();
}

TEST_F(FileIOTest, Utf8ValidationAndRepair) {
#define FFFD "\xEF\xBF\xBD"
    struct Case {
        std::string text;
        bool valid;
        std::string repaired;  // every byte that starts no well-formed sequence becomes U+FFFD
    };
    // A \x escape swallows every hex digit that follows it, so the letters after one here are
    // outside a to f. The replacement macro is a separate literal, joined only after its escapes
    // are resolved. The last row passes a length because a plain C string would end at the zero
    // byte.
    const Case cases[] = {
        {"", true, ""},
        {"plain ascii", true, "plain ascii"},
        {"\xC3\xA9", true, "\xC3\xA9"},                  // é
        {"\xE2\x82\xAC", true, "\xE2\x82\xAC"},          // €
        {"\xF0\x9F\x8F\x83", true, "\xF0\x9F\x8F\x83"},  // runner emoji
        {"\xC3", false, FFFD},                           // truncated
        {"a\xC3z", false, "a" FFFD "z"},
        {"\xC0\xAF", false, FFFD FFFD},                    // overlong '/'
        {"\xED\xA0\x80", false, FFFD FFFD FFFD},           // surrogate
        {"\xF4\x90\x80\x80", false, FFFD FFFD FFFD FFFD},  // above U+10FFFF
        {"\xFF", false, FFFD},
        {"{\"id\":\"ru\xFFn\"}", false, "{\"id\":\"ru" FFFD "n\"}"},
        {std::string("nul\0byte", 8), true, std::string("nul\0byte", 8)},
    };
#undef FFFD
    for (const Case& c : cases) {
        EXPECT_EQ(FileIO::IsValidUtf8(c.text), c.valid) << '"' << c.text << '"';
        std::string repaired = c.text;
        // Repair works in place and returns how often it replaced something, which must be zero
        // exactly for valid input. Text can grow: the four bytes above U+10FFFF become four marks
        // of three bytes, 12 in all.
        const size_t replaced = FileIO::ReplaceInvalidUtf8(repaired);
        EXPECT_EQ(repaired, c.repaired) << '"' << c.text << '"';
        EXPECT_EQ(replaced == 0, c.valid) << '"' << c.text << '"';
        EXPECT_TRUE(FileIO::IsValidUtf8(repaired));
    }
}

TEST_F(FileIOTest, WriteCreatesMissingParentFolders) {
    const fs::path path = folder() / "a" / "b" / "c.txt";
    ASSERT_TRUE(FileIO::WriteAllText(path, "deep"));
    EXPECT_EQ(Read(path), "deep");
}

TEST_F(FileIOTest, FailedWriteReportsErrorAndLeavesOldFileIntact) {
    const fs::path path = folder() / "wallet.json";
    ASSERT_TRUE(FileIO::WriteAllText(path, "old content"));
    Engine::Status written = Engine::Status::Success();
    {
        // Writing 4096 bytes fails at the 64-byte limit. The block ends before any check runs,
        // because the limit holds for every regular file this process writes, including redirected
        // test output.
        FileSizeLimit limit(64);
        written = FileIO::WriteAllText(path, std::string(4096, 'x'));
    }
    ASSERT_FALSE(written);
    EXPECT_NE(written.Error().find("wallet.json"), std::string::npos) << written.Error();
    EXPECT_EQ(Read(path), "old content");
    EXPECT_EQ(CountEntries(folder()), 1) << "the temporary file is removed";
}

TEST_F(FileIOTest, WriteFailsWhenTargetIsAFolderOrBelowAFile) {
    const fs::path asFolder = folder() / "taken";
    fs::create_directory(asFolder);
    ASSERT_TRUE(FileIO::WriteAllText(asFolder / "inside.txt", "kept"));
    // The folder is not empty, so a write that cleared its target out of the way would lose
    // inside.txt.
    Engine::Status overFolder = FileIO::WriteAllText(asFolder, "text");
    EXPECT_FALSE(overFolder);
    EXPECT_FALSE(overFolder.Error().empty());
    EXPECT_EQ(Read(asFolder / "inside.txt"), "kept");

    const fs::path file = folder() / "plain.txt";
    ASSERT_TRUE(FileIO::WriteAllText(file, "a file"));
    // Missing parents are normally created, but here the parent's name is taken by a regular file,
    // which has to survive.
    EXPECT_FALSE(FileIO::WriteAllText(file / "child.txt", "text"));
    EXPECT_EQ(Read(file), "a file");
}

TEST_F(FileIOTest, MoveAsideKeepsEveryDamagedFile) {
    const fs::path path = folder() / "settings.json";
    ASSERT_TRUE(FileIO::WriteAllText(path, "first"));
    auto first = FileIO::MoveAside(path);
    ASSERT_TRUE(first) << first.Error();
    ASSERT_TRUE(FileIO::WriteAllText(path, "second"));
    auto second = FileIO::MoveAside(path);  // same second: must not overwrite the first
    ASSERT_TRUE(second) << second.Error();

    EXPECT_FALSE(fs::exists(path));
    EXPECT_NE(first.Value(), second.Value());
    EXPECT_EQ(Read(first.Value()), "first");
    EXPECT_EQ(Read(second.Value()), "second");
    const std::string name = first.Value().filename().string();
    ASSERT_TRUE(name.starts_with("settings.json.corrupt-")) << name;
    const std::string stamp = name.substr(std::string("settings.json.corrupt-").size());
    // The stamp is 8 digits of date, a dash and 6 digits of time, 15 characters, with the dash at
    // index 8. The length is asserted first so that the index exists.
    ASSERT_EQ(stamp.size(), 15u) << stamp;  // yyyyMMdd-HHmmss
    EXPECT_EQ(stamp[8], '-');

    EXPECT_FALSE(FileIO::MoveAside(folder() / "missing.json"));
}

TEST_F(FileIOTest, CopyAsideKeepsTheFileAsItIsAndLeavesItInPlace) {
    const fs::path path = folder() / "wallet.json";
    ASSERT_TRUE(FileIO::WriteAllText(path, "original"));
    auto first = FileIO::CopyAside(path);
    ASSERT_TRUE(first) << first.Error();
    EXPECT_EQ(Read(path), "original") << "still in place";
    EXPECT_TRUE(first.Value().filename().string().starts_with("wallet.json.corrupt-"));

    // Writing the file again leaves the kept copy as it was; a second copy takes a new name.
    ASSERT_TRUE(FileIO::WriteAllText(path, "repaired"));
    EXPECT_EQ(Read(first.Value()), "original");
    auto second = FileIO::CopyAside(path);
    ASSERT_TRUE(second) << second.Error();
    EXPECT_NE(second.Value(), first.Value());
    EXPECT_EQ(Read(second.Value()), "repaired");
    EXPECT_EQ(Read(first.Value()), "original");

    EXPECT_FALSE(FileIO::CopyAside(folder() / "missing.json"));
}

TEST_F(FileIOTest, AppendAddsToTheEnd) {
    const fs::path path = folder() / "log.txt";
    ASSERT_TRUE(FileIO::AppendText(path, "one\n"));
    ASSERT_TRUE(FileIO::AppendText(path, "two\n"));
    EXPECT_EQ(Read(path), "one\ntwo\n");
}

TEST_F(FileIOTest, OnlyTheTemporaryFilesOfInterruptedWritesAreRemoved) {
    struct Case {
        const char* name;
        bool temporary;
    };
    // A temporary name needs a leading dot, a non-empty file name, `.tmp-`, digits, a dash and
    // digits up to the very end. Each row marked false breaks one of these rules or has no such
    // suffix at all.
    const Case cases[] = {
        {".wallet.json.tmp-123-0", true},
        {".a.tmp-1-99", true},
        {".settings.json.tmp-7-12", true},
        {"wallet.json.tmp-1-2", false},
        {".tmp-1-2", false},
        {".wallet.json.tmp-1-", false},
        {".wallet.json.tmp--2", false},
        {".wallet.json.tmp-x-2", false},
        {".wallet.json.tmp-1-2x", false},
        {".wallet.json", false},
        {"notes.txt", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileIO::IsTemporaryFileName(c.name), c.temporary) << c.name;
        // The unnamed stream is destroyed at the end of the statement, so the file is written and
        // closed before the clean-up looks at it.
        std::ofstream(folder() / c.name) << "x";
    }
    fs::create_directory(folder() / ".dir.tmp-1-1");  // a folder is never removed
    const auto removed = FileIO::RemoveTemporaryFiles(folder());
    EXPECT_EQ(removed.size(), 3u);
    for (const Case& c : cases) EXPECT_EQ(fs::exists(folder() / c.name), !c.temporary) << c.name;
    EXPECT_TRUE(fs::is_directory(folder() / ".dir.tmp-1-1"));

    EXPECT_TRUE(FileIO::CheckWritable(folder()));
    EXPECT_FALSE(FileIO::CheckWritable(folder() / "notes.txt"));
    // 11 files less the 3 removed, plus the folder, gives 9. CheckWritable may therefore leave no
    // probe file behind.
    EXPECT_EQ(CountEntries(folder()), static_cast<int>(std::size(cases)) - 3 + 1) << "the checks leave nothing";
}
