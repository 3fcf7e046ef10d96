// SPDX-License-Identifier: GPL-3.0-or-later
// File operations that fail where they can fail: a read-only or full disk (a small tmpfs), a
// read, write or close that fails (the injected fault of pc/dosfiles), a file removed or
// cut between open and read, and names taken by directories. Each row runs the whole program
// and checks what it promises: the run-time I/O error with its code after the display was given
// back, or the message box; and that no earlier settings file or archive record is damaged.
#include <fnmatch.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/settings.h"
#include "archive/archivefile.h"
#include "host/headless/frontend.h"
#include "model/model.h"
#include "model/records.h"
#include "pc/dosfiles.h"
#include "pc/frontend.h"
#include "tests/harness.h"

namespace {

// The temporary a settings replacement writes first, a name of its own each time.
constexpr const char* NewSettingsName = "TAVCO87.DAT.~tav~??????";

// ---- The files laid down before a run ----

// The defaults with a note of their own, so that a run on the defaults would show.
std::string settingsImage() {
    Settings settings;
    applyDefaultSettings(settings);
    settings.design.params.note.assign("kept");
    uint8_t bytes[SettingsBytes];
    encodeSettings(settings, bytes);
    return std::string(reinterpret_cast<char*>(bytes), SettingsBytes);
}

std::string archiveImage() {
    std::string out;
    for (int k = 0; k < 2; ++k) {
        SystemDesign d;
        d.lastBody = 1;
        d.planetCount = 1;
        d.bodies[0] = {1e4, 10, 1000.0 * k, 2000, 0, 0};
        d.params.note.assign("record " + std::to_string(k));
        uint8_t bytes[SystemDesignBytes];
        encodeSystemDesign(d, bytes);
        out.append(reinterpret_cast<char*>(bytes), SystemDesignBytes);
    }
    return out;
}

enum class Present { Nothing, File, Directory, Fifo };

void layDown(const char* name, Present what, const std::string& bytes) {
    if (what == Present::File) writeFileBytes(name, bytes);
    if (what == Present::Directory) std::filesystem::create_directory(name);
    if (what == Present::Fifo) mkfifo(name, 0666);
}

// ---- The medium the current directory lies on ----

enum class Medium { Disk, ReadOnly, Full };

// A small tmpfs mounted over the scratch directory, taken away again at the end.
struct SmallDisk {
    std::string path;
    bool mounted = false;

