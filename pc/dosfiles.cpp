// SPDX-License-Identifier: GPL-3.0-or-later
#include "pc/dosfiles.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "model/visibletext.h"
#include "pc/frontend.h"
#include "pc/os.h"
#include "pc/replacement.h"

namespace {

// Fixed-size records are read and written through the descriptor in a RecordFile, and a failed
// read, write or close ends in fatalIoError, which reports it, runs the registered handler and
// exits. Small wrappers ask the fault hook before they touch the descriptor. A replacement file
// takes the same path, but its records go to a temporary that closeRecordFile syncs, closes and
// renames over the target, so it has no effect until it is closed. The hook, the advice and the
// handler are shared by all files.
FileFaultHook faultHook = nullptr;
std::string fatalAdvice;
void (*beforeFatalEnd)(void*) = nullptr;
void* beforeFatalEndContext = nullptr;

// The injected fault for a step, 0 for none.
int injectedFault(FileStep step, const std::string& name) { return faultHook ? faultHook(step, name) : 0; }

long readSome(RecordFile& f, uint8_t* to, size_t count) {
    if (int fault = injectedFault(FileStep::Read, f.name)) {
        errno = fault;
        return -1;
    }
    return os::readSome(f.fd, to, count);
}

long writeSome(RecordFile& f, const uint8_t* from, size_t count) {
    int fault = injectedFault(FileStep::Write, f.name);
    if (!fault) return os::writeSome(f.fd, from, count);
    // With 128 bytes left to write, 64 are offered to the file before the failure is reported, so
    // the caller has a partial record to clean up.
    long fitted = os::writeSome(f.fd, from, count / 2);  // what still fitted before the disk was full
    (void)fitted;
    errno = fault;
    return -1;
}

// Closes the descriptor; false with errno set when that fails.
bool closeDescriptor(RecordFile& f, int fd) {
    int fault = injectedFault(FileStep::Close, f.name);
    // The descriptor is closed even when a fault is injected, so none leaks; the fault goes into
    // errno afterwards, where the close cannot overwrite it.
    bool closed = os::closeFile(fd);
    if (fault) errno = fault;
    return !fault && closed;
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
    // Widened before the multiplication: record 20,000,000 of 128 bytes starts at 2,560,000,000,
    // which does not fit in 32 bits.
    return index >= 0 && os::seekTo(f.fd, int64_t(index) * f.recordSize);
}

}  // namespace

void setFileFaultHook(FileFaultHook hook) { faultHook = hook; }

