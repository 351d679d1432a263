#pragma once
// FolderLock: one process's exclusive use of a folder, held while the object lives.
//
// An advisory lock (flock) on the file ".lock" inside the folder: it only keeps out processes
// that ask for the same lock, and the system drops it when the holder exits, however it
// exits, so a killed process never leaves the folder locked. The file itself stays in place:
// removing it would let a process that had just opened it lock a file no one else can see.

#include <filesystem>

#include "Engine/Core/Result.h"

namespace Engine {

class FolderLock {
public:
    static constexpr const char* FileName = ".lock";

    FolderLock() = default;
    FolderLock(FolderLock&& other) noexcept : _fd(other._fd) { other._fd = -1; }
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock() { Release(); }

    // Takes the lock without waiting. Fails when another holder has it (the error says the
    // folder is in use) or when the lock file cannot be opened.
    static Result<FolderLock> TryAcquire(const std::filesystem::path& folder);

    bool IsHeld() const { return _fd >= 0; }
    void Release();

private:
    explicit FolderLock(int fd) : _fd(fd) {}

    int _fd = -1;
};

}  // namespace Engine
