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

// Opens an existing file for reading, or reading and writing. False when it cannot be opened.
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
// Writes record index from buf (recordSize bytes).
void writeRecordAt(RecordFile& f, int32_t index, const uint8_t* buf);
void closeRecordFile(RecordFile& f);
