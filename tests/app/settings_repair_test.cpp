// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file when it is in the way: a damaged one at start ends the program with the
// run-time I/O error and a message for the host's message box that says which file is wrong,
// what is wrong with it and what to do; and the colour reset that gives the file its default
// colour schemes back without touching anything else in it.
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/colourreset.h"
#include "model/records.h"
#include "app/settings.h"
#include "pc/frontend.h"
#include "tui/textscreen.h"
#include "tests/harness.h"

namespace {

// ---- A damaged settings file at start ----

std::string shownTitle, shownText;
int messagesShown = 0;

void captureMessage(const char* title, const char* text) {
    shownTitle = title;
    shownText = text;
    ++messagesShown;
}

enum class Damage { Bytes, Directory, NoReadPermission };

struct DamageRow {
    const char* name;
    Damage damage;
    int bytes;            // for Damage::Bytes
    const char* error;    // the run-time I/O error line
    const char* wrong;    // what the message says is wrong
};

const DamageRow DamageRows[] = {
    {"Empty", Damage::Bytes, 0, "run-time I/O error 100 (disk read error) on file TAVCO87.DAT",
     "is damaged: it holds 0 bytes, and a settings file holds 6271."},
    {"OneByte", Damage::Bytes, 1, "run-time I/O error 100 (disk read error) on file TAVCO87.DAT",
     "is damaged: it holds 1 byte, and a settings file holds 6271."},
    {"OneByteShort", Damage::Bytes, 6270, "run-time I/O error 100 (disk read error) on file TAVCO87.DAT",
     "is damaged: it holds 6270 bytes, and a settings file holds 6271."},
    {"Directory", Damage::Directory, 0, "run-time I/O error 5 (file access denied) on file TAVCO87.DAT",
     "is a directory, not a file."},
    {"NoReadPermission", Damage::NoReadPermission, 0,
     "run-time I/O error 5 (file access denied) on file TAVCO87.DAT",
     "cannot be opened: Permission denied."},
};

class DamagedSettings : public testing::TestWithParam<DamageRow> {};

void PrintTo(const DamageRow& row, std::ostream* out) { *out << row.name; }

// Runs the program once; a root test process reads files as nobody does (the file system's
// permission checks follow the filesystem user id), so that a file without read permission is
// unreadable to it as to any user.
int runAsNobodyWhenRoot(const std::string& script) {
    bool root = geteuid() == 0;
    if (root) setfsuid(65534);
    int status = runWholeProgram(script);
    if (root) setfsuid(0);
    return status;
}

TEST_P(DamagedSettings, EndsWithTheErrorAndSaysWhatToDo) {
    const DamageRow& row = GetParam();
    ScratchDirectory dir;
    chmod(dir.path.c_str(), 0777);  // searchable for the filesystem user of the run
    std::string bytes(row.bytes, '\x11');
    switch (row.damage) {
        case Damage::Bytes: writeFileBytes(SettingsFileName, bytes); break;
        case Damage::Directory: std::filesystem::create_directory(SettingsFileName); break;
        case Damage::NoReadPermission:
            bytes = std::string(SettingsBytes, '\x11');
            writeFileBytes(SettingsFileName, bytes);
            chmod(SettingsFileName, 0);
            break;
    }
    setHostMessageBox(captureMessage);
    messagesShown = 0;
    testing::internal::CaptureStderr();
    int status = runAsNobodyWhenRoot("wait\nkey E\n");
    std::string errors = testing::internal::GetCapturedStderr();
    setHostMessageBox(nullptr);

    EXPECT_EQ(status, 1);
    EXPECT_EQ(errors, std::string("T.A.V.: ") + row.error + "\n");
    ASSERT_EQ(messagesShown, 1);
    EXPECT_EQ(shownTitle, "T.A.V.");
    std::string file = dir.path + "/TAVCO87.DAT";
    EXPECT_EQ(shownText, std::string("T.A.V.: ") + row.error + "\n\nThe settings file " + file + " " + row.wrong +
                             "\n\nMove it away (rename or delete it) and T.A.V. starts with the default "
                             "settings; it writes a new settings file when it ends." +
                             (row.damage == Damage::NoReadPermission
                                  ? " Or give yourself permission to read and write it."
                                  : ""));
    // Nothing was written over it, and no replacement was left beside it.
    if (row.damage == Damage::Directory) {
        EXPECT_TRUE(std::filesystem::is_directory(SettingsFileName));
    } else {
        chmod(SettingsFileName, 0644);
        EXPECT_EQ(readFileBytes(SettingsFileName), bytes);
    }
    EXPECT_FALSE(fileExists("TAVCO87.DAT.new"));

    // Moved away, it makes room for the defaults.
    std::filesystem::rename(SettingsFileName, "moved");
    messagesShown = 0;
    setHostMessageBox(captureMessage);
    EXPECT_EQ(runWholeProgram("wait\nkey E\n"), 0);
    setHostMessageBox(nullptr);
    EXPECT_EQ(messagesShown, 0);
    EXPECT_EQ(std::filesystem::file_size(SettingsFileName), size_t(SettingsBytes));
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedSettings, testing::ValuesIn(DamageRows),
                         [](const testing::TestParamInfo<DamageRow>& info) { return std::string(info.param.name); });

// A whole settings file, and none at all, start without a message.
TEST(DamagedSettings, AWholeFileOrNoneShowsNoMessage) {
    ScratchDirectory dir;
    setHostMessageBox(captureMessage);
    messagesShown = 0;
    EXPECT_EQ(runWholeProgram("wait\nkey E\n"), 0);  // none: the defaults, written at exit
    EXPECT_EQ(runWholeProgram("wait\nkey E\n"), 0);  // the file the first run wrote
    setHostMessageBox(nullptr);
    EXPECT_EQ(messagesShown, 0);
}

// ---- The colour reset ----

// The default schemes as the settings file stores them, bytes 0 to 23.
const uint8_t DefaultSchemeBytes[24] = {0x70, 0x07, 0x0F, 0x07, 0x07, 0x70, 0x0F, 0x8F, 0x01, 0x70, 0xD8, 0xAF,
                                        0x30, 0x07, 0x1B, 0x19, 0x03, 0x2A, 0x0E, 0x8F, 0x7B, 0x1F, 0xD8, 0xAF};

// A settings file of the given length whose every byte differs from its neighbours'.
std::string patternedFile(size_t length) {
    std::string bytes(length, '\0');
    for (size_t i = 0; i < length; ++i) bytes[i] = char((i * 7 + 3) % 251);
    return bytes;
}

struct ResetRow {
    const char* name;
    long length;  // -1: no file; -2: a directory of that name
    int status;
    bool reset;   // the 24 scheme bytes become the defaults
};

const ResetRow ResetRows[] = {
    {"WholeRecord", SettingsBytes, 0, true},
    {"LongerThanARecord", SettingsBytes + 100, 0, true},  // the bytes after the record stay too
    {"OneByteShort", SettingsBytes - 1, 1, false},
    {"Empty", 0, 1, false},
    {"Missing", -1, 1, false},
    {"Directory", -2, 1, false},
};

class ColourReset : public testing::TestWithParam<ResetRow> {};

void PrintTo(const ResetRow& row, std::ostream* out) { *out << row.name; }

TEST_P(ColourReset, WritesTheSchemesAndNothingElse) {
    const ResetRow& row = GetParam();
    ScratchDirectory dir;
    std::string before;
    if (row.length >= 0) {
        before = patternedFile(size_t(row.length));
        writeFileBytes(SettingsFileName, before);
    } else if (row.length == -2) {
        std::filesystem::create_directory(SettingsFileName);
    }
    std::string message;
    EXPECT_EQ(resetColourSchemes(SettingsFileName, message), row.status) << message;
    EXPECT_NE(message.find(SettingsFileName), std::string::npos) << message;
    if (row.length == -1) {
        EXPECT_FALSE(fileExists(SettingsFileName));
        return;
    }
    if (row.length == -2) {
        EXPECT_TRUE(std::filesystem::is_directory(SettingsFileName));
        return;
    }
    std::string after = readFileBytes(SettingsFileName);
    ASSERT_EQ(after.size(), before.size());
    std::string expected = before;
    if (row.reset) expected.replace(0, 24, reinterpret_cast<const char*>(DefaultSchemeBytes), 24);
    EXPECT_EQ(after, expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ColourReset, testing::ValuesIn(ResetRows),
                         [](const testing::TestParamInfo<ResetRow>& info) { return std::string(info.param.name); });

// After the reset the program starts in the default colours with the stored system it had.
TEST(ColourReset, TheProgramThenStartsInTheDefaultColoursWithItsSystem) {
    ScratchDirectory dir;
    EXPECT_EQ(runWholeProgram("wait\nkey E\n"), 0);
    std::string written = readFileBytes(SettingsFileName);
    // Other colours and a note of its own.
    for (int i = 0; i < 24; ++i) written[i] = char(0x4E);
    written[6179] = 4;
    written.replace(6180, 4, "MINE");
    writeFileBytes(SettingsFileName, written);

    std::string message;
    ASSERT_EQ(resetColourSchemes(SettingsFileName, message), 0) << message;
    EXPECT_EQ(runWholeProgram("wait\nkey E\n"), 0);
    EXPECT_EQ(std::string(activeScheme.slots, activeScheme.slots + 12),
              std::string(DefaultSchemeBytes + 12, DefaultSchemeBytes + 24));
    // What it wrote at exit: the default schemes and the system it read.
    std::string rewritten = readFileBytes(SettingsFileName);
    EXPECT_EQ(rewritten.substr(0, 24), std::string(reinterpret_cast<const char*>(DefaultSchemeBytes), 24));
    EXPECT_EQ(rewritten.substr(24), written.substr(24));
}

}  // namespace
