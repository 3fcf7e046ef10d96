#include "pc/dosfiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "pc/frontend.h"

namespace {

FileFaultHook faultHook = nullptr;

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

void fatalIoError(int code, const std::string& fileName) {
    // The display goes back to the host first, so the message stays readable below it.
    activeFrontend().close();
    std::fprintf(stderr, "T.A.V.: run-time I/O error %d (%s) on file %s\n", code, dosErrorText(code),
                 fileName.c_str());
    std::fflush(stderr);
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
    f = RecordFile{fd, name, recordSize, ""};
    return true;
}

void createRecordFile(RecordFile& f, const std::string& name, int recordSize) {
    int fd = open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) fatalIoError(dosErrorFromErrno(errno), name);
    f = RecordFile{fd, name, recordSize, ""};
}

void createReplacementFile(RecordFile& f, const std::string& name, int recordSize) {
    std::string temporary = name + ".new";
    int fd = open(temporary.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) fatalIoError(dosErrorFromErrno(errno), name);
    f = RecordFile{fd, temporary, recordSize, name};
}

int32_t recordCount(RecordFile& f) {
    struct stat st{};
    if (fstat(f.fd, &st) != 0) fatalIoError(dosErrorFromErrno(errno), f.name);
    long long n = st.st_size / f.recordSize;
    return n > INT32_MAX ? INT32_MAX : int32_t(n);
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
        if (rename(f.name.c_str(), f.replacing.c_str()) != 0) {
            int code = dosErrorFromErrno(errno);
            unlink(f.name.c_str());
            fatalIoError(code, f.replacing);
        }
        return;
    }
    if (!closeDescriptor(f, fd)) fatalIoError(dosErrorFromErrno(errno), f.name);
}
