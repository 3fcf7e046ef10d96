// SPDX-License-Identifier: GPL-3.0-or-later
// The operating-system seam on Linux and other POSIX systems.
#include "pc/os.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <ctime>

// Carries out the program's file, directory, lock, clock, process and signal requests with POSIX
// calls. Small shared helpers translate open flags and stat results, so the path, descriptor and
// directory-relative variants agree. Several functions save errno across a close so that the
// caller sees the real reason. Signal handling keeps state between calls: catchInterrupts stores
// the former actions and stopCatchingInterrupts puts them back.
extern char** environ;

namespace os {

#ifdef __EMSCRIPTEN__
// In a browser there are no other processes: no signals, locks, job control or child programs.
bool has(Feature) { return false; }
// Emscripten starts with a file mask of 0777 (no shell gave it one), which would leave every file
// the program creates unreadable to itself: the usual 022 instead, before anything is created.
[[maybe_unused]] static const bool usualFileMask = (::umask(022), true);
#else
bool has(Feature) { return true; }
#endif

bool sameFile(const FileInfo& a, const FileInfo& b) {
    return a.kind != FileKind::Missing && b.kind != FileKind::Missing && a.device == b.device && a.inode == b.inode;
}

namespace {

int openFlags(unsigned flags) {
    int f = O_CLOEXEC;
    // The access mode is a number in the low two bits, not a bit of its own, so it is compared
    // after masking: WriteOnly | Create | Truncate is 21, and 21 & 3 gives WriteOnly.
    f |= (flags & 3) == WriteOnly ? O_WRONLY : (flags & 3) == ReadWrite ? O_RDWR : O_RDONLY;
    if (flags & Create) f |= O_CREAT;
    if (flags & Exclusive) f |= O_EXCL;
    if (flags & Truncate) f |= O_TRUNC;
    if (flags & NoFollow) f |= O_NOFOLLOW;
    if (flags & NoBlock) f |= O_NONBLOCK;
    if (flags & DirectoryOnly) f |= O_DIRECTORY;
    return f;
}

int dirFd(int dir) { return dir == AtCurrentDirectory ? AT_FDCWD : dir; }

void fill(const struct stat& st, FileInfo& info) {
    info.kind = S_ISREG(st.st_mode)    ? FileKind::Regular
                : S_ISDIR(st.st_mode)  ? FileKind::Directory
                : S_ISLNK(st.st_mode)  ? FileKind::Link
                : S_ISFIFO(st.st_mode) ? FileKind::Fifo
                : S_ISCHR(st.st_mode)  ? FileKind::CharacterDevice
                                       : FileKind::Other;
    info.size = int64_t(st.st_size);
    info.mode = unsigned(st.st_mode & 07777);
    info.device = uint64_t(st.st_dev);
    info.inode = uint64_t(st.st_ino);
    info.owner = unsigned(st.st_uid);
    info.links = unsigned(st.st_nlink);
}

// A stat result: a missing file is an answer, not a failure.
bool answer(int result, const struct stat& st, FileInfo& info) {
    info = FileInfo{};
    if (result == 0) {
        fill(st, info);
        return true;
    }
    // ENOTDIR means that a part of the path is no directory, so the name cannot exist either; info
    // stays at Missing and the result is true.
    return errno == ENOENT || errno == ENOTDIR;
}

}  // namespace

int openFile(const std::string& path, unsigned flags, unsigned mode) {
    return ::open(path.c_str(), openFlags(flags), mode_t(mode));
}

int openRegularFile(const std::string& path, unsigned flags, FileInfo& info) {
    info = FileInfo{};
    int fd = openFile(path, flags | NoBlock);
    if (fd < 0) return -1;
    bool regular = statFile(fd, info) && info.kind == FileKind::Regular;
    if (regular && setBlocking(fd)) return fd;
    // A failed statFile leaves the kind at Missing, so its errno is kept, as is that of
    // setBlocking on a regular file; otherwise the kind picks the code. All this is read before
    // close, which may change errno.
    int err = regular || info.kind == FileKind::Missing ? errno : info.kind == FileKind::Directory ? EISDIR : EINVAL;
    ::close(fd);
    errno = err;
    return -1;
}

int openFileAt(int dir, const std::string& name, unsigned flags, unsigned mode) {
    return ::openat(dirFd(dir), name.c_str(), openFlags(flags), mode_t(mode));
}

bool closeFile(int fd) { return ::close(fd) == 0; }

long readSome(int fd, void* to, size_t count) { return long(::read(fd, to, count)); }

long writeSome(int fd, const void* from, size_t count) { return long(::write(fd, from, count)); }

bool writeAll(int fd, const void* from, size_t count) {
    const char* p = static_cast<const char*>(from);
    while (count > 0) {
        ssize_t n = ::write(fd, p, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno; EIO gives the caller a reason and ends a loop
            // that would make no progress.
            if (n == 0) errno = EIO;
            return false;
        }
        p += n;
        count -= size_t(n);
    }
    return true;
}

bool writeAllAt(int fd, const void* from, size_t count, int64_t offset) {
    const char* p = static_cast<const char*>(from);
    while (count > 0) {
        // pwrite leaves the descriptor's file position alone, so offset has to advance along with
        // p.
        ssize_t n = ::pwrite(fd, p, count, off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        p += n;
        count -= size_t(n);
        offset += n;
    }
    return true;
}

bool seekTo(int fd, int64_t offset) { return offset >= 0 && ::lseek(fd, off_t(offset), SEEK_SET) == off_t(offset); }

bool truncateFile(int fd, int64_t length) { return ::ftruncate(fd, off_t(length)) == 0; }

bool syncFile(int fd) { return ::fsync(fd) == 0; }

bool setFileMode(int fd, unsigned mode) { return ::fchmod(fd, mode_t(mode)) == 0; }

bool setBlocking(int fd) {
    int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

std::FILE* openStream(int fd, unsigned access) {
    // The stream owns the duplicate, so fclose leaves fd open, but both share one file position.
    int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return nullptr;
    std::FILE* stream = ::fdopen(copy, (access & 3) == ReadOnly ? "rb" : "wb");
    if (!stream) {
        int err = errno;
        ::close(copy);
        errno = err;
    }
    return stream;
}

bool statPath(const std::string& path, FileInfo& info, bool followLinks) {
    struct stat st{};
    int result = followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
    return answer(result, st, info);
}

bool statFile(int fd, FileInfo& info) {
    struct stat st{};
    info = FileInfo{};
    if (::fstat(fd, &st) != 0) return false;
    fill(st, info);
    return true;
}

bool statAt(int dir, const std::string& name, FileInfo& info, bool followLinks) {
    struct stat st{};
    return answer(::fstatat(dirFd(dir), name.c_str(), &st, followLinks ? 0 : AT_SYMLINK_NOFOLLOW), st, info);
}

bool mayWrite(const std::string& path) { return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0; }

unsigned newFileMode() {
    // umask cannot be read without setting it, so it is set to 0 and put back at once; a mask of
    // 022 gives 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~unsigned(mask);
}

bool renameFile(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()) == 0; }

bool removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool removeAt(int dir, const std::string& name, bool directory) {
    return ::unlinkat(dirFd(dir), name.c_str(), directory ? AT_REMOVEDIR : 0) == 0;
}

bool readLink(const std::string& path, std::string& target) {
    std::string text(PATH_MAX, '\0');
    ssize_t n = ::readlink(path.c_str(), text.data(), text.size());
    if (n < 0) return false;
    // readlink cuts a long text without an error and adds no terminator, so a completely filled
    // buffer counts as cut. target is changed only on success.
    if (size_t(n) >= text.size()) {
        errno = ENAMETOOLONG;
        return false;
    }
    text.resize(size_t(n));
    target = text;
    return true;
}

bool resolvePath(const std::string& path, std::string& resolved) {
    char* full = ::realpath(path.c_str(), nullptr);
    if (!full) return false;
    resolved = full;
    std::free(full);
    return true;
}

std::string programFile() {
    std::string path;
    return readLink("/proc/self/exe", path) ? path : "";
}

int createUniqueFile(std::string& pattern) { return ::mkostemp(pattern.data(), O_CLOEXEC | O_NOFOLLOW); }

bool makeDirectory(const std::string& path, unsigned mode) { return ::mkdir(path.c_str(), mode_t(mode)) == 0; }

bool makeUniqueDirectory(std::string& pattern) { return ::mkdtemp(pattern.data()) != nullptr; }

bool removeDirectory(const std::string& path) { return ::rmdir(path.c_str()) == 0; }

bool syncDirectory(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true;  // nothing to sync through; the rename itself succeeded
    int result = ::fsync(fd);
    int err = errno;
    ::close(fd);
    errno = err;
    // err means something only when fsync failed, so result is tested first.
    return result == 0 || err == EINVAL || err == EROFS;
}

namespace {

// Takes over dir and closes it. Names are copied because the next readdir may overwrite the entry.
bool listOpenDirectory(DIR* dir, std::vector<std::string>& names) {
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    return true;
}

}  // namespace

bool listDirectory(const std::string& path, std::vector<std::string>& names) {
    names.clear();
    DIR* dir = ::opendir(path.c_str());
    return dir && listOpenDirectory(dir, names);
}

// Opening "." anew gives a separate read position; a dup would share the caller's, and a second
// listing through it would start where the first one ended.
bool listDirectory(int dirFd, std::vector<std::string>& names) {
    names.clear();
    int own = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);  // a descriptor of its own to read from
    DIR* dir = own >= 0 ? ::fdopendir(own) : nullptr;
    if (!dir && own >= 0) ::close(own);
    return dir && listOpenDirectory(dir, names);
}

std::string currentDirectory() {
    char* path = ::getcwd(nullptr, 0);
    std::string result = path ? path : ".";
    std::free(path);
    return result;
}

bool changeDirectory(const std::string& path) { return ::chdir(path.c_str()) == 0; }

bool changeDirectoryTo(int dirFd) { return ::fchdir(dirFd) == 0; }

int64_t freeBytes(const std::string& path) {
    struct statvfs fs{};
    if (::statvfs(path.c_str(), &fs) != 0) return -1;
    // f_bavail counts the blocks open to unprivileged users in units of f_frsize: 1000 blocks of
    // 4096 bytes give 4096000.
    return int64_t(fs.f_bavail) * int64_t(fs.f_frsize);
}

// Asks for the lock with F_SETLK and, when refused, asks who holds it with F_GETLK. These locks
// belong to the process: a second call from the same process succeeds too, and closing any of its
// descriptors of the file releases the lock. l_len stays 0, which covers the file to its end
// however far it grows.
LockState tryLockFile(int fd, long& holder) {
    holder = 0;
    for (;;) {
        struct flock whole{};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        if (::fcntl(fd, F_SETLK, &whole) == 0) return LockState::Taken;
        // POSIX lets a system report a held lock as either EAGAIN or EACCES, so both go on to the
        // question of the holder.
        if (errno != EAGAIN && errno != EACCES) return LockState::NotAvailable;
        struct flock asked{};
        asked.l_type = F_WRLCK;
        asked.l_whence = SEEK_SET;
        if (::fcntl(fd, F_GETLK, &asked) != 0) return LockState::HeldByOther;
        if (asked.l_type == F_UNLCK) continue;  // the holder let go between the two calls
        holder = asked.l_pid > 0 ? long(asked.l_pid) : 0;
        return LockState::HeldByOther;
    }
}

bool waitLockFile(int fd) {
    struct flock whole{};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    for (;;) {
        if (::fcntl(fd, F_SETLKW, &whole) == 0) return true;
        // A caught signal wakes F_SETLKW with EINTR; the wait then starts again, so an interrupt
        // does not end it.
        if (errno != EINTR) return false;
    }
}

LocalTime localTime() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    ::localtime_r(&now.tv_sec, &local);
    LocalTime t;
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = local.tm_sec;
    t.hundredths = int(now.tv_nsec / 10000000);
    return t;
}

