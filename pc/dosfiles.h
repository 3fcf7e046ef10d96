// SPDX-License-Identifier: GPL-3.0-or-later
// DOS record files and the run-time I/O error that ends the program.
//
// Opening an existing file reports failure to the caller. Every later operation on an open
// file, and creating one, ends the program with a fatal I/O error when it fails.
#pragma once

#include <cstdint>
#include <string>

// DOS error codes as the run-time error report names them.
enum DosErrorCode : int {
    FileNotFound = 2,
    PathNotFound = 3,
    TooManyOpenFiles = 4,
    FileAccessDenied = 5,
    InsufficientMemory = 8,
    DiskReadError = 100,
    DiskWriteError = 101,
    FileNotOpen = 103,
};

// The DOS code for a C library errno value.
int dosErrorFromErrno(int err);

// Ends the program: the display is given back, then "run-time I/O error CODE" with the file's
// name goes to standard error, and the process exits with status 1.
[[noreturn]] void fatalIoError(int code, const std::string& fileName);

// A few sentences for the user that say what is wrong and what to do about it, shown with the
// next fatal I/O error in the host's message box (the error line still goes to standard error);
// "" for none.
void setFatalIoAdvice(const std::string& advice);

struct RecordFile {
    int fd = -1;
    std::string name;         // the name the program opened it by (a replacement: its temporary)
    int recordSize = 1;       // bytes per record
    std::string replacing;    // for a replacement file: the name the program gave, shown in errors
    std::string target;       // for a replacement file: the file it takes the place of when closed
};

// Opens an existing regular file for reading, or reading and writing. False when it cannot be
// opened, and for a directory, a FIFO or a device of that name.
bool openRecordFile(RecordFile& f, const std::string& name, int recordSize, bool writable);
// Creates a new empty file for reading and writing, exclusively and never through a link: a
// file made meanwhile is not cut short, and a symbolic link at the name (one that leads nowhere
// too) is not followed to make a file wherever it points. A dangling link is named on standard
// error and in the advice of the fatal I/O error.
void createRecordFile(RecordFile& f, const std::string& name, int recordSize);
// "NAME is a symbolic link that leads nowhere (to TARGET)" when it is one; "" otherwise.
std::string danglingLinkAt(const std::string& name);
// Creates a replacement for the file: the records go into a new file beside it, which takes
// the old one's place only when closeRecordFile has written it completely. A failure on the way
// leaves the old file as it was. Where name is a symbolic link, the file it leads to is replaced
// and the link stays. The new file is a temporary of pc/replacement.h (never written through a
// link, the old file's permission bits); it is on the disk, and so is its new name in the
// directory, before closeRecordFile returns. Other names of the file (hard links) keep the old
// content.
void createReplacementFile(RecordFile& f, const std::string& name, int recordSize);
// True when name (its links followed) is a file that must not be replaced: one the process may
// not write, or one that no one may write (a superuser may write anything, but a file that
// nobody may write was made read-only on purpose). False when it does not exist.
bool isReadOnlyFile(const std::string& name);
// Removes what killed runs left of replacements of name (its links followed) in its directory:
// the program's own temporaries (removeStaleTemporaries). Call only while this process holds
// the lock of that directory.
void removeStaleReplacements(const std::string& name);
// Whole records in the file, at most INT32_MAX (a longer file counts INT32_MAX).
int32_t recordCount(RecordFile& f);
// Waits until this process alone may write the file (an advisory lock that every instance of
// the program takes before it appends); the lock ends when the file is closed.
void lockRecordFile(RecordFile& f);
// Reads record index completely into buf (recordSize bytes).
void readRecordAt(RecordFile& f, int32_t index, uint8_t* buf);
// Writes record index from buf (recordSize bytes). A write that fails while it extends the file
// cuts the file back to the length it had, so the records before it stay whole and no stray
// bytes are left behind them.
void writeRecordAt(RecordFile& f, int32_t index, const uint8_t* buf);
void closeRecordFile(RecordFile& f);

// Writes size bytes as the whole new content of name the way a replacement file does (its own
// temporary, the old permission bits, synced, renamed, the directory synced), but reports a
// failure instead of ending the program; the old file then stays as it was.
bool tryReplaceFile(const std::string& name, const uint8_t* bytes, size_t size);

// ---- Before a fatal end ----

// Runs once when a fatal I/O error is about to end the program, before the display is given
// back (the program saves its settings with it); null for none. A fatal error inside it ends
// the program as any other does.
void setBeforeFatalEnd(void (*handler)(void* context), void* context);

// ---- Injected faults ----
//
// Tests make a read, a write or a close fail where no real disk can be made to fail on demand.
// The program installs no hook.

enum class FileStep { Read, Write, Close };
// Called before every read, write and close with the file's name (for a replacement file
// the name of its temporary, name + ".~tav~" + six characters). 0 lets the step run; an errno value makes it fail with that value: a read
// or close fails at once, a write first writes half of what is left (a short write, as a disk
// that fills up gives) and then fails. A hook may also act on the file itself (remove or cut it).
using FileFaultHook = int (*)(FileStep step, const std::string& fileName);
// Installs the hook; null removes it.
void setFileFaultHook(FileFaultHook hook);
