#include "pc/dirlock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

int lockFd = -1, lockDirFd = -1;
bool releaseAtExit = false;

// The lock file of this directory, created if need be; -1 when there can be none. A link of
// that name is no lock file of ours: it goes, and a file takes its place.
int openLockFile() {
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = open(DirectoryLockName, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
        if (fd >= 0) {
            struct stat st{};
            if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return fd;
            close(fd);  // a FIFO or a device of that name
            return -1;
        }
        if (errno != ELOOP || unlink(DirectoryLockName) != 0) return -1;
    }
    return -1;
}

// True when fd is still the file the name leads to: the owner before may have removed it
// between our open and our lock.
bool isCurrentLockFile(int fd) {
    struct stat held{}, named{};
    return fstat(fd, &held) == 0 && lstat(DirectoryLockName, &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

std::string currentDirectory() {
    char* path = getcwd(nullptr, 0);
    std::string result = path ? path : ".";
    std::free(path);
    return result;
}

}  // namespace

ClaimResult claimCurrentDirectory() {
    ClaimResult result;
    result.directory = currentDirectory();
    if (lockFd >= 0) {
        result.claim = DirectoryClaim::Owned;
        return result;
    }
    for (int attempt = 0; attempt < 10; ++attempt) {
        int fd = openLockFile();
        if (fd < 0) return result;  // Unguarded
        struct flock whole{};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        if (fcntl(fd, F_SETLK, &whole) != 0) {
            int err = errno;
            if (err != EAGAIN && err != EACCES) {
                close(fd);
                return result;  // no locks on this file system
            }
            struct flock holder{};
            holder.l_type = F_WRLCK;
            holder.l_whence = SEEK_SET;
            bool told = fcntl(fd, F_GETLK, &holder) == 0;
            close(fd);
            // The owner ended between the two calls: try again.
            if (told && holder.l_type == F_UNLCK) continue;
            result.claim = DirectoryClaim::OwnedByOther;
            result.ownerPid = told && holder.l_pid > 0 ? long(holder.l_pid) : 0;
            return result;
        }
        if (!isCurrentLockFile(fd)) {
            close(fd);
            continue;
        }
        lockFd = fd;
        lockDirFd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
    unlinkat(lockDirFd >= 0 ? lockDirFd : AT_FDCWD, DirectoryLockName, 0);
    close(lockFd);
    if (lockDirFd >= 0) close(lockDirFd);
    lockFd = lockDirFd = -1;
}

std::string ownedByOtherMessage(const ClaimResult& result) {
    std::string owner = result.ownerPid > 0 ? "T.A.V. (process " + std::to_string(result.ownerPid) + ")"
                                             : "T.A.V.";
    return "T.A.V.: another " + owner + " is using the files in " + result.directory +
           "; this one ends without touching them.";
}
