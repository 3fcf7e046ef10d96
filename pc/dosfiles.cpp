#include "pc/dosfiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "pc/frontend.h"

namespace {

FileFaultHook faultHook = nullptr;
std::string fatalAdvice;
void (*beforeFatalEnd)(void*) = nullptr;
void* beforeFatalEndContext = nullptr;

// The injected fault for a step, 0 for none.
int injectedFault(FileStep step, const std::string& name) { return faultHook ? faultHook(step, name) : 0; }

ssize_t readSome(RecordFile& f, uint8_t* to, size_t count) {
    if (int fault = injectedFault(FileStep::Read, f.name)) {
        errno = fault;
        return -1;
    }
    return read(f.fd, to, count);
}

ssize_t writeSome(RecordFile& f, const uint8_t* from, size_t count) {
    int fault = injectedFault(FileStep::Write, f.name);
    if (!fault) return write(f.fd, from, count);
    ssize_t fitted = write(f.fd, from, count / 2);  // what still fitted before the disk was full
    (void)fitted;
    errno = fault;
    return -1;
}

// Closes the descriptor; false with errno set when that fails.
bool closeDescriptor(RecordFile& f, int fd) {
    int fault = injectedFault(FileStep::Close, f.name);
    int result = ::close(fd);
    if (fault) errno = fault;
    return !fault && result == 0;
}

const char* dosErrorText(int code) {
    switch (code) {
        case FileNotFound: return "file not found";
        case PathNotFound: return "path not found";
        case TooManyOpenFiles: return "too many open files";
        case FileAccessDenied: return "file access denied";
        case InsufficientMemory: return "insufficient memory";
        case DiskReadError: return "disk read error";
        case DiskWriteError: return "disk write error";
        case FileNotOpen: return "file not open";
        default: return "I/O error";
    }
}


// The directory part of a path ("." for a bare name) and the name in it.
std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The permission bits a new file gets where there is no old one: 0666 less the umask.
mode_t newFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// A temporary of a replacement: base + "." + six letters or digits, or the ".new" an
// earlier version of the program used.
bool isReplacementName(const std::string& entry, const std::string& base) {
    if (entry == base + ".new") return true;
    if (entry.size() != base.size() + 7 || entry.compare(0, base.size() + 1, base + ".") != 0) return false;
    for (size_t i = base.size() + 1; i < entry.size(); ++i) {
        char c = entry[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

// Makes a rename in the directory durable. A file system that cannot sync a directory says
// EINVAL; that is no failure of the write.
bool syncDirectory(const std::string& directory) {
    int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true;  // nothing to sync through; the rename itself succeeded
    int result = fsync(fd);
    int err = errno;
    ::close(fd);
    errno = err;
    return result == 0 || err == EINVAL || err == EROFS;
}

// Seeks to the byte of a record; false when the offset cannot be reached.
bool seekRecord(RecordFile& f, int32_t index) {
    off_t at = off_t(index) * f.recordSize;
    return index >= 0 && lseek(f.fd, at, SEEK_SET) == at;
}

}  // namespace

void setFileFaultHook(FileFaultHook hook) { faultHook = hook; }

int dosErrorFromErrno(int err) {
    switch (err) {
        case ENOENT: return FileNotFound;
        case ENOTDIR: return PathNotFound;
        case EMFILE: case ENFILE: return TooManyOpenFiles;
        case EACCES: case EPERM: case EROFS: case EISDIR: return FileAccessDenied;
        case ENOMEM: return InsufficientMemory;
        case EBADF: return FileNotOpen;
        case ENOSPC: case EFBIG: case EDQUOT: return DiskWriteError;
        default: return DiskReadError;
    }
}

void setFatalIoAdvice(const std::string& advice) { fatalAdvice = advice; }

void setBeforeFatalEnd(void (*handler)(void*), void* context) {
    beforeFatalEnd = handler;
    beforeFatalEndContext = context;
}

void fatalIoError(int code, const std::string& fileName) {
    // The line comes once the display is given back, so it stays readable below it; a window
    // user sees it, with what to do, in the host's message box after that.
    std::string line = "T.A.V.: run-time I/O error " + std::to_string(code) + " (" + dosErrorText(code) +
                       ") on file " + fileName;
    addExitNote(line);
    if (!fatalAdvice.empty()) setExitMessage("T.A.V.", line + "\n\n" + fatalAdvice);
    if (void (*handler)(void*) = beforeFatalEnd) {
        beforeFatalEnd = nullptr;  // once
        handler(beforeFatalEndContext);
    }
    platformExit(1);
}

bool openRecordFile(RecordFile& f, const std::string& name, int recordSize, bool writable) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come; only a regular
    // file is a record file (the flag means nothing for one).
    int fd = open(name.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st{};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    f = RecordFile{fd, name, recordSize, "", ""};
    return true;
}

void createRecordFile(RecordFile& f, const std::string& name, int recordSize) {
    int fd = open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) fatalIoError(dosErrorFromErrno(errno), name);
    f = RecordFile{fd, name, recordSize, "", ""};
}

std::string replacementTarget(const std::string& name) {
    std::string path = name;
    for (int hops = 0; hops < 40; ++hops) {  // as many as the kernel follows
        struct stat st{};
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::string link(size_t(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        ssize_t n = readlink(path.c_str(), link.data(), link.size());
        if (n <= 0 || size_t(n) >= link.size()) return path;  // changed under us: replace the link
        link.resize(size_t(n));
        path = link[0] == '/' ? link : directoryOf(path) + "/" + link;
    }
    return path;
}

bool isReadOnlyFile(const std::string& name) {
    std::string target = replacementTarget(name);
    struct stat st{};
    if (stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
    return faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

void removeStaleReplacements(const std::string& name) {
    std::string target = replacementTarget(name);
    std::string directory = directoryOf(target), base = baseNameOf(target);
    DIR* dir = opendir(directory.c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        if (!isReplacementName(entry->d_name, base)) continue;
        struct stat st{};
        if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode))
            unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
}

namespace {

// The temporary that will replace target: a name of its own beside it, created exclusively, so
// that nothing another process placed there (a link, a second instance's file) is opened or
// written; it gets the old file's permission bits. -1 with errno set when it cannot be made.
int createTemporaryFor(const std::string& target, std::string& temporary) {
    struct stat old{};
    mode_t mode = stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) ? old.st_mode & 07777 : newFileMode();
    temporary = target + ".XXXXXX";
    int fd = mkostemp(temporary.data(), O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return -1;
    int kept = fchmod(fd, mode);  // when this fails the file stays its owner's alone, which loses nothing
    (void)kept;
    return fd;
}

}  // namespace

void createReplacementFile(RecordFile& f, const std::string& name, int recordSize) {
    std::string target = replacementTarget(name), temporary;
    int fd = createTemporaryFor(target, temporary);
    if (fd < 0) fatalIoError(dosErrorFromErrno(errno), name);
    f = RecordFile{fd, temporary, recordSize, name, target};
}

bool tryReplaceFile(const std::string& name, const uint8_t* bytes, size_t size) {
    std::string target = replacementTarget(name), temporary;
    int fd = createTemporaryFor(target, temporary);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    bool whole = done == size && fsync(fd) == 0;
    if (::close(fd) != 0) whole = false;
    if (!whole || rename(temporary.c_str(), target.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return syncDirectory(directoryOf(target));
}

int32_t recordCount(RecordFile& f) {
    struct stat st{};
    if (fstat(f.fd, &st) != 0) fatalIoError(dosErrorFromErrno(errno), f.name);
    long long n = st.st_size / f.recordSize;
    return n > INT32_MAX ? INT32_MAX : int32_t(n);
}

void lockRecordFile(RecordFile& f) {
    struct flock whole{};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    // A file system without locks: the append goes ahead unguarded, as it always did.
    while (fcntl(f.fd, F_SETLKW, &whole) != 0 && errno == EINTR) {
    }
}

void readRecordAt(RecordFile& f, int32_t index, uint8_t* buf) {
    if (!seekRecord(f, index)) fatalIoError(DiskReadError, f.name);
    int done = 0;
    while (done < f.recordSize) {
        ssize_t n = readSome(f, buf + done, size_t(f.recordSize - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fatalIoError(dosErrorFromErrno(errno), f.name);
        if (n == 0) fatalIoError(DiskReadError, f.name);  // the record ends early
        done += int(n);
    }
}

void writeRecordAt(RecordFile& f, int32_t index, const uint8_t* buf) {
    const std::string& shown = f.replacing.empty() ? f.name : f.replacing;
    struct stat st{};
    if (fstat(f.fd, &st) != 0) fatalIoError(dosErrorFromErrno(errno), shown);
    off_t oldLength = st.st_size;
    if (!seekRecord(f, index)) fatalIoError(DiskWriteError, shown);
    int done = 0;
    while (done < f.recordSize) {
        ssize_t n = writeSome(f, buf + done, size_t(f.recordSize - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int code = n < 0 ? dosErrorFromErrno(errno) : DiskWriteError;
            if (!f.replacing.empty()) {
                unlink(f.name.c_str());
            } else if (off_t(index + 1) * f.recordSize > oldLength) {
                int cut = ftruncate(f.fd, oldLength);  // nothing more can be done if this fails too
                (void)cut;
            }
            fatalIoError(code == DiskReadError ? DiskWriteError : code, shown);
        }
        done += int(n);
    }
}

void closeRecordFile(RecordFile& f) {
    int fd = f.fd;
    f.fd = -1;
    if (!f.replacing.empty()) {
        // The new file must be on the disk before it takes the old one's place.
        if (fsync(fd) != 0 || !closeDescriptor(f, fd)) {
            int code = dosErrorFromErrno(errno);
            unlink(f.name.c_str());
            fatalIoError(code == DiskReadError ? DiskWriteError : code, f.replacing);
        }
        if (rename(f.name.c_str(), f.target.c_str()) != 0) {
            int code = dosErrorFromErrno(errno);
            unlink(f.name.c_str());
            fatalIoError(code, f.replacing);
        }
        if (!syncDirectory(directoryOf(f.target))) fatalIoError(DiskWriteError, f.replacing);
        return;
    }
    if (!closeDescriptor(f, fd)) fatalIoError(dosErrorFromErrno(errno), f.name);
}
