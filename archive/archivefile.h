// SPDX-License-Identifier: GPL-3.0-or-later
// The archive of saved systems, "VUVUVA87.DAT": a plain sequence of 6206-byte records, each the
// byte image of one SystemDesign, with no header and no stored count. Record k (its code) lies
// at bytes k × 6206 to k × 6206 + 6205; bytes after the last whole record are not a record.
//
// Each command opens the archive, works on it and closes it before it returns. Opening reports
// failure; every later operation, and creating the file, ends the program with the fatal I/O
// error when it fails.
#pragma once

#include <cstdint>

#include "model/model.h"
#include "pc/dosfiles.h"

constexpr const char* ArchiveFileName = "VUVUVA87.DAT";

// The open archive file, read and written in whole records.
struct SystemArchive {
    RecordFile file;
};

// Opens the existing archive for reading and writing; false when it cannot (it never creates it).
bool openArchive(SystemArchive& archive);
// Creates the archive empty, truncating an existing file.
void createArchive(SystemArchive& archive);
// Whole records in the file: its length div 6206.
int32_t countRecords(SystemArchive& archive);
// Reads record code into design.
void readRecord(SystemArchive& archive, int32_t code, SystemDesign& design);
// Writes design over record code; no other record is touched.
void writeRecord(SystemArchive& archive, int32_t code, const SystemDesign& design);
// Writes design as a new record at code countRecords, over any bytes that follow the last whole
// record; the count and the write happen under the file's lock. A write that fails part-way
// leaves only a partial record behind the old ones, which is not counted and which the next
// append writes over. An archive that already holds INT32_MAX records takes no more: that is
// the fatal I/O error of a file that cannot grow (101), naming the file. Returns the new code.
int32_t appendRecord(SystemArchive& archive, const SystemDesign& design);
void closeArchive(SystemArchive& archive);

// "Save": appends design (the stored system) to the archive, creating the archive when it
// cannot be opened. Shows and asks nothing; the stored system and the flags stay as they are.
// Returns the new record's code.
int32_t saveSystem(const SystemDesign& design);
