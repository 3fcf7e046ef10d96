// SPDX-License-Identifier: GPL-3.0-or-later
#include "pc/dirlock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "model/visibletext.h"
#include "pc/os.h"

namespace {

// Claiming a directory opens it, opens or creates the lock file inside, tries the lock, and then
// checks that the name still leads to the file just locked. Success moves both descriptors into
// the shared list of held locks, where they stay open for as long as the claim lasts. A later
// claim of the same directory is answered from that list. Release goes through the list, removes
// the lock files and closes the descriptors, and the message functions put a claim's result into
// words.
struct HeldLock {
    int fd = -1, dirFd = -1;
    os::FileInfo directory;  // which directory it guards
};
std::vector<HeldLock> held;
// Set with the first lock taken, so that further claims do not register the exit handler again.
bool releaseAtExit = false;

const char* kindName(os::FileKind kind) {
    switch (kind) {
        case os::FileKind::Directory: return "a directory";
        case os::FileKind::Link: return "a symbolic link";
        case os::FileKind::Fifo: return "a FIFO";
        case os::FileKind::Regular: return "a file that is not empty";
        default: return "a device or socket";
    }
}

// The lock file of the directory, created if need be; -1 when there can be none, with the
// reason. Only an empty regular file is a lock file: anything else of that name stays.
int openLockFile(int dir, std::string& reason) {
    // NoFollow makes the open fail on a symbolic link, and NoBlock keeps it from waiting on
    // something like a FIFO.
    int fd = os::openFileAt(dir, DirectoryLockName, os::ReadWrite | os::Create | os::NoFollow | os::NoBlock);
    os::FileInfo info;
    if (fd < 0) {
        // Kept now, because the look at the name below may change errno.
        int err = errno;
        if (os::statAt(dir, DirectoryLockName, info, false) && info.kind != os::FileKind::Missing)
            reason = std::string(DirectoryLockName) + " there is " + kindName(info.kind) + ", not a lock file of T.A.V.; it is left alone";
        else if (err != EACCES && err != EROFS && err != EPERM)
            reason = std::string("the lock file ") + DirectoryLockName + " cannot be made (" + std::strerror(err) + ")";
        return -1;
    }
    if (os::statFile(fd, info) && info.kind == os::FileKind::Regular && info.size == 0) return fd;
    os::closeFile(fd);
    reason = std::string(DirectoryLockName) + " there is " + kindName(info.kind) + ", not a lock file of T.A.V.; it is left alone";
    return -1;
}

// True when fd is still the file the name leads to: the owner before may have removed it
// between our open and our lock.
bool isCurrentLockFile(int dir, int fd) {
    os::FileInfo mine, named;
    return os::statFile(fd, mine) && os::statAt(dir, DirectoryLockName, named, false) && os::sameFile(mine, named);
}

}  // namespace

ClaimResult claimDirectory(const std::string& directory) {
    ClaimResult result;
    if (!os::has(os::Feature::FileLocks)) {
        result.directory = directory;
        result.reason = "this system has no file locks";
        return result;
    }
    int dir = os::openFile(directory, os::ReadOnly | os::DirectoryOnly);
    std::string absolute;
    result.directory = os::resolvePath(directory, absolute) ? absolute : directory;
    if (dir < 0) {
        result.reason = "it cannot be opened (" + std::string(std::strerror(errno)) + ")";
        return result;
    }
    os::FileInfo here;
    os::statFile(dir, here);
    // Compared by file identity and not by path, so "." and the absolute path of one directory
    // find the same entry. That entry has its own descriptor, so the new one is closed.
    for (const HeldLock& lock : held)
        if (os::sameFile(lock.directory, here)) {
            os::closeFile(dir);
            result.claim = DirectoryClaim::Owned;
            return result;
        }
    // Another round is needed only when the locked file turned out to be stale; the other outcomes
    // leave the loop at once. The limit keeps a run of owners coming and going from holding the
    // caller here forever.
    for (int attempt = 0; attempt < 10; ++attempt) {
        int fd = openLockFile(dir, result.reason);
        if (fd < 0) break;  // Unguarded
        long holder = 0;
        os::LockState state = os::tryLockFile(fd, holder);
        if (state != os::LockState::Taken) {
            // Read before the close, which may set errno itself.
            int err = errno;
            os::closeFile(fd);
            if (state == os::LockState::NotAvailable) {
                result.reason = std::string("its file system has no locks (") + std::strerror(err) + ")";
                break;
            }
            result.claim = DirectoryClaim::OwnedByOther;
            result.ownerPid = holder;
            break;
        }
        // A lock on a file that has lost its name guards nothing: the next process would create a
        // new file there and lock that one.
        if (!isCurrentLockFile(dir, fd)) {
            os::closeFile(fd);
            continue;
        }
        // The directory's descriptor is kept too, so that release reaches the lock file even if
        // the current directory has changed by then.
        held.push_back({fd, dir, here});
        if (!releaseAtExit) std::atexit(releaseCurrentDirectory);
        releaseAtExit = true;
        result.claim = DirectoryClaim::Owned;
        return result;
    }
    os::closeFile(dir);
    return result;
}

ClaimResult claimCurrentDirectory() { return claimDirectory("."); }

void releaseCurrentDirectory() {
    for (HeldLock& lock : held) {
        // Removed while it is still held, so a newcomer that opened it meanwhile sees it is stale;
        // only while the name is still the empty file this process locked.
        os::FileInfo mine, named;
        if (os::statFile(lock.fd, mine) && mine.size == 0 && os::statAt(lock.dirFd, DirectoryLockName, named, false) &&
            os::sameFile(mine, named))
            os::removeAt(lock.dirFd, DirectoryLockName);
        os::closeFile(lock.fd);
        os::closeFile(lock.dirFd);
    }
    // With the list empty, a call made before the end of the process leaves nothing for the exit
    // handler to do twice.
    held.clear();
}

std::string ownedByOtherMessage(const ClaimResult& result) {
    std::string owner = result.ownerPid > 0 ? "T.A.V. (process " + std::to_string(result.ownerPid) + ")"
                                             : "T.A.V.";
    return "T.A.V.: another " + owner + " is using the files in " + visibleText(result.directory) +
           "; this one ends without touching them.";
}

std::string unguardedMessage(const ClaimResult& result) {
    // The reason is left empty when making the lock file failed with EACCES, EROFS or EPERM, and
    // the user is then told nothing.
    if (result.claim != DirectoryClaim::Unguarded || result.reason.empty()) return "";
    return "T.A.V.: no lock guards the files in " + visibleText(result.directory) + ": " + result.reason +
           ". A second T.A.V. there would not be stopped.";
}
