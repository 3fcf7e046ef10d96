// SPDX-License-Identifier: GPL-3.0-or-later
// One owner for a directory's files: another process that holds the lock is named, one that
// was killed blocks nothing, and nothing someone placed at the lock's name is written through.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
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

// Only an empty regular file is a lock file of the program: anything else at the name is the
// user's. It is left as it was, the directory goes unguarded, and the message names it.
struct NotALockRow {
    const char* name;
    void (*layDown)();
    const char* named;  // what the message calls it
};

const NotALockRow NotALockRows[] = {
    {"Link", [] { fs::create_symlink("victim", DirectoryLockName); }, "a symbolic link"},
    {"LinkToNowhere", [] { fs::create_symlink("nowhere", DirectoryLockName); }, "a symbolic link"},
    {"Directory", [] { fs::create_directory(DirectoryLockName); }, "a directory"},
    {"Fifo", [] { mkfifo(DirectoryLockName, 0644); }, "a FIFO"},
    {"UsersFile", [] { writeFileBytes(DirectoryLockName, "my lock notes\n"); }, "a file that is not empty"},
};

class NotALockFile : public testing::TestWithParam<NotALockRow> {};

TEST_P(NotALockFile, IsLeftAloneAndNamed) {
    ScratchDirectory dir;
    writeFileBytes("victim", "another user's file\n");
    GetParam().layDown();
    fs::file_status before = fs::symlink_status(DirectoryLockName);
    ClaimResult claim = claimCurrentDirectory();
    EXPECT_EQ(claim.claim, DirectoryClaim::Unguarded);
    std::string message = unguardedMessage(claim);
    EXPECT_NE(message.find(std::string(DirectoryLockName) + " there is " + GetParam().named), std::string::npos)
        << message;
    EXPECT_NE(message.find(claim.directory), std::string::npos) << message;
    releaseCurrentDirectory();
    EXPECT_EQ(fs::symlink_status(DirectoryLockName).type(), before.type());
    EXPECT_EQ(readFileBytes("victim"), "another user's file\n");
    if (std::string(GetParam().name) == "UsersFile") EXPECT_EQ(readFileBytes(DirectoryLockName), "my lock notes\n");
}

INSTANTIATE_TEST_SUITE_P(Table, NotALockFile, testing::ValuesIn(NotALockRows),
                         [](const testing::TestParamInfo<NotALockRow>& info) { return std::string(info.param.name); });

// A directory no one may write has nothing to guard: no lock, and nothing to say.
TEST(DirectoryLock, AReadOnlyDirectoryIsUnguardedWithoutAWord) {
    if (geteuid() == 0) GTEST_SKIP() << "the superuser writes anywhere";
    ScratchDirectory dir;
    fs::create_directory("ro");
    chmod("ro", 0555);
    ClaimResult claim = claimDirectory("ro");
    chmod("ro", 0755);
    EXPECT_EQ(claim.claim, DirectoryClaim::Unguarded);
    EXPECT_EQ(unguardedMessage(claim), "");
}

}  // namespace
