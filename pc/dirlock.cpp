#include "pc/dirlock.h"

#include <cerrno>
#include <cstdlib>

#include "pc/os.h"

namespace {

int lockFd = -1, lockDirFd = -1;
bool releaseAtExit = false;

// The lock file of this directory, created if need be; -1 when there can be none. A link of
// that name is no lock file of ours: it goes, and a file takes its place.
int openLockFile() {
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = os::openFile(DirectoryLockName, os::ReadWrite | os::Create | os::NoFollow | os::NoBlock);
        if (fd >= 0) {
            os::FileInfo info;
            if (os::statFile(fd, info) && info.kind == os::FileKind::Regular) return fd;
            os::closeFile(fd);  // a FIFO or a device of that name
            return -1;
        }
        if (errno != ELOOP || !os::removeFile(DirectoryLockName)) return -1;
    }
    return -1;
}

// True when fd is still the file the name leads to: the owner before may have removed it
// between our open and our lock.
bool isCurrentLockFile(int fd) {
    os::FileInfo held, named;
    return os::statFile(fd, held) && os::statPath(DirectoryLockName, named, false) && os::sameFile(held, named);
}

}  // namespace

ClaimResult claimCurrentDirectory() {
    ClaimResult result;
    result.directory = os::currentDirectory();
    if (lockFd >= 0) {
        result.claim = DirectoryClaim::Owned;
        return result;
    }
    for (int attempt = 0; attempt < 10; ++attempt) {
        int fd = openLockFile();
        if (fd < 0) return result;  // Unguarded
        long holder = 0;
        os::LockState state = os::tryLockFile(fd, holder);
        if (state != os::LockState::Taken) {
            os::closeFile(fd);
            if (state == os::LockState::NotAvailable) return result;  // no locks on this file system
            result.claim = DirectoryClaim::OwnedByOther;
            result.ownerPid = holder;
            return result;
        }
        if (!isCurrentLockFile(fd)) {
            os::closeFile(fd);
            continue;
        }
        lockFd = fd;
        lockDirFd = os::openFile(".", os::ReadOnly | os::DirectoryOnly);
        if (!releaseAtExit) std::atexit(releaseCurrentDirectory);
        releaseAtExit = true;
        result.claim = DirectoryClaim::Owned;
        return result;
    }
    return result;
}

void releaseCurrentDirectory() {
    if (lockFd < 0) return;
    // Removed while it is still held, so a newcomer that opened it meanwhile sees it is stale.
    os::removeAt(lockDirFd >= 0 ? lockDirFd : os::AtCurrentDirectory, DirectoryLockName);
    os::closeFile(lockFd);
    if (lockDirFd >= 0) os::closeFile(lockDirFd);
    lockFd = lockDirFd = -1;
}

std::string ownedByOtherMessage(const ClaimResult& result) {
    std::string owner = result.ownerPid > 0 ? "T.A.V. (process " + std::to_string(result.ownerPid) + ")"
                                             : "T.A.V.";
    return "T.A.V.: another " + owner + " is using the files in " + result.directory +
           "; this one ends without touching them.";
}