int dosErrorFromErrno(int err) {
    switch (err) {
        case ENOENT: return FileNotFound;
        case ENOTDIR: return PathNotFound;
        case EMFILE: case ENFILE: return TooManyOpenFiles;
        case EACCES: case EPERM: case EROFS: case EISDIR: case EEXIST: return FileAccessDenied;
        case ENOMEM: return InsufficientMemory;
        case EBADF: return FileNotOpen;
        case ENOSPC: case EFBIG: case EDQUOT: return DiskWriteError;
        // Errors with no code of their own come out as a read error; the write and close paths
        // turn that into DiskWriteError where they know better.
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
                       ") on file " + visibleText(fileName);
    addExitNote(line);
    if (!fatalAdvice.empty()) setExitMessage("T.A.V.", line + "\n\n" + fatalAdvice);
    if (void (*handler)(void*) = beforeFatalEnd) {
        // Cleared before the call, so a fatal error raised inside the handler goes straight on to
        // the exit instead of calling it again.
        beforeFatalEnd = nullptr;  // once
        handler(beforeFatalEndContext);
    }
    platformExit(1);
}

bool openRecordFile(RecordFile& f, const std::string& name, int recordSize, bool writable) {
    // Only a regular file is a record file: a FIFO would make the program wait for a writer.
    os::FileInfo info;
    int fd = os::openRegularFile(name, writable ? os::ReadWrite : os::ReadOnly, info);
    if (fd < 0) return false;
    // Assigned only after success: a failed open leaves f as it was.
    f = RecordFile{fd, name, recordSize, "", ""};
    return true;
}

std::string danglingLinkAt(const std::string& name) {
    os::FileInfo at, reached;
    std::string target;
    // The first look is at the name itself and the second goes through the link. Both are needed,
    // since a link that leads to an existing file must give "".
    if (!os::statPath(name, at, false) || at.kind != os::FileKind::Link || !os::statPath(name, reached) ||
        reached.kind != os::FileKind::Missing || !os::readLink(name, target))
        return "";
    return name + " is a symbolic link that leads nowhere (to " + target + ")";
}

void createRecordFile(RecordFile& f, const std::string& name, int recordSize) {
    int fd = os::openFile(name, os::ReadWrite | os::Create | os::Exclusive | os::NoFollow);
    if (fd < 0) {
        // Taken before danglingLinkAt, whose own calls may change errno. A name that already
        // exists gives EEXIST and so code 5, file access denied.
        int code = dosErrorFromErrno(errno);
        std::string dangling = danglingLinkAt(name);
        if (!dangling.empty()) {
            addExitNote("T.A.V.: " + dangling + "; no new file is made through it");
            setFatalIoAdvice(dangling + ". T.A.V. makes no new file through a link: remove the link, or make the "
                                        "file it leads to.");
        }
        fatalIoError(code, name);
    }
    f = RecordFile{fd, name, recordSize, "", ""};
}

bool isReadOnlyFile(const std::string& name) {
    std::string target = replacementTarget(name);
    os::FileInfo info;
    if (!os::statPath(target, info) || info.kind != os::FileKind::Regular) return false;
    // Tests the write bits of owner, group and others together: 0444 leaves 0 and counts as
    // read-only, while 0644 leaves 0200 and goes on to the check for this process.
    if ((info.mode & 0222) == 0) return true;
    return !os::mayWrite(target) && errno == EACCES;
}

void removeStaleReplacements(const std::string& name) {
    std::string target = replacementTarget(name);
    removeStaleTemporaries(directoryOf(target), baseNameOf(target));
}

void createReplacementFile(RecordFile& f, const std::string& name, int recordSize) {
    std::string target = replacementTarget(name), temporary;
    int fd = createTemporaryFor(target, temporary);
    if (fd < 0) fatalIoError(dosErrorFromErrno(errno), name);
    // Reads and writes use the temporary's name; the caller's name is kept for error reports and
    // the resolved target for the rename.
    f = RecordFile{fd, temporary, recordSize, name, target};
}

bool tryReplaceFile(const std::string& name, const uint8_t* bytes, size_t size) {
    std::string ignored;
    return replaceWholeFile(name, bytes, size, OtherNames::Part, ignored, LinkAtName::Follow);
}

int32_t recordCount(RecordFile& f) {
    os::FileInfo info;
    if (!os::statFile(f.fd, info)) fatalIoError(dosErrorFromErrno(errno), f.name);
    // The division drops an incomplete record at the end: 1000 bytes in records of 128 count as 7,
    // and the last 104 bytes are ignored.
    long long n = info.size / f.recordSize;
    return n > INT32_MAX ? INT32_MAX : int32_t(n);
}

void lockRecordFile(RecordFile& f) {
    // A file system without locks: the append goes ahead unguarded, as it always did.
    os::waitLockFile(f.fd);
}

void readRecordAt(RecordFile& f, int32_t index, uint8_t* buf) {
    if (!seekRecord(f, index)) fatalIoError(DiskReadError, f.name);
    int done = 0;
    // One read may return less than was asked for, so the loop goes on from where it stopped until
    // the record is full. An interrupted call is simply repeated.
    while (done < f.recordSize) {
        long n = readSome(f, buf + done, size_t(f.recordSize - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fatalIoError(dosErrorFromErrno(errno), f.name);
        if (n == 0) fatalIoError(DiskReadError, f.name);  // the record ends early
        done += int(n);
    }
}

void writeRecordAt(RecordFile& f, int32_t index, const uint8_t* buf) {
    const std::string& shown = f.replacing.empty() ? f.name : f.replacing;
    os::FileInfo info;
    if (!os::statFile(f.fd, info)) fatalIoError(dosErrorFromErrno(errno), shown);
    // The length before the write, needed to undo a failed append.
    int64_t oldLength = info.size;
    if (!seekRecord(f, index)) fatalIoError(DiskWriteError, shown);
    int done = 0;
    while (done < f.recordSize) {
        long n = writeSome(f, buf + done, size_t(f.recordSize - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so its code is given directly.
            int code = n < 0 ? dosErrorFromErrno(errno) : DiskWriteError;
            // A temporary is thrown away whole. Otherwise the file is cut only if the record
            // reaches past the old end: with 896 bytes and records of 128, record 7 would end at
            // 1024 and is cut back to 896, while record 3 ends at 512 and the length stays.
            if (!f.replacing.empty()) {
                os::removeFile(f.name);
            } else if (int64_t(index + 1) * f.recordSize > oldLength) {
                os::truncateFile(f.fd, oldLength);  // nothing more can be done if this fails too
            }
            fatalIoError(code == DiskReadError ? DiskWriteError : code, shown);
        }
        done += int(n);
    }
}

void closeRecordFile(RecordFile& f) {
    int fd = f.fd;
    // Given up first, so that f no longer holds the descriptor while a failure below is reported
    // and the handler may run.
    f.fd = -1;
    if (!f.replacing.empty()) {
        // The new file must be on the disk before it takes the old one's place.
        if (!os::syncFile(fd) || !closeDescriptor(f, fd)) {
            // Saved before the temporary is removed, which may change errno.
            int code = dosErrorFromErrno(errno);
            os::removeFile(f.name);
            fatalIoError(code == DiskReadError ? DiskWriteError : code, f.replacing);
        }
        if (!os::renameFile(f.name, f.target)) {
            int code = dosErrorFromErrno(errno);
            os::removeFile(f.name);
            fatalIoError(code, f.replacing);
        }
        // The new content already has the target's name here, so a failure is reported but there
        // is no temporary left to remove.
        if (!os::syncDirectory(directoryOf(f.target))) fatalIoError(DiskWriteError, f.replacing);
        return;
    }
    if (!closeDescriptor(f, fd)) fatalIoError(dosErrorFromErrno(errno), f.name);
}