// For 1 January 2000 tm_year is 100 and tm_mon 0, and the result is 6, Saturday. Working in UTC
// keeps the local time zone and daylight saving out of the answer.
int weekdayOf(int year, int month, int day) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    time_t s = ::timegm(&t);  // normalises and fills tm_wday; nothing global changes
    std::tm out{};
    ::gmtime_r(&s, &out);
    return out.tm_wday;
}

std::string environmentValue(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value ? value : "";
}

std::vector<std::string> environment() {
    std::vector<std::string> all;
    for (char** e = environ; *e; ++e) all.push_back(*e);
    return all;
}

long processId() { return long(::getpid()); }

unsigned userId() { return unsigned(::geteuid()); }

bool isTerminal(int fd) { return ::isatty(fd) == 1; }

int processorCount() {
    cpu_set_t set;
    // The affinity mask comes first, as the process may be limited to fewer processors than are
    // online: 2 allowed of 8 gives 2.
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
    long n = ::sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? int(n) : 1;
}

// Keeps up to `processes` children running, each with a pipe back to this process, and polls the
// pipes until they close. Output is appended by the child's index, so results stay in order
// whichever ends first: with count 5 and processes 2, items 0 and 1 start, and item 2 follows once
// either has ended. After a failure no new child starts, those still running are waited for, and
// results may be incomplete.
bool runInProcesses(int count, int processes, const std::function<void(int, std::string&)>& work,
                    std::vector<std::string>& results) {
    struct Child {
        pid_t pid;
        int pipe;
        int index;
    };
    results.assign(size_t(count), std::string());
    std::vector<Child> running;
    int next = 0, failure = 0;
    std::fflush(nullptr);  // nothing buffered is written twice
    while ((next < count && !failure) || !running.empty()) {
        while (next < count && !failure && int(running.size()) < std::max(1, processes)) {
            int ends[2];
            if (::pipe2(ends, O_CLOEXEC) != 0) {
                failure = errno;
                break;
            }
            pid_t pid = ::fork();
            if (pid < 0) {
                failure = errno;
                ::close(ends[0]);
                ::close(ends[1]);
                break;
            }
            if (pid == 0) {
                ::close(ends[0]);
                std::string result;
                work(next, result);
                // _exit skips the exit handlers and stdio buffers inherited from the parent;
                // status 1 tells the parent that the result was not fully sent.
                bool sent = writeAll(ends[1], result.data(), result.size());
                ::_exit(sent ? 0 : 1);
            }
            ::close(ends[1]);
            // The parent has closed its write end by now, before the next fork; otherwise it or a
            // later child would hold the pipe open and delay the end of file that marks this child
            // as done.
            running.push_back({pid, ends[0], next++});
        }
        if (running.empty()) break;
        // Reads whatever a child has written; a child whose pipe is closed has ended.
        std::vector<pollfd> polls;
        for (const Child& c : running) polls.push_back({c.pipe, POLLIN, 0});
        if (::poll(polls.data(), nfds_t(polls.size()), -1) < 0) {
            if (errno == EINTR) continue;
            failure = errno;
        }
        // Going from last to first lets erase remove entry k without shifting those still to be
        // looked at, so polls[k] and running[k] keep matching.
        for (size_t k = polls.size(); k-- > 0;) {
            if (!failure && !(polls[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Child c = running[k];
            char buffer[65536];
            // After a failure nothing more is read: n = 0 sends each remaining child through the
            // close and wait below.
            long n = failure ? 0 : ::read(c.pipe, buffer, sizeof buffer);
            if (n > 0) {
                results[size_t(c.index)].append(buffer, size_t(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            ::close(c.pipe);
            int status = 0;
            while (::waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {
            }
            if (!failure && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) failure = ECHILD;
            running.erase(running.begin() + long(k));
        }
    }
    if (failure) errno = failure;
    return failure == 0;
}

void sleepMilliseconds(int ms) {
    // 1500 ms becomes 1 s and 500000000 ns; nanosleep writes what is left back into t, so an
    // interrupted sleep goes on for the rest only.
    timespec t{ms / 1000, long(ms % 1000) * 1000000L};
    while (::nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

namespace {

void (*interruptHandler)() = nullptr;
struct sigaction oldInterrupt{}, oldTermination{};
bool catching = false;

void onInterrupt(int) {
    if (interruptHandler) interruptHandler();
}

}  // namespace

bool catchInterrupts(void (*handler)()) {
    if (!has(Feature::Signals)) {
        errno = ENOSYS;
        return false;
    }
    // Set before the actions are installed, so that a signal arriving at once finds its handler.
    interruptHandler = handler;
    struct sigaction sa{};
    sa.sa_handler = onInterrupt;
    sigemptyset(&sa.sa_mask);
    // A second call only swaps the handler; installing again would store onInterrupt as the old
    // action, and the former ones could not be restored.
    if (catching) return true;
    ::sigaction(SIGINT, &sa, &oldInterrupt);
    ::sigaction(SIGTERM, &sa, &oldTermination);
    catching = true;
    return true;
}

void stopCatchingInterrupts() {
    if (!catching) return;
    ::sigaction(SIGINT, &oldInterrupt, nullptr);
    ::sigaction(SIGTERM, &oldTermination, nullptr);
    catching = false;
}

}  // namespace os
