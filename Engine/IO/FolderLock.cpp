/*
 * Turns an open descriptor into ownership of a folder: TryAcquire opens the lock file, locks it
 * without blocking and hands the descriptor to the returned object, whose Release closes it. A
 * descriptor of -1 marks an object that holds nothing.
 */
#include "Engine/IO/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Engine {

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        // The lock held so far goes first, or its descriptor would leak and its folder stay
        // locked.
        Release();
        _fd = other._fd;
        other._fd = -1;
    }
    return *this;
}

Result<FolderLock> FolderLock::TryAcquire(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / FileName;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return Result<FolderLock>::Failure("cannot open " + file.string() + ": " + std::strerror(errno));
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // close may overwrite errno, so the reason is kept before it.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return Result<FolderLock>::Failure(folder.string() + " is in use by another process");
        return Result<FolderLock>::Failure("cannot lock " + file.string() + ": " + std::strerror(error));
    }
    return Result<FolderLock>::Success(FolderLock(fd));
}

void FolderLock::Release() {
    if (_fd < 0) return;
    ::close(_fd);  // closing the last descriptor of the open file drops the lock
    _fd = -1;
}

}  // namespace Engine
