/*
 * Reads, replaces, appends and sets aside whole files through POSIX calls, and checks or repairs
 * UTF-8. Text reads go through the byte read and then the decoder, while a replacing write goes
 * through a temporary file, fsync and rename, in that order. Temporary names come from one place
 * and carry the process id and a shared counter; the recogniser and the cleanup depend on that
 * same pattern. Failures come back as error texts or plain return values, with errno saved before
 * any cleanup call can change it.
 */
#include "Engine/IO/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>

namespace Engine {

namespace fs = std::filesystem;

namespace {

std::string ErrnoText(int error) { return std::strerror(error); }

std::string Describe(const fs::path& path) { return path.string(); }

// Writes all of text to fd, retrying short writes and interruptions.
bool WriteFully(int fd, std::string_view text, int& error) {
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        // One call may take only part of the text: if 4 of 10 bytes are written, the next round
        // starts at byte 4 with 6 left.
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

// Makes the rename itself durable. Best effort: some file systems refuse fsync on folders.
void SyncFolder(const fs::path& folder) {
    // A bare file name such as "a.json" has an empty parent path, which means the current folder.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Atomic, so that threads writing the same target at once still get different temporary names; the
// process id keeps processes apart.
std::atomic<unsigned> s_tempCounter{0};

// Used both to build and to recognise temporary names. Changing it means files left under the old
// marker are no longer cleaned up.
constexpr std::string_view TempMarker = ".tmp-";

// A fresh temporary name for a file that will become `target`: ".<target>.tmp-<pid>-<n>".
fs::path TemporaryPath(const fs::path& target) {
    // For "data/save.json" in process 4321 with the counter at 0 this gives
    // "data/.save.json.tmp-4321-0".
    return target.parent_path() / ("." + target.filename().string() + std::string(TempMarker) +
                                   std::to_string(::getpid()) + "-" + std::to_string(s_tempCounter.fetch_add(1)));
}

bool AllDigits(std::string_view text) {
    // The empty check is needed because all_of is true for an empty range.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool FileIO::Exists(const fs::path& path) {
    std::error_code error;
    // The error_code form keeps a missing or unreachable path from throwing; it simply counts as
    // not there. A folder gives false too.
    return fs::is_regular_file(path, error);
}

Result<std::string> FileIO::ReadAllText(const fs::path& path) {
    auto bytes = ReadAllBytes(path);
    if (!bytes) return bytes;
    std::string text = std::move(bytes.Value());
    if (!DecodeText(text)) return Result<std::string>::Failure(Describe(path) + " is not valid UTF-8 text");
    return Result<std::string>::Success(std::move(text));
}

bool FileIO::DecodeText(std::string& bytes) {
    // The mark is itself valid UTF-8, so the check below would let it through into the text. Only
    // one is removed.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
    return IsValidUtf8(bytes);
}

Result<std::string> FileIO::ReadAllBytes(const fs::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Result<std::string>::Failure("cannot open " + Describe(path) + ": " + ErrnoText(errno));
    struct stat info {};
    // Opening a folder for reading succeeds on POSIX systems, so it is caught here to give a clear
    // message.
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        return Result<std::string>::Failure("cannot read " + Describe(path) + ": it is a folder");
    }
    std::string text;
    char buffer[16384];
    for (;;) {
        // Reads until end of file instead of relying on a size from fstat, so a file that grows or
        // reports no size is still read through.
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            // Kept before close, which may set errno itself.
            int error = errno;
            ::close(fd);
            return Result<std::string>::Failure("cannot read " + Describe(path) + ": " + ErrnoText(error));
        }
        if (got == 0) break;
        text.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return Result<std::string>::Success(std::move(text));
}

Status FileIO::WriteAllText(const fs::path& path, std::string_view text) {
    const fs::path folder = path.parent_path();
    if (!folder.empty()) {
        std::error_code error;
        fs::create_directories(folder, error);
        if (error) return Status::Failure("cannot create the folder of " + Describe(path) + ": " + error.message());
    }
    {
        std::error_code error;
        // Found early, since otherwise the whole text would be written before the rename failed.
        if (fs::is_directory(path, error))
            return Status::Failure("cannot write " + Describe(path) + ": it is a folder");
    }

    // NOTE: the temporary file must live in the target's folder: rename is only atomic within
    // one file system. The leading dot keeps it out of the way of anyone listing the folder.
    const fs::path temp = TemporaryPath(path);
    // O_EXCL refuses a name that already exists, so two writers can never share a temporary file.
    // The target ends up with this file's mode, 0644 less the umask, whatever mode the old file
    // had.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return Status::Failure("cannot write " + Describe(path) + ": " + ErrnoText(errno));

    int error = 0;
    bool ok = WriteFully(fd, text, error);
    // Must come before the rename: otherwise a power loss could leave the final name pointing at
    // content that never reached the disk.
    if (ok && ::fsync(fd) != 0) {
        error = errno;
        ok = false;
    }
    // close runs in either case and may report a delayed write error; the check of ok after it
    // keeps the first error from being replaced.
    if (::close(fd) != 0 && ok) {
        error = errno;
        ok = false;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        error = errno;
        ok = false;
    }
    // The old target is still untouched on this path, because the rename is the last step that can
    // fail.
    if (!ok) {
        ::unlink(temp.c_str());
        return Status::Failure("cannot write " + Describe(path) + ": " + ErrnoText(error));
    }
    SyncFolder(folder);
    return Status::Success();
}

Status FileIO::AppendText(const fs::path& path, std::string_view text) {
    const fs::path folder = path.parent_path();
    if (!folder.empty()) {
        std::error_code error;
        fs::create_directories(folder, error);
        if (error) return Status::Failure("cannot create the folder of " + Describe(path) + ": " + error.message());
    }
    // O_APPEND places each write at the current end of the file, even with several writers. If a
    // write fails midway, the part already written stays.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return Status::Failure("cannot append to " + Describe(path) + ": " + ErrnoText(errno));
    int error = 0;
    bool ok = WriteFully(fd, text, error);
    ::close(fd);
    if (!ok) return Status::Failure("cannot append to " + Describe(path) + ": " + ErrnoText(error));
    return Status::Success();
}

namespace {
// Puts the file under the first free "<name>.corrupt-<stamp>[-N]" with `place`, which returns 0,
// EEXIST when the name was taken meanwhile (the next is tried), or another errno.
template <class Place>
Result<fs::path> PutAside(const fs::path& path, const char* verb, Place place) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path.filename().string() + ".corrupt-" + stamp;

    // The first try has no suffix, the second ends in "-2" and the last in "-999".
    for (int attempt = 1; attempt < 1000; ++attempt) {
        fs::path target = path.parent_path() / (attempt == 1 ? base : base + "-" + std::to_string(attempt));
        std::error_code exists;
        // A name that cannot be checked counts as taken. The check only skips known names; place
        // has the final say when a file appears in between.
        if (fs::exists(target, exists) || exists) continue;
        const int error = place(target);
        if (error == 0) return Result<fs::path>::Success(target);
        if (error == EEXIST) continue;
        return Result<fs::path>::Failure(std::string("cannot ") + verb + " " + Describe(path) +
                                         " aside: " + ErrnoText(error));
    }
    return Result<fs::path>::Failure(std::string("cannot ") + verb + " " + Describe(path) + " aside: no free name");
}
}  // namespace

Result<fs::path> FileIO::MoveAside(const fs::path& path) {
    // Between the two calls the content has both names, so an interruption cannot lose it.
    return PutAside(path, "move", [&](const fs::path& target) {
        // link + unlink instead of rename: link refuses to replace a file that appeared meanwhile.
        if (::link(path.c_str(), target.c_str()) == 0) {
            ::unlink(path.c_str());
            return 0;
        }
        if (errno == EEXIST) return EEXIST;
        // File systems without hard links: a plain rename, checked for a free name just above.
        return ::rename(path.c_str(), target.c_str()) == 0 ? 0 : errno;
    });
}

Result<fs::path> FileIO::CopyAside(const fs::path& path) {
    return PutAside(path, "copy", [&](const fs::path& target) {
        // Both names now share one content. WriteAllText leaves the kept one alone because it
        // swaps in a new file, but an in-place writer such as AppendText would change both.
        if (::link(path.c_str(), target.c_str()) == 0) return 0;
        if (errno == EEXIST) return EEXIST;
        // File systems without hard links: a real copy, which never replaces an existing file.
        std::error_code error;
        if (fs::copy_file(path, target, fs::copy_options::none, error)) return 0;
        if (error == std::errc::file_exists) return EEXIST;
        std::error_code ignored;
        fs::remove(target, ignored);  // a partial copy is no copy
        // A failed copy without an error code must not return 0, which PutAside would take for
        // success.
        return error.value() ? error.value() : EIO;
    });
}

Status FileIO::CheckWritable(const fs::path& folder) {
    // Named like a write's temporary file, so that one left by a kill is cleared with the others.
    const fs::path probe = TemporaryPath(folder / "write-check");
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return Status::Failure("cannot create files in " + Describe(folder) + ": " + ErrnoText(errno));
    ::close(fd);
    ::unlink(probe.c_str());
    return Status::Success();
}

bool FileIO::IsTemporaryFileName(std::string_view name) {
    // ".<target>.tmp-<pid>-<n>" with a target name of at least one character.
    if (!name.starts_with('.')) return false;
    // Searches from the end, because the target's own name may contain the marker. In ".x.tmp-7-0"
    // it is found at 2, the lowest position allowed: one dot and one character come before it.
    const size_t marker = name.rfind(TempMarker);
    if (marker == std::string_view::npos || marker < 2) return false;
    const std::string_view numbers = name.substr(marker + TempMarker.size());
    const size_t dash = numbers.find('-');
    // "7-0" passes; "7-0-1" fails, since everything after the first dash must be digits.
    return dash != std::string_view::npos && AllDigits(numbers.substr(0, dash)) && AllDigits(numbers.substr(dash + 1));
}

std::vector<std::string> FileIO::RemoveTemporaryFiles(const fs::path& folder) {
    std::vector<std::string> removed;
    std::error_code error;
    // A folder that cannot be opened gives an empty list, and an error while stepping ends the
    // loop with what was removed so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        // symlink_status does not follow links, so a link or folder with a matching name is left
        // alone.
        if (!IsTemporaryFileName(name) || it->symlink_status(typeError).type() != fs::file_type::regular) continue;
        if (::unlink(it->path().c_str()) == 0) removed.push_back(name);
    }
    return removed;
}

namespace {

// The length of the well-formed UTF-8 sequence at text[i] (no overlong forms, surrogates or
// values above U+10FFFF), or 0 when none starts there.
size_t Utf8SequenceAt(std::string_view text, size_t i) {
    // Plain char may be signed, and bytes from 0x80 up would then be negative and pass as ASCII
    // below.
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char lead = bytes[i];
    if (lead < 0x80) return 1;
    size_t length;
    // The smallest value that needs this length. The bytes C0 80 decode to 0, below 0x80, and are
    // refused as overlong.
    unsigned minimum;
    unsigned value;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, minimum = 0x80, value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, minimum = 0x800, value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, minimum = 0x10000, value = lead & 0x07;
    } else {
        return 0;
    }
    // Must precede the loop, which would otherwise read past the end of a truncated sequence.
    if (i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        const unsigned char next = bytes[i + k];
        if ((next & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC goes from 2 to 130 to 8364, which is
        // U+20AC.
        value = (value << 6) | (next & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

bool FileIO::IsValidUtf8(std::string_view text) {
    for (size_t i = 0, step = 0; i < text.size(); i += step) {
        // A step of 0 must end the loop here, as it would never advance. Empty text is valid.
        step = Utf8SequenceAt(text, i);
        if (step == 0) return false;
    }
    return true;
}

// Text without faults is left untouched and nothing is copied. The bytes 61 E2 82 become "a" and
// two replacement characters, and the result is 2; each replaced byte grows to three.
size_t FileIO::ReplaceInvalidUtf8(std::string& text) {
    constexpr std::string_view replacement = "\xEF\xBF\xBD";  // U+FFFD
    size_t replaced = 0;
    std::string repaired;
    for (size_t i = 0; i < text.size();) {
        const size_t step = Utf8SequenceAt(text, i);
        if (step > 0) {
            if (replaced > 0) repaired.append(text, i, step);
            i += step;
            continue;
        }
        // The first bad byte starts the copy with all the good text before it; from then on good
        // sequences are appended too.
        if (replaced++ == 0) repaired.assign(text, 0, i);
        repaired += replacement;
        // Moves on by one byte only, so a valid character right after a broken lead byte is kept.
        ++i;
    }
    if (replaced > 0) text = std::move(repaired);
    return replaced;
}

}  // namespace Engine
