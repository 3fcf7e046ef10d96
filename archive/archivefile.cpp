#include "archive/archivefile.h"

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

void appendRecord(SystemArchive& archive, const SystemDesign& design) {
    writeRecord(archive, countRecords(archive), design);
}

void closeArchive(SystemArchive& archive) { closeRecordFile(archive.file); }

void saveSystem(const SystemDesign& design) {
    SystemArchive archive;
    if (openArchive(archive)) {
        appendRecord(archive, design);
    } else {
        createArchive(archive);
        writeRecord(archive, 0, design);
    }
    closeArchive(archive);
}
