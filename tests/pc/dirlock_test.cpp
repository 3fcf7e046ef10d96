// One owner for a directory's files: another process that holds the lock is named, one that
// was killed blocks nothing, and nothing someone placed at the lock's name is written through.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "pc/dirlock.h"
#include "tests/harness.h"

namespace {

namespace fs = std::filesystem;

// A child process that owns the current directory until it is killed.
struct Owner {
    pid_t pid = -1;
    ~Owner() {
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
};

// Starts it and waits until it holds the lock; false when it could not take it.
bool startOwner(Owner& owner) {
    int ready[2];
    if (pipe(ready) != 0) return false;
    owner.pid = fork();
    if (owner.pid == 0) {
        char claimed = claimCurrentDirectory().claim == DirectoryClaim::Owned ? 'y' : 'n';
        ssize_t ignored = write(ready[1], &claimed, 1);
        (void)ignored;
        for (;;) pause();
    }
    close(ready[1]);
    char claimed = 0;
    bool told = read(ready[0], &claimed, 1) == 1;
    close(ready[0]);
    return told && claimed == 'y';
}

TEST(DirectoryLock, AnotherOwnerIsNamedAndItsLockKept) {
    ScratchDirectory dir;
    Owner owner;
    ASSERT_TRUE(startOwner(owner));
    ClaimResult second = claimCurrentDirectory();
    EXPECT_EQ(second.claim, DirectoryClaim::OwnedByOther);
    EXPECT_EQ(second.ownerPid, long(owner.pid));
    EXPECT_EQ(second.directory, fs::canonical(dir.path).string());
    EXPECT_EQ(ownedByOtherMessage(second), "T.A.V.: another T.A.V. (process " + std::to_string(owner.pid) +
                                               ") is using the files in " + second.directory +
                                               "; this one ends without touching them.");
    EXPECT_TRUE(fs::is_regular_file(DirectoryLockName)) << "the refused claim removed the owner's lock file";
}

TEST(DirectoryLock, AnOwnerKilledBlocksNothingAndTheLockFileGoesAtTheEnd) {
    ScratchDirectory dir;
    {
        Owner owner;
        ASSERT_TRUE(startOwner(owner));
    }  // kill -9: its lock file stays behind
    ASSERT_TRUE(fs::is_regular_file(DirectoryLockName));
    EXPECT_EQ(claimCurrentDirectory().claim, DirectoryClaim::Owned);
    releaseCurrentDirectory();
    EXPECT_FALSE(fs::exists(fs::symlink_status(DirectoryLockName)));
    // Given up, it can be taken again.
    EXPECT_EQ(claimCurrentDirectory().claim, DirectoryClaim::Owned);
    releaseCurrentDirectory();
}

TEST(DirectoryLock, ALinkAtItsNameIsNotWrittenThrough) {
    ScratchDirectory dir;
    writeFileBytes("victim", "another user's file\n");
    fs::create_symlink("victim", DirectoryLockName);
    EXPECT_EQ(claimCurrentDirectory().claim, DirectoryClaim::Owned);
    EXPECT_FALSE(fs::is_symlink(DirectoryLockName));
    releaseCurrentDirectory();
    EXPECT_EQ(readFileBytes("victim"), "another user's file\n");
}

// Where there can be no lock file the program runs as it always did.
TEST(DirectoryLock, NoLockFileMeansUnguarded) {
    ScratchDirectory dir;
    fs::create_directory(DirectoryLockName);
    EXPECT_EQ(claimCurrentDirectory().claim, DirectoryClaim::Unguarded);
    EXPECT_TRUE(fs::is_directory(DirectoryLockName));
}

}  // namespace
