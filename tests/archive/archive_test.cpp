// SPDX-License-Identifier: GPL-3.0-or-later
// The archive file and "Save": record layout, appending, rewriting in place, and a full disk.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <vector>

#include "app/settings.h"
#include "archive/archivefile.h"
#include "model/model.h"
#include "model/records.h"
#include "pc/frontend.h"
#include "tests/harness.h"

namespace {

constexpr size_t RecordBytes = SystemDesignBytes;

// A system whose every field differs from the defaults and from its neighbours'.
SystemDesign sampleDesign(int seed) {
    SystemDesign d;
    for (int k = 0; k <= 4; ++k) d.bodies[k] = {10000.0 + seed, real80(100) / 3, 100.0 * k, 250.5, -1.25 * seed, decimal80("0.1")};
    d.lastBody = 4;
    d.planetCount = 2;
    d.params.g = decimal80("1e25");
    d.params.dt = 0.5 + seed;
    d.params.view = {1, 2, 3, 4};
    d.params.videoMode = 9;
    d.params.drawFunction = Quick2;
    d.params.lockSuns = 'N';
    d.params.note.assign("system " + std::to_string(seed));
    return d;
}

std::string record(const std::string& file, int code) { return file.substr(size_t(code) * RecordBytes, RecordBytes); }

TEST(SaveSystem, FirstSaveCreatesOneRecordEqualToTheSettingsImage) {
    ScratchDirectory dir;
    // From the defaults: the record is bytes 24..6229 of the settings file written at exit.
    EXPECT_EQ(runWholeProgram("wait\nkey S\nkey S\nwait\nkey Esc\n"), 0);
    std::string archive = readFileBytes(ArchiveFileName);
    std::string settingsFile = readFileBytes(SettingsFileName);
    ASSERT_EQ(archive.size(), 2 * RecordBytes);
    ASSERT_EQ(settingsFile.size(), size_t(SettingsBytes));
    EXPECT_EQ(record(archive, 0), settingsFile.substr(SettingsDesignOffset, RecordBytes));
    EXPECT_EQ(record(archive, 1), record(archive, 0));  // saving twice gives two equal records
}

TEST(SaveSystem, AppendsAfterTheWholeRecordsOverATrailingFragment) {
    ScratchDirectory dir;
    resetMachine();
    std::string old = systemImage(sampleDesign(0)) + systemImage(sampleDesign(1)) + systemImage(sampleDesign(2));
    writeFileBytes(ArchiveFileName, old + std::string(100, '\x5A'));
    Session session;
    Settings& settings = session.settings;
    bool& systemExists = session.systemExists;
    bool& zoomed = session.zoomed;
    settings.design = sampleDesign(3);
    systemExists = true;
    zoomed = false;
    saveSystem(settings.design);
    std::string archive = readFileBytes(ArchiveFileName);
    ASSERT_EQ(archive.size(), 4 * RecordBytes);
    EXPECT_EQ(archive.substr(0, 18618), old);
    EXPECT_EQ(archive.substr(18618), systemImage(sampleDesign(3)));
    EXPECT_EQ(systemImage(settings.design), systemImage(sampleDesign(3)));
    EXPECT_TRUE(systemExists);
    EXPECT_FALSE(zoomed);
}

TEST(SystemArchive, RecordsReadBackAndRewriteInPlace) {
    ScratchDirectory dir;
    resetMachine();
    SystemArchive archive;
    EXPECT_FALSE(openArchive(archive));
    EXPECT_FALSE(fileExists(ArchiveFileName));  // opening never creates it
    createArchive(archive);
    EXPECT_EQ(countRecords(archive), 0);
    for (int k = 0; k < 3; ++k) appendRecord(archive, sampleDesign(k));
    EXPECT_EQ(countRecords(archive), 3);
    writeRecord(archive, 1, sampleDesign(7));
    SystemDesign back;
    readRecord(archive, 1, back);
    closeArchive(archive);
    EXPECT_EQ(systemImage(back), systemImage(sampleDesign(7)));
    std::string file = readFileBytes(ArchiveFileName);
    ASSERT_EQ(file.size(), 3 * RecordBytes);
    EXPECT_EQ(record(file, 0), systemImage(sampleDesign(0)));  // the neighbours are untouched
    EXPECT_EQ(record(file, 1), systemImage(sampleDesign(7)));
    EXPECT_EQ(record(file, 2), systemImage(sampleDesign(2)));
}

TEST(SystemArchive, ReadingPastTheLastRecordIsFatal) {
    ScratchDirectory dir;
    resetMachine();
    writeFileBytes(ArchiveFileName, systemImage(sampleDesign(0)) + std::string(100, '\0'));
    SystemArchive archive;
    ASSERT_TRUE(openArchive(archive));
    EXPECT_EQ(countRecords(archive), 1);
    SystemDesign back;
    setExitHook(throwOnExit);
    int status = 0;
    try {
        readRecord(archive, 1, back);
    } catch (const ProgramEnded& end) {
        status = end.status;
    }
    EXPECT_EQ(status, 1);
}

// The disk fills up in the middle of a save: the process may not grow the file past a limit.
TEST(SaveSystem, DiskFullHalfWayKeepsTheOldRecords) {
    ScratchDirectory dir;
    resetMachine();
    std::string old = systemImage(sampleDesign(0)) + systemImage(sampleDesign(1));
    writeFileBytes(ArchiveFileName, old);
    Settings settings;
    settings.design = sampleDesign(2);

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = old.size() + 3000;  // room for half a record
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    setExitHook(throwOnExit);
    int status = 0;
    try {
        saveSystem(settings.design);
    } catch (const ProgramEnded& end) {
        status = end.status;
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(status, 1);  // the fatal I/O error
    std::string after = readFileBytes(ArchiveFileName);
    EXPECT_EQ(after.substr(0, old.size()), old);
    SystemArchive archive;
    ASSERT_TRUE(openArchive(archive));
    EXPECT_EQ(countRecords(archive), 2);  // the half record is not a record
    closeArchive(archive);

    // The next save, with room again, writes over the fragment.
    saveSystem(settings.design);
    after = readFileBytes(ArchiveFileName);
    ASSERT_EQ(after.size(), 3 * RecordBytes);
    EXPECT_EQ(after.substr(0, old.size()), old);
    EXPECT_EQ(record(after, 2), systemImage(sampleDesign(2)));
}

// Sparse archives at the largest count a 32-bit record count holds: "Save" refuses a record
// that would have no count, with the run-time I/O error and the file as it was.
TEST(SaveSystem, AtTheLargestCountIsRefused) {
    struct LimitCase {
        int64_t recordsBefore;
        int status;
        int64_t bytesAfter;
        const char* errors;
    };
    constexpr int64_t Max = INT32_MAX;
    const LimitCase cases[] = {
        {Max - 1, 0, Max * int64_t(RecordBytes), ""},
        {Max, 1, Max * int64_t(RecordBytes), "T.A.V.: run-time I/O error 101 (disk write error) on file VUVUVA87.DAT\n"},
        {Max + 5, 1, (Max + 5) * int64_t(RecordBytes),
         "T.A.V.: run-time I/O error 101 (disk write error) on file VUVUVA87.DAT\n"},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.recordsBefore) + " records");
        ScratchDirectory dir;
        resetMachine();
        writeFileBytes(ArchiveFileName, "");
        ASSERT_EQ(truncate(ArchiveFileName, off_t(c.recordsBefore * int64_t(RecordBytes))), 0);
        SystemDesign design = sampleDesign(5);
        setExitHook(throwOnExit);
        int status = 0;
        testing::internal::CaptureStderr();
        try {
            saveSystem(design);
        } catch (const ProgramEnded& end) {
            status = end.status;
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.errors);
        EXPECT_EQ(status, c.status);
        struct stat st{};
        ASSERT_EQ(stat(ArchiveFileName, &st), 0);
        EXPECT_EQ(int64_t(st.st_size), c.bytesAfter);
        if (c.status == 0) {
            // The new record is the last one, code 2147483646.
            SystemArchive archive;
            ASSERT_TRUE(openArchive(archive));
            SystemDesign back;
            readRecord(archive, INT32_MAX - 1, back);
            closeArchive(archive);
            EXPECT_EQ(systemImage(back), systemImage(sampleDesign(5)));
        }
    }
}

