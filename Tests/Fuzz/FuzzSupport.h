#pragma once
// FuzzSupport: what every fuzz target shares. The engine's log is silenced (a parser that
// warns on every bad input would otherwise spend the run printing), and the persistent-data
// folder is a private folder under the temporary folder ($TMPDIR), emptied before each input and
// removed at exit, so that no input ever reaches the user's own data.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "Engine/Core/Log.h"
#include "Engine/IO/FileIO.h"
#include "Engine/IO/Paths.h"

namespace Orvanta::Fuzz {

// Stops the run with a message: libFuzzer treats the abort as a crash and keeps the input.
[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

#define ORVANTA_FUZZ_CHECK(condition) \
    ((condition) ? (void)0 : ::Orvanta::Fuzz::Fail(#condition " (" __FILE__ ":" ORVANTA_FUZZ_STR(__LINE__) ")"))
#define ORVANTA_FUZZ_STR(x) ORVANTA_FUZZ_STR2(x)
#define ORVANTA_FUZZ_STR2(x) #x

// What a file written back from an input may weigh: a small multiple of the input, whatever its
// shape (layout and defaults filled in cost a few times the bytes; nothing may grow with the
// square of the nesting).
inline bool WrittenIsSmallMultipleOf(std::size_t written, std::size_t read) { return written <= 8 * read + 1024; }

class DataFolder {
public:
    // Creates the folder, points the persistent-data path at it and silences the log. Call once,
    // from LLVMFuzzerInitialize.
    static void Init() {
        Engine::Log::SetPrintEnabled(false);
        std::string pattern = (std::filesystem::temp_directory_path() / "orvanta-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) Fail("cannot create a temporary data folder");
        Path() = pattern;
        Engine::Paths::SetPersistentDataPath(Path());
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(Path(), ignored);
        });
    }

    static std::filesystem::path& Path() {
        static std::filesystem::path path;
        return path;
    }

    // Removes everything inside the folder (files moved aside by the previous input included).
    static void Clear() {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(Path(), error))
            std::filesystem::remove_all(entry.path(), error);
    }

    // Empties the folder and writes the input, byte for byte, as the named file.
    static void WriteInput(const char* fileName, const std::uint8_t* data, std::size_t size) {
        Clear();
        const std::string_view bytes(reinterpret_cast<const char*>(data), size);
        if (!Engine::FileIO::WriteAllText(Path() / fileName, bytes)) Fail("cannot write the input file");
    }

    // The file's bytes, or empty when it is not there.
    static std::string Read(const char* fileName) {
        auto bytes = Engine::FileIO::ReadAllBytes(Path() / fileName);
        return bytes ? bytes.Value() : std::string();
    }

    // True when a file in the folder other than `fileName` holds exactly `bytes` (a damaged file
    // moved aside, not lost).
    static bool KeptAside(const char* fileName, std::string_view bytes) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(Path(), error)) {
            const std::string name = entry.path().filename().string();
            if (name == fileName || !name.starts_with(std::string(fileName) + ".corrupt-")) continue;
            auto kept = Engine::FileIO::ReadAllBytes(entry.path());
            if (kept && kept.Value() == bytes) return true;
        }
        return false;
    }
};

}  // namespace Orvanta::Fuzz
