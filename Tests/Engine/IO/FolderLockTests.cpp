// The folder lock: one holder at a time, free again once the holder lets go or ends.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Engine/IO/FolderLock.h"
#include "Tests/Support/TempDataFolder.h"

namespace {

using Engine::FolderLock;

class FolderLockTest : public Tests::TempDataFolder {};

TEST_F(FolderLockTest, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
    auto first = FolderLock::TryAcquire(folder());
    ASSERT_TRUE(first) << first.Error();
    EXPECT_TRUE(first.Value().IsHeld());

    // This attempt comes from the same process, so a lock that conflicts only between processes
    // would not pass.
    auto second = FolderLock::TryAcquire(folder());
    ASSERT_FALSE(second);
    EXPECT_EQ(second.Error(), folder().string() + " is in use by another process");

    // Another process is refused too.
    const pid_t child = fork();
    // The child reports through its exit code: 0 if it got the lock, 1 if it was refused. _exit
    // skips destructors and exit handlers, so the child cannot tear down the fixture it shares
    // with the parent.
    if (child == 0) _exit(FolderLock::TryAcquire(folder()) ? 0 : 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 1);

    FolderLock moved = std::move(first.Value());
    EXPECT_FALSE(first.Value().IsHeld());
    // Runs after the child has ended, so it also shows that closing the child's inherited
    // descriptors did not free the lock.
    EXPECT_FALSE(FolderLock::TryAcquire(folder())) << "a moved lock is still held";
    moved.Release();
    EXPECT_TRUE(FolderLock::TryAcquire(folder()));
    EXPECT_TRUE(std::filesystem::exists(folder() / FolderLock::FileName)) << "the lock file stays";
}

TEST_F(FolderLockTest, AFolderThatIsNotThereCannotBeLocked) {
    // The folder is not created on demand, unlike the parents in FileIO::WriteAllText.
    auto lock = FolderLock::TryAcquire(folder() / "missing");
    ASSERT_FALSE(lock);
    EXPECT_NE(lock.Error().find("cannot open"), std::string::npos) << lock.Error();
}

}  // namespace