// Processes appending to one archive at the same moment (instances in two directories whose
// archive is one file through a link): every record lands whole after the others, none over
// another.
TEST(SaveSystem, ConcurrentAppendsEachLandWhole) {
    ScratchDirectory dir;
    resetMachine();
    writeFileBytes(ArchiveFileName, "");
    constexpr int Writers = 4, Saves = 40;
    pid_t writers[Writers];
    for (int w = 0; w < Writers; ++w) {
        writers[w] = fork();
        if (writers[w] == 0) {
            for (int k = 0; k < Saves; ++k) {
                SystemArchive archive;
                if (!openArchive(archive)) _exit(2);
                appendRecord(archive, sampleDesign(w * Saves + k));
                closeArchive(archive);
            }
            _exit(0);
        }
    }
    for (pid_t pid : writers) {
        int status = -1;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::string file = readFileBytes(ArchiveFileName);
    ASSERT_EQ(file.size(), size_t(Writers * Saves) * RecordBytes);
    std::vector<bool> seen(Writers * Saves, false);
    for (int code = 0; code < Writers * Saves; ++code) {
        std::string r = record(file, code);
        int found = -1;
        for (int k = 0; k < Writers * Saves && found < 0; ++k)
            if (!seen[k] && r == systemImage(sampleDesign(k))) found = k;
        ASSERT_GE(found, 0) << "record " << code << " is no whole saved system";
        seen[found] = true;
    }
}

}  // namespace
