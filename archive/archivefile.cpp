// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/archivefile.h"

#include <cerrno>
#include <cstdint>

#include "model/records.h"

bool openArchive(SystemArchive& archive) {
    return openRecordFile(archive.file, ArchiveFileName, SystemDesignBytes, true);
}

void createArchive(SystemArchive& archive) { createRecordFile(archive.file, ArchiveFileName, SystemDesignBytes); }

int32_t countRecords(SystemArchive& archive) { return recordCount(archive.file); }

void readRecord(SystemArchive& archive, int32_t code, SystemDesign& design) {
    uint8_t image[SystemDesignBytes];
    readRecordAt(archive.file, code, image);
    decodeSystemDesign(image, design);
}

void writeRecord(SystemArchive& archive, int32_t code, const SystemDesign& design) {
    uint8_t image[SystemDesignBytes];
    encodeSystemDesign(design, image);
    writeRecordAt(archive.file, code, image);
}

int32_t appendRecord(SystemArchive& archive, const SystemDesign& design) {
    // The count and the write under one lock: an instance that saves into the same file at the
    // same moment (through a link from another directory) appends before or after, never over it.
    lockRecordFile(archive.file);
    int32_t count = countRecords(archive);
    // One more record would have a count no 32-bit number holds.
    if (count == INT32_MAX) fatalIoError(dosErrorFromErrno(EFBIG), archive.file.name);
    writeRecord(archive, count, design);
    return count;
}

void closeArchive(SystemArchive& archive) { closeRecordFile(archive.file); }

int32_t saveSystem(const SystemDesign& design) {
    SystemArchive archive;
    // A new archive is empty, so the record goes at 0 there too.
    if (!openArchive(archive)) createArchive(archive);
    int32_t code = appendRecord(archive, design);
    closeArchive(archive);
    return code;
}
