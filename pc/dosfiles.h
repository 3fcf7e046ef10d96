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

struct RecordFile {
    int fd = -1;
    std::string name;         // the name the program opened it by
    int recordSize = 1;       // bytes per record
    std::string replacing;    // for a replacement file: the file it replaces when closed
};

// Opens an existing regular file for reading, or reading and writing. False when it cannot be
// opened, and for a directory, a FIFO or a device of that name.
bool openRecordFile(RecordFile& f, const std::string& name, int recordSize, bool writable);
// Creates the file empty (truncating an existing one) for reading and writing.
void createRecordFile(RecordFile& f, const std::string& name, int recordSize);
// Creates a replacement for the file: the records go into a new file beside it, which takes
// the old one's place only when closeRecordFile has written it completely. A failure on the way
// leaves the old file as it was.
void createReplacementFile(RecordFile& f, const std::string& name, int recordSize);
// Whole records in the file.
int32_t recordCount(RecordFile& f);
// Reads record index completely into buf (recordSize bytes).
void readRecordAt(RecordFile& f, int32_t index, uint8_t* buf);
// Writes record index from buf (recordSize bytes). A write that fails while it extends the file
// cuts the file back to the length it had, so the records before it stay whole and no stray
// bytes are left behind them.
void writeRecordAt(RecordFile& f, int32_t index, const uint8_t* buf);
void closeRecordFile(RecordFile& f);

// ---- Injected faults ----
//
// Tests make a read, a write or a close fail where no real disk can be made to fail on demand.
// The program installs no hook.

enum class FileStep { Read, Write, Close };
// Called before every read, write and close with the file's name (the ".new" name for a
// replacement file). 0 lets the step run; an errno value makes it fail with that value: a read
// or close fails at once, a write first writes half of what is left (a short write, as a disk
// that fills up gives) and then fails. A hook may also act on the file itself (remove or cut it).
using FileFaultHook = int (*)(FileStep step, const std::string& fileName);
// Installs the hook; null removes it.
void setFileFaultHook(FileFaultHook hook);
