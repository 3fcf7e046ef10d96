// SPDX-License-Identifier: GPL-3.0-or-later
// How the settings file is replaced at exit. The new record goes into a temporary of its own
// beside the file it replaces, never through a link that someone placed at a name the program
// writes; a linked TAVCO87.DAT has the file it leads to replaced and stays a link; the old
// permission bits are kept; a read-only file is left alone and the user is told why. Each row
// lays down a directory, runs the whole program to "Exit" and looks at what is left there.
#include <fnmatch.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/settings.h"
#include "model/records.h"
#include "pc/dosfiles.h"
#include "tests/harness.h"

namespace {

namespace fs = std::filesystem;

// A settings file longer than a record: one replaced by the program is 6271 bytes long.
const std::string OldSettings = std::string(SettingsBytes, '\0') + std::string(729, 'x');
const std::string Victim = "another user's file\n";

void oldSettingsAt(const std::string& path, mode_t mode) {
    writeFileBytes(path, OldSettings);
    chmod(path.c_str(), mode);
}

struct ReplacementRow {
    const char* name;
    void (*layDown)();
    mode_t umaskBits;
    const char* replaced;  // now a regular file holding one new record
    mode_t modeAfter;      // its permission bits
    const char* keptAsItWas;  // a file that still holds what was laid down (OldSettings or Victim)
    const char* keptBytes;    // "settings" or "victim"
    const char* link;         // a link that still leads where it led ("" none)
    const char* linkTarget;
    const char* stderrAfter;
};

constexpr const char* ReadOnlyNote = "T.A.V.: TAVCO87.DAT is read-only; the settings were not saved\n";

const ReplacementRow Rows[] = {
    {"LinkAtTheOldTemporaryName",
     [] {
         writeFileBytes("victim", Victim);
         fs::create_symlink("victim", "TAVCO87.DAT.new");
         oldSettingsAt("TAVCO87.DAT", 0644);
     },
     022, "TAVCO87.DAT", 0644, "victim", "victim", "TAVCO87.DAT.new", "victim", ""},
    {"RelativeLink",
     [] {
         fs::create_directory("sub");
         oldSettingsAt("sub/settings.dat", 0644);
         fs::create_symlink("sub/settings.dat", "TAVCO87.DAT");
     },
     022, "sub/settings.dat", 0644, "", "", "TAVCO87.DAT", "sub/settings.dat", ""},
    {"ChainOfLinksOneAbsolute",
     [] {
         fs::create_directory("sub");
         oldSettingsAt("sub/settings.dat", 0640);
         fs::create_symlink(fs::current_path() / "sub/settings.dat", "sub/link");
         fs::create_symlink("sub/link", "TAVCO87.DAT");
     },
     022, "sub/settings.dat", 0640, "", "", "TAVCO87.DAT", "sub/link", ""},
    {"LinkToAFileNotThereYet",
     [] {
         fs::create_directory("sub");
         fs::create_symlink("sub/new.dat", "TAVCO87.DAT");
     },
     027, "sub/new.dat", 0640, "", "", "TAVCO87.DAT", "sub/new.dat", ""},
    {"OwnerOnlyModeKept", [] { oldSettingsAt("TAVCO87.DAT", 0600); }, 022, "TAVCO87.DAT", 0600, "", "", "", "", ""},
    {"NewFileFollowsTheUmask", [] {}, 077, "TAVCO87.DAT", 0600, "", "", "", "", ""},
    {"ReadOnlyFileLeftAlone", [] { oldSettingsAt("TAVCO87.DAT", 0444); }, 022, "", 0, "TAVCO87.DAT", "settings", "",
     "", ReadOnlyNote},
    {"ReadOnlyFileBehindALink",
     [] {
         fs::create_directory("sub");
         oldSettingsAt("sub/settings.dat", 0400);
         fs::create_symlink("sub/settings.dat", "TAVCO87.DAT");
     },
     022, "", 0, "sub/settings.dat", "settings", "TAVCO87.DAT", "sub/settings.dat", ReadOnlyNote},
};

class SettingsReplacement : public testing::TestWithParam<ReplacementRow> {};

void PrintTo(const ReplacementRow& row, std::ostream* out) { *out << row.name; }

// Regular files in directory named like a replacement's temporary.
int temporariesIn(const std::string& directory) {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(directory))
        if (!entry.is_symlink() && fnmatch("*.~tav~??????", entry.path().filename().c_str(), 0) == 0) ++n;
    return n;
}

