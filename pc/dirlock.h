// One running instance of the program owns the files of its directory.
//
// The owner holds a lock on "TAVCO87.LCK" in the current directory. The lock belongs to the
// process: it ends with it however it ends (kill -9 included), so a crashed instance never
// blocks the next start. The file itself is removed at an ordinary end; one left by a crash
// is taken over.
#pragma once

#include <string>

constexpr const char* DirectoryLockName = "TAVCO87.LCK";

enum class DirectoryClaim {
    Owned,         // this process owns the directory's files until it ends
    Unguarded,     // no lock can be had here (a read-only directory, a file system without locks)
    OwnedByOther,  // another running process owns them
};

struct ClaimResult {
    DirectoryClaim claim = DirectoryClaim::Unguarded;
    long ownerPid = 0;      // OwnedByOther: the owner's process id, 0 when it cannot be told
    std::string directory;  // the current directory, as an absolute path
};

// Takes the current directory's lock if no other process holds it; the lock file is given up
// and removed as the process ends (std::exit).
ClaimResult claimCurrentDirectory();
// Gives the lock up and removes the lock file (nothing when it is not held).
void releaseCurrentDirectory();
// The line that tells a second instance's user why it ends.
std::string ownedByOtherMessage(const ClaimResult& result);
