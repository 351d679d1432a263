#pragma once
// FileIO: whole-file text reads and atomic whole-file writes.
//
// Reads return the file as UTF-8 text; a leading byte-order mark is accepted and dropped,
// and text that is not valid UTF-8 is an error. Writes put UTF-8 without a byte-order mark
// into a temporary file in the target's folder, flush and fsync it, and rename it over the
// target, so a reader sees either the old file or the new one, never a torn mix. A failed
// write returns an error text and leaves the old file as it was.
//
// The temporary files are named ".<target>.tmp-<pid>-<n>". A process killed mid-write leaves
// one behind; `RemoveTemporaryFiles` clears them, for a caller that knows no other process
// writes in the folder.
//
// Not for files that grow line by line (logs): those append (`AppendText`).

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/Result.h"

namespace Engine {

class FileIO {
public:
    static bool Exists(const std::filesystem::path& path);  // a regular file is there

    // The whole file as UTF-8 text, without a byte-order mark.
    static Result<std::string> ReadAllText(const std::filesystem::path& path);

    // The whole file as it is on disk (no byte-order mark handling, no UTF-8 check).
    static Result<std::string> ReadAllBytes(const std::filesystem::path& path);

    // Drops a leading byte-order mark; false when what remains is not valid UTF-8.
    static bool DecodeText(std::string& bytes);

    // Replaces the file's content atomically; creates missing parent folders.
    static Status WriteAllText(const std::filesystem::path& path, std::string_view text);

    // The same atomic replacement for bytes that are not text (images).
    static Status WriteAllBytes(const std::filesystem::path& path, std::string_view bytes) {
        return WriteAllText(path, bytes);
    }

    // Appends text to the end of the file (created when missing). Not atomic: for logs.
    static Status AppendText(const std::filesystem::path& path, std::string_view text);

    // Renames a damaged file to "<name>.corrupt-<yyyyMMdd-HHmmss>" (local time; "-2", "-3", ...
    // appended when that name is taken) so that it is kept for inspection and never
    // overwritten. Returns the new path.
    static Result<std::filesystem::path> MoveAside(const std::filesystem::path& path);
    // Keeps the file as it is now under the same kind of name and leaves it in place, for a file
    // that is about to be written again: if that write fails, the original is still there.
    // (A hard link where the file system has them: the atomic writes above replace the file's
    // name, never its content, so the kept copy stays as it was.)
    static Result<std::filesystem::path> CopyAside(const std::filesystem::path& path);

    // Whether a file can be created in the folder: makes one and removes it again.
    static Status CheckWritable(const std::filesystem::path& folder);

    // True for the names of WriteAllText's temporary files.
    static bool IsTemporaryFileName(std::string_view name);

    // Removes the temporary files of WriteAllText left in the folder (not in its subfolders) and
    // returns their names. Only safe while no other process writes in the folder.
    static std::vector<std::string> RemoveTemporaryFiles(const std::filesystem::path& folder);

    // True when text is well-formed UTF-8 (no overlong forms, surrogates or values above U+10FFFF).
    static bool IsValidUtf8(std::string_view text);
    // Replaces every byte that starts no well-formed sequence by U+FFFD; returns how many.
    static size_t ReplaceInvalidUtf8(std::string& text);
};

}  // namespace Engine
