// SPDX-License-Identifier: GPL-3.0-or-later
// One running instance of the program owns the files of a directory.
//
// The owner holds a lock on "TAVCO87.LCK" in the directory. The lock belongs to the process: it
// ends with it however it ends (kill -9 included), so a crashed instance never blocks the next
// start. The file, empty, is the program's own: it is removed at an ordinary end, and one left by
// a crash is taken over. Anything else at that name (a link, a directory, a FIFO, a file with
// something in it) is the user's: it is left alone, and the directory goes unguarded.
#pragma once

#include <string>

constexpr const char* DirectoryLockName = "TAVCO87.LCK";

enum class DirectoryClaim {
    Owned,         // this process owns the directory's files until it ends
    Unguarded,     // no lock can be had here (why: in the result's reason)
    OwnedByOther,  // another running process owns them
};

struct ClaimResult {
    DirectoryClaim claim = DirectoryClaim::Unguarded;
    long ownerPid = 0;      // OwnedByOther: the owner's process id, 0 when it cannot be told
    std::string directory;  // the directory, as an absolute path
    std::string reason;     // Unguarded: why there is no lock, "" for a directory no one may write
};

// Takes the lock of directory if no other process holds it; each lock taken is given up and its
// file removed as the process ends (std::exit). A directory already held is Owned again.
ClaimResult claimDirectory(const std::string& directory);
ClaimResult claimCurrentDirectory();
// Gives every lock up and removes the lock files this process made (nothing when none is held).
void releaseCurrentDirectory();
// The line that tells a second instance's user why it ends.
std::string ownedByOtherMessage(const ClaimResult& result);
// The line that tells the user that no lock guards the directory's files; "" when there is
// nothing to say (a directory no one may write, where there is nothing to guard).
std::string unguardedMessage(const ClaimResult& result);