TEST_P(SettingsReplacement, KeepsWhatTheDirectoryHolds) {
    const ReplacementRow& row = GetParam();
    ScratchDirectory dir;
    mode_t previousMask = umask(row.umaskBits);
    row.layDown();
    testing::internal::CaptureStderr();
    int status = endAsMainDoes(runWholeProgram("wait\nkey E\n"));
    std::string errors = testing::internal::GetCapturedStderr();
    umask(previousMask);

    EXPECT_EQ(status, 0);
    EXPECT_EQ(screenRow(1).rfind("T.A.V.: BuonaNotte !", 0), 0u);
    EXPECT_EQ(errors, row.stderrAfter);
    if (*row.replaced) {
        struct stat st{};
        ASSERT_EQ(lstat(row.replaced, &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_size, SettingsBytes);
        EXPECT_EQ(st.st_mode & 07777, row.modeAfter);
    }
    if (*row.keptAsItWas) {
        EXPECT_EQ(readFileBytes(row.keptAsItWas), std::string(row.keptBytes) == "victim" ? Victim : OldSettings);
    }
    if (*row.link) {
        ASSERT_TRUE(fs::is_symlink(row.link));
        EXPECT_EQ(fs::read_symlink(row.link).string(), row.linkTarget);
    }
    EXPECT_EQ(temporariesIn("."), 0);
    if (fs::is_directory("sub")) {
        EXPECT_EQ(temporariesIn("sub"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SettingsReplacement, testing::ValuesIn(Rows),
                         [](const testing::TestParamInfo<ReplacementRow>& info) { return std::string(info.param.name); });

// What killed runs left: only the program's own temporaries go (its mark in the name, a regular
// file of this user with no other name). The user's look-alikes stay: a backup, six letters
// or digits after the name, the old ".new", a link or a hard link carrying the mark, a directory.
TEST(StaleReplacements, OnlyTheProgramsOwnTemporariesGo) {
    ScratchDirectory dir;
    writeFileBytes("victim", Victim);
    writeFileBytes("TAVCO87.DAT", OldSettings);
    writeFileBytes("TAVCO87.DAT.~tav~aB3xY9", "half a record");
    const char* staying[] = {"TAVCO87.DAT.backup", "TAVCO87.DAT.2026ab", "TAVCO87.DAT.aB3xY9", "TAVCO87.DAT.new",
                             "TAVCO87.DAT.~tav~abc", "XTAVCO87.DAT.~tav~aB3xY9"};
    for (const char* name : staying) writeFileBytes(name, "not ours");
    fs::create_symlink("victim", "TAVCO87.DAT.~tav~Qq1Qq1");
    fs::create_hard_link("victim", "TAVCO87.DAT.~tav~Hh1Hh1");
    fs::create_directory("TAVCO87.DAT.~tav~Zz9Zz9");

    removeStaleReplacements(SettingsFileName);

    EXPECT_FALSE(fs::exists(fs::symlink_status("TAVCO87.DAT.~tav~aB3xY9")));
    for (const char* name : staying) EXPECT_EQ(readFileBytes(name), "not ours") << name;
    EXPECT_TRUE(fs::is_symlink("TAVCO87.DAT.~tav~Qq1Qq1"));
    EXPECT_EQ(readFileBytes("TAVCO87.DAT.~tav~Hh1Hh1"), Victim);
    EXPECT_TRUE(fs::is_directory("TAVCO87.DAT.~tav~Zz9Zz9"));
    EXPECT_EQ(readFileBytes("victim"), Victim);
    EXPECT_EQ(readFileBytes("TAVCO87.DAT"), OldSettings);
}

// A linked settings file has its stale temporaries beside the file it leads to; the user's
// files there stay, whatever their names.
TEST(StaleReplacements, AreLookedForBesideTheLinkedFile) {
    ScratchDirectory dir;
    fs::create_directory("sub");
    writeFileBytes("sub/notes.txt", OldSettings);
    fs::create_symlink("sub/notes.txt", "TAVCO87.DAT");
    writeFileBytes("sub/notes.txt.~tav~aB3xY9", "half a record");
    writeFileBytes("sub/notes.txt.backup", "not ours");
    removeStaleReplacements(SettingsFileName);
    EXPECT_FALSE(fs::exists("sub/notes.txt.~tav~aB3xY9"));
    EXPECT_EQ(readFileBytes("sub/notes.txt.backup"), "not ours");
    EXPECT_EQ(readFileBytes("sub/notes.txt"), OldSettings);
}

}  // namespace