    ~SmallDisk() {
        if (!mounted) return;
        if (chdir("/") != 0) return;
        umount2(path.c_str(), MNT_DETACH);
    }
};

// Mounts it (64 KiB) and makes it the current directory; false with the reason when mounting is
// not permitted.
bool mountSmallDisk(SmallDisk& disk, const std::string& path, std::string& why) {
    if (mount("tavfaults", path.c_str(), "tmpfs", 0, "size=64k") != 0) {
        why = std::strerror(errno);
        return false;
    }
    disk.path = path;
    disk.mounted = true;
    return chdir(path.c_str()) == 0;
}

bool remountReadOnly(const SmallDisk& disk) {
    return mount(nullptr, disk.path.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, "size=64k") == 0;
}

// Fills the disk: what is left is the tail of each file's last page, room for a part of a
// record at most.
bool fillTheDisk() {
    std::FILE* f = std::fopen(".filler", "wb");
    if (!f) return false;
    std::setvbuf(f, nullptr, _IONBF, 0);
    char page[4096] = {};
    while (std::fwrite(page, 1, sizeof page, f) == sizeof page) {}
    std::fclose(f);
    return true;
}

// ---- The injected fault of a row ----

enum class Act { Fail, Remove, Cut };

struct Fault {
    FileStep step;
    const char* file;  // nullptr: no fault
    Act act;
    int err;  // for Act::Fail
};

Fault currentFault{};
bool faultDone = false;

int injectFault(FileStep step, const std::string& name) {
    if (!currentFault.file || faultDone || step != currentFault.step || fnmatch(currentFault.file, name.c_str(), 0) != 0)
        return 0;
    faultDone = true;
    switch (currentFault.act) {
        case Act::Fail: return currentFault.err;
        case Act::Remove: unlink(name.c_str()); return 0;
        case Act::Cut: return truncate(name.c_str(), 100) == 0 ? 0 : errno;
    }
    return 0;
}

// ---- A front-end that says when it gives the display back ----

Frontend marking;
bool displayGivenBack = false;

void markClosed() {
    if (displayGivenBack) return;
    displayGivenBack = true;
    std::fputs("[display given back]", stderr);
    std::fflush(stderr);
}

// ---- The rows ----

// What a file is to be after the run.
enum class After {
    Absent,
    Kept,       // settings: byte for byte as laid down; archive: the old records as they were
                // and whole records only
    Directory,  // still the directory it was
    Cut,        // the 100 bytes the fault left of it
    Fifo,       // still the FIFO it was
    Written,    // a settings file written at exit, where there was none to read
    EditedNote, // a whole settings file holding the note the run typed ("NEW NOTE")
};

struct FaultRow {
    const char* name;
    Medium medium;
    Present settingsBefore, archiveBefore;
    Fault fault;
    const char* script;  // SCREEN is replaced by a file outside the disk under test
    int status;
    const char* error;        // the run-time I/O error line, "" for an ordinary end
    const char* screenShows;  // a text the screen written by `screen SCREEN` holds, "" for none
    After settingsAfter, archiveAfter;
    int archiveRecordsAfter;     // -1: not checked
    int archiveRecordsKept = 2;  // the old records that must be as they were, from the first on
};

constexpr Fault NoFault{FileStep::Read, nullptr, Act::Fail, 0};
constexpr const char* ExitAtOnce = "wait\nkey E\n";
constexpr const char* SaveThenExit = "wait\nkey S\nwait\nkey E\n";
constexpr const char* EditSecondRecord =
    "wait\nkey L\nkey Down\nkey F1\nwait\nkey Up\nkey Up\ntype new note\nkey Down\nkey Enter\nwait\nkey Esc\nkey E\n";
constexpr const char* EditThenSave =
    "wait\nkey C\nwait\nkey Up\nkey Up\ntype new note\nkey Enter\nkey Enter\nwait\nkey S\nwait\nkey E\n";
constexpr const char* LoadThenExit = "wait\nkey L\nwait\nscreen SCREEN\nkey Esc\nwait\nkey E\n";

const FaultRow FaultRows[] = {
    // Settings at exit: the new file never takes the old one's place unless it is whole.
    {"SettingsReadOnlyDisk", Medium::ReadOnly, Present::File, Present::Nothing, NoFault, ExitAtOnce, 1,
     "run-time I/O error 5 (file access denied) on file TAVCO87.DAT", "", After::Kept, After::Absent, -1},
    {"SettingsFullDisk", Medium::Full, Present::File, Present::Nothing, NoFault, ExitAtOnce, 1,
     "run-time I/O error 101 (disk write error) on file TAVCO87.DAT", "", After::Kept, After::Absent, -1},
    {"SettingsShortWrite", Medium::Disk, Present::File, Present::Nothing,
     {FileStep::Write, NewSettingsName, Act::Fail, ENOSPC}, ExitAtOnce, 1,
     "run-time I/O error 101 (disk write error) on file TAVCO87.DAT", "", After::Kept, After::Absent, -1},
    {"SettingsCloseFails", Medium::Disk, Present::File, Present::Nothing,
     {FileStep::Close, NewSettingsName, Act::Fail, EIO}, ExitAtOnce, 1,
     "run-time I/O error 101 (disk write error) on file TAVCO87.DAT", "", After::Kept, After::Absent, -1},
    {"SettingsNameIsADirectory", Medium::Disk, Present::Directory, Present::Nothing, NoFault, ExitAtOnce, 1,
     "run-time I/O error 5 (file access denied) on file TAVCO87.DAT", "", After::Directory, After::Absent, -1},
    // A FIFO of that name is no settings file: the defaults, and a file in its place at exit
    // (opening it used to wait for a writer for ever).
    {"SettingsNameIsAFifo", Medium::Disk, Present::Fifo, Present::Nothing, NoFault, ExitAtOnce, 0, "", "",
     After::Written, After::Absent, -1},
    // Settings at start: a record that cannot be read whole ends the program before anything
    // is written; one removed after it was opened is still read.
    {"SettingsCloseFailsAtStart", Medium::Disk, Present::File, Present::Nothing,
     {FileStep::Close, SettingsFileName, Act::Fail, EIO}, ExitAtOnce, 1,
     "run-time I/O error 100 (disk read error) on file TAVCO87.DAT", "", After::Kept, After::Absent, -1},
    {"SettingsReadFails", Medium::Disk, Present::File, Present::Nothing,
     {FileStep::Read, SettingsFileName, Act::Fail, EIO}, ExitAtOnce, 1,
     "run-time I/O error 100 (disk read error) on file TAVCO87.DAT", "", After::Kept, After::Absent, -1},
    {"SettingsCutBetweenOpenAndRead", Medium::Disk, Present::File, Present::Nothing,
     {FileStep::Read, SettingsFileName, Act::Cut, 0}, ExitAtOnce, 1,
     "run-time I/O error 100 (disk read error) on file TAVCO87.DAT", "", After::Cut, After::Absent, -1},
    {"SettingsRemovedBetweenOpenAndRead", Medium::Disk, Present::File, Present::Nothing,
     {FileStep::Read, SettingsFileName, Act::Remove, 0}, ExitAtOnce, 0, "", "", After::Kept, After::Absent, -1},
    // "Save": the old records stay whole; the settings written before the end are what they were.
    {"SaveReadOnlyDiskNoArchive", Medium::ReadOnly, Present::File, Present::Nothing, NoFault, SaveThenExit, 1,
     "run-time I/O error 5 (file access denied) on file VUVUVA87.DAT", "", After::Kept, After::Absent, -1},
    {"SaveReadOnlyDiskWithArchive", Medium::ReadOnly, Present::File, Present::File, NoFault, SaveThenExit, 1,
     "run-time I/O error 5 (file access denied) on file VUVUVA87.DAT", "", After::Kept, After::Kept, 2},
    {"SaveFullDisk", Medium::Full, Present::File, Present::File, NoFault, SaveThenExit, 1,
     "run-time I/O error 101 (disk write error) on file VUVUVA87.DAT", "", After::Kept, After::Kept, 2},
    {"SaveShortWrite", Medium::Disk, Present::File, Present::File,
     {FileStep::Write, ArchiveFileName, Act::Fail, ENOSPC}, SaveThenExit, 1,
     "run-time I/O error 101 (disk write error) on file VUVUVA87.DAT", "", After::Kept, After::Kept, 2},
    {"SaveCloseFails", Medium::Disk, Present::File, Present::File,
     {FileStep::Close, ArchiveFileName, Act::Fail, EIO}, SaveThenExit, 1,
     "run-time I/O error 100 (disk read error) on file VUVUVA87.DAT", "", After::Kept, After::Kept, 3},
    // A fatal error in the middle of a session writes the settings first, where it can: the
    // parameters changed before it are kept. A disk that takes nothing keeps the old file.
    {"SaveShortWriteAfterAnEdit", Medium::Disk, Present::File, Present::File,
     {FileStep::Write, ArchiveFileName, Act::Fail, ENOSPC}, EditThenSave, 1,
     "run-time I/O error 101 (disk write error) on file VUVUVA87.DAT", "", After::EditedNote, After::Kept, 2},
    {"SaveFullDiskAfterAnEdit", Medium::Full, Present::File, Present::File, NoFault, EditThenSave, 1,
     "run-time I/O error 101 (disk write error) on file VUVUVA87.DAT", "", After::Kept, After::Kept, 2},
    // A record rewritten in place from the browser (F1): the other records stay as they were;
    // the one being rewritten may be left torn.
    {"EditInPlaceWriteFails", Medium::Disk, Present::File, Present::File,
     {FileStep::Write, ArchiveFileName, Act::Fail, EIO}, EditSecondRecord, 1,
     "run-time I/O error 101 (disk write error) on file VUVUVA87.DAT", "", After::Kept, After::Kept, 2, 1},
    // "Load": an archive that cannot be opened is a message box; one that cannot be read is fatal.
    {"LoadArchiveNameIsADirectory", Medium::Disk, Present::File, Present::Directory, NoFault, LoadThenExit, 0, "",
     "No systems to load", After::Kept, After::Directory, -1},
    {"LoadArchiveNameIsAFifo", Medium::Disk, Present::File, Present::Fifo, NoFault, LoadThenExit, 0, "",
     "No systems to load", After::Kept, After::Fifo, -1},
    {"LoadReadOnlyDisk", Medium::ReadOnly, Present::File, Present::File, NoFault, LoadThenExit, 1,
     "run-time I/O error 5 (file access denied) on file TAVCO87.DAT", "No systems to load", After::Kept,
     After::Kept, 2},
    {"LoadReadFails", Medium::Disk, Present::File, Present::File,
     {FileStep::Read, ArchiveFileName, Act::Fail, EIO}, LoadThenExit, 1,
     "run-time I/O error 100 (disk read error) on file VUVUVA87.DAT", "", After::Kept, After::Kept, 2},
};

class FileFaults : public testing::TestWithParam<FaultRow> {};

void PrintTo(const FaultRow& row, std::ostream* out) { *out << row.name; }

std::string replaced(std::string text, const std::string& what, const std::string& by) {
    for (size_t at; (at = text.find(what)) != std::string::npos;) text.replace(at, what.size(), by);
    return text;
}

void expectAfter(const char* name, After after, const std::string& before, int records, int keptRecords) {
    SCOPED_TRACE(name);
    switch (after) {
        case After::Absent: EXPECT_FALSE(fileExists(name)); break;
        case After::Directory: EXPECT_TRUE(std::filesystem::is_directory(name)); break;
        case After::Cut: EXPECT_EQ(readFileBytes(name), before.substr(0, 100)); break;
        case After::Fifo: EXPECT_TRUE(std::filesystem::is_fifo(name)); break;
        case After::Written:
            EXPECT_TRUE(std::filesystem::is_regular_file(name));
            EXPECT_EQ(std::filesystem::file_size(name), size_t(SettingsBytes));
            break;
        case After::EditedNote: {
            std::string now = readFileBytes(name);
            ASSERT_EQ(now.size(), size_t(SettingsBytes));
            EXPECT_EQ(now.substr(6179, 9), "\x08NEW NOTE");  // the note's length byte, then its text
            break;
        }
        case After::Kept: {
            std::string now = readFileBytes(name);
            if (records < 0) {
                EXPECT_EQ(now, before);
                break;
            }
            size_t kept = size_t(keptRecords) * SystemDesignBytes;
            EXPECT_EQ(now.substr(0, kept), before.substr(0, kept));
            EXPECT_EQ(now.size(), size_t(records) * SystemDesignBytes);
            break;
        }
    }
}

TEST_P(FileFaults, KeepsItsPromise) {
    const FaultRow& row = GetParam();
    ScratchDirectory dir;
    ScratchDirectory outside;  // for the screens; the current directory again is dir
    std::filesystem::current_path(dir.path);
    std::string screenFile = outside.path + "/screen.txt";

    SmallDisk disk;
    if (row.medium != Medium::Disk) {
        std::string why;
        if (!mountSmallDisk(disk, dir.path, why))
            GTEST_SKIP() << "mounting a small tmpfs is not permitted here (" << why
                         << "); this row needs root";
    }
    std::string settingsBytes = settingsImage(), archiveBytes = archiveImage();
    layDown(SettingsFileName, row.settingsBefore, settingsBytes);
    layDown(ArchiveFileName, row.archiveBefore, archiveBytes);
    if (row.medium == Medium::ReadOnly) {
        ASSERT_TRUE(remountReadOnly(disk)) << std::strerror(errno);
    }
    if (row.medium == Medium::Full) {
        ASSERT_TRUE(fillTheDisk());
    }

    currentFault = row.fault;
    faultDone = false;
    setFileFaultHook(injectFault);
    marking = *headlessFrontend();
    marking.close = markClosed;
    displayGivenBack = false;
    testing::internal::CaptureStderr();
    int status = runWholeProgram(replaced(row.script, "SCREEN", screenFile), &marking);
    std::string errors = testing::internal::GetCapturedStderr();
    setFileFaultHook(nullptr);

    EXPECT_EQ(status, row.status);
    bool farewell = screenRow(1).rfind("T.A.V.: BuonaNotte !", 0) == 0;
    if (*row.error) {
        // The display is given back first, then the one line, and nothing more.
        EXPECT_EQ(errors, std::string("[display given back]T.A.V.: ") + row.error + "\n");
        EXPECT_FALSE(farewell);
    } else {
        EXPECT_EQ(errors, "");  // an ordinary end gives the display back after the test's run
        EXPECT_TRUE(farewell);
    }
    if (row.fault.file) {
        EXPECT_TRUE(faultDone) << "the fault was never reached";
    }
    if (*row.screenShows) {
        EXPECT_NE(readFileBytes(screenFile).find(row.screenShows), std::string::npos);
    }
    expectAfter(SettingsFileName, row.settingsAfter, settingsBytes, -1, 0);
    expectAfter(ArchiveFileName, row.archiveAfter, archiveBytes, row.archiveRecordsAfter, row.archiveRecordsKept);
    EXPECT_FALSE(anyFileNamedLike(std::string(SettingsFileName) + "."));
}

INSTANTIATE_TEST_SUITE_P(Table, FileFaults, testing::ValuesIn(FaultRows),
                         [](const testing::TestParamInfo<FaultRow>& info) { return std::string(info.param.name); });

}  // namespace
