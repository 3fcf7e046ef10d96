// SPDX-License-Identifier: GPL-3.0-or-later
// The About box: its contents, the data size over dataPath and "*.DAT" in any case, the
// free space in full, and how it closes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/mainprogram.h"
#include "app/settings.h"
#include "model/model.h"
#include "options/about.h"
#include "options/optionsmenu.h"
#include "pc/dosservices.h"
#include "pc/frontend.h"
#include "pc/keyboard.h"
#include "pc/textdisplay.h"
#include "tav_version.h"
#include "tests/harness.h"
#include "tui/desktop.h"
#include "tui/input.h"
#include "tui/menu.h"
#include "tui/textscreen.h"

namespace {

// Runs showAbout with the script queued; a script used up while the box still waits fails
// the test instead of ending the test program.
void runAbout(const std::string& script, const Settings& settings) {
    // The script goes in first, since showAbout does not return until some input closes the box.
    useScript(script);
    try {
        showAbout(settings);
    } catch (...) {  // the harness turns the end of the program into an exception
        ADD_FAILURE() << "the program ended: the script was used up while it waited";
    }
    // The catch above swallows the exception, so this line is reached on both paths and no
    // scripted front-end is left for the next test.
    useFrontend(nullptr);
}


// The number after the label on a row of the box ("Free space: 123 Bytes").
std::string countOn(const std::string& screen, int y, const std::string& label) {
    std::string row = screenSpan(screen, y, 20, 77);
    EXPECT_EQ(row.rfind(label, 0), 0u) << row;
    size_t end = row.find(" Bytes");
    EXPECT_NE(end, std::string::npos) << row;
    // "Data size: 18683 Bytes" has an 11-character label and " Bytes" at index 16, so substr(11,
    // 5) gives "18683".
    return row.substr(label.size(), end - label.size());
}


// Fixture for the tests below: each gets its own directory, session and menus, and SetUp draws the
// desktop with both menus open, so a box has something to cover and to restore.
class AboutTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetMachine();
        showDesktopWithBothMenus(session, rootMenu, optionsMenu);
    }
    ScratchDirectory dir;
    Session session;
    Menu rootMenu = RootMenu, optionsMenu = OptionsMenu;
    // Refers into session, so a dataPath set through it is what showAbout receives from the helper
    // below.
    Settings& settings = session.settings;
    // This member hides the free function of the same name. Without the leading :: the call would
    // find the one-argument member and not compile.
    void runAbout(const std::string& script) { ::runAbout(script, settings); }
};

TEST_F(AboutTest, ShowsCreditsAndCountsAndRestoresTheScreen) {
    writeFileBytes("TAVCO87.DAT", std::string(6271, '\0'));
    writeFileBytes("VUVUVA87.DAT", std::string(12412, '\0'));
    // Row 25 is left out of the comparison because its clock may change while the box waits.
    std::vector<uint8_t> before = rowsAbove25();
    runAbout("wait\nscreen about.txt\nattrs about.attrs\nkey X\n");
    std::string screen = readFileBytes("about.txt"), attrs = readFileBytes("about.attrs");
    // Columns 18 to 79 are 62 cells: a corner, 26 blocks, the 7 of " About ", 26 blocks, a corner,
    // and one desktop character just right of the box.
    EXPECT_EQ(screenSpan(screen, 4, 18, 79),
              "█" + [] {
                  // Built in a loop because the block takes several bytes in UTF-8, so the fill
                  // constructor of std::string cannot repeat it.
                  std::string s;
                  for (int i = 0; i < 26; ++i) s += "▀";
                  return s + " About " + s;
              }() + "█╪");
    EXPECT_NE(screenSpan(screen, 5, 19, 77).find("T.A.V. version " TAV_VERSION), std::string::npos);
    EXPECT_EQ(screenSpan(screen, 6, 19, 44), "  Delivered & nursed by:  ");
    // 6271 + 12412 = 18683. The text takes 22 of the 58 cells from column 20 to 77, which leaves
    // 36 spaces.
    EXPECT_EQ(screenSpan(screen, 14, 20, 77), "Data size: 18683 Bytes" + std::string(36, ' '));
    EXPECT_NE(screenSpan(screen, 8, 19, 77).find("The T.A.V. developers"), std::string::npos);
    EXPECT_NE(screenSpan(screen, 9, 19, 77).find("GNU GPL, version 3 or later"), std::string::npos);
    EXPECT_NE(screenSpan(screen, 11, 19, 77).find("man tav"), std::string::npos);
    EXPECT_EQ(screenSpan(screen, 15, 55, 67), "press any key");
    EXPECT_EQ(attrIn(attrs, 55, 15), DefaultColorScheme.blink());
    EXPECT_EQ(attrIn(attrs, 18, 4), DefaultColorScheme.activeWindow());
    EXPECT_EQ(attrIn(attrs, 79, 10), DefaultColorScheme.windowShadow());
    // Centred lines: the program's name and version in light on row 5, then four credit lines:
    // the name in light, the licence and the warranty plain, the manual in notes.
    const std::pair<int, uint8_t> centred[] = {{5, DefaultColorScheme.light()},
                                               {8, DefaultColorScheme.light()},
                                               {9, DefaultColorScheme.windowBackground()},
                                               {10, DefaultColorScheme.windowBackground()},
                                               {11, DefaultColorScheme.notes()}};
    for (const auto& [y, attr] : centred) {
        std::string row = screenSpan(screen, y, 19, 77);
        size_t first = row.find_first_not_of(' '), last = row.find_last_not_of(' ');
        ASSERT_NE(first, std::string::npos) << "row " << y;
        // Left blanks minus right blanks must be 0 or -1, so an odd blank goes to the right: 10
        // characters in the 59 cells have 24 before and 25 after. Byte offsets serve as columns
        // here, so these rows must hold ASCII only.
        EXPECT_LE(int(first) - int(row.size() - 1 - last), 0) << "centred: row " << y;
        EXPECT_GE(int(first) - int(row.size() - 1 - last), -1) << "centred: row " << y;
        EXPECT_EQ(attrIn(attrs, 19 + int(first), y), attr) << "row " << y;
    }
    EXPECT_EQ(rowsAbove25(), before);
    EXPECT_EQ(keyboard.count, 0) << "the closing key is dropped";
}

TEST_F(AboutTest, DataSizeFollowsDataPathAndMatchesDatInAnyCase) {
    struct Case {
        const char* name;
        const char* dataPath;
        // Sizes are 64-bit because the last case needs a file of 3 GiB.
        std::vector<std::pair<std::string, int64_t>> files;
        std::string shown;
    };
    // The first case counts 10 + 20 + 30 + 1 = 61: hidden files belong to the sum, while longer
    // extensions and files in subdirectories do not. The prefix case shows that dataPath is put
    // before the pattern as plain text, so "sub/v" takes vu.DAT but not xv.DAT. The last sum,
    // 3221225472 + 6271, exceeds the largest signed 32-bit number.
    const Case cases[] = {
        {"any case of the letters", "",
         {{"a.dat", 10}, {"B.Dat", 20}, {"c.DAT", 30}, {".hidden.DAT", 1}, {"d.txt", 40}, {"e.DATA", 50},
          {"f.DAT.bak", 60}, {"sub/g.DAT", 70}},
         "61"},
        {"a directory named by dataPath", "sub/", {{"sub/x.dat", 5}, {"sub/y.TXT", 6}, {"z.DAT", 7}}, "5"},
        {"a name prefix in dataPath", "sub/v", {{"sub/vu.DAT", 8}, {"sub/xv.DAT", 9}}, "8"},
        {"a directory that does not exist", "missing/", {{"z.DAT", 7}}, "0"},
        {"no data files", "", {{"notes.txt", 7}}, "0"},
        {"beyond 32 bits", "", {{"BIG.DAT", int64_t(3) << 30}, {"TAVCO87.DAT", 6271}}, "3221231743"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left, or its files would be counted again. It deletes
        // everything in the current directory, so the scratch directory must be the current one.
        for (const auto& entry : std::filesystem::directory_iterator(".")) std::filesystem::remove_all(entry.path());
        // Has to exist before the loop below, which writes names such as "sub/g.DAT" into it.
        std::filesystem::create_directory("sub");
        std::filesystem::create_directory("DIR.DAT");  // a directory is no data file
        for (const auto& [name, size] : c.files) {
            writeFileBytes(name, "");
            ASSERT_EQ(truncate(name.c_str(), off_t(size)), 0) << name;  // sparse: no disk space used
        }
        settings.dataPath.assign(c.dataPath);
        runAbout("wait\nscreen about.txt\nkey X\n");
        EXPECT_EQ(countOn(readFileBytes("about.txt"), 14, "Data size: "), c.shown);
    }
}

TEST_F(AboutTest, FreeSpaceIsThatOfTheCurrentFileSystemInFull) {
    runAbout("wait\nscreen about.txt\nkey X\n");
    std::string shown = countOn(readFileBytes("about.txt"), 13, "Free space: ");
    // An empty string would pass the all_of check below and then make std::stold throw.
    ASSERT_FALSE(shown.empty());
    ASSERT_TRUE(std::all_of(shown.begin(), shown.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) << shown;
    long double freeBytes = std::stold(shown);
    long double expected = std::filesystem::space(".").available;
    // Other programs may write to the disk between the two readings, so they may differ by up to
    // 256 MiB.
    EXPECT_NEAR(freeBytes, expected, 256.0L * 1024 * 1024) << "shown " << shown;
}

TEST_F(AboutTest, ShiftAloneClosesTheBox) {
    std::vector<uint8_t> before = rowsAbove25();
    // No key follows: if the shift state did not close the box, the script would run out and
    // runAbout would report a failure.
    runAbout("wait\nshift 2\n");
    EXPECT_EQ(rowsAbove25(), before);
}

TEST_F(AboutTest, AClickClosesTheBoxUnderThePointingRuleOnly) {
    std::vector<uint8_t> before = rowsAbove25();
    setMenuMouse(MenuMouse::Pointing);
    runAbout("wait\npoint 30 10\nclick left\n");
    EXPECT_EQ(rowsAbove25(), before);
    setMenuMouse(MenuMouse::Motion);
    // The snapshot comes after the click and a wait, so it shows the box only if the click left it
    // open. Key X then closes it.
    runAbout("wait\nclick left\nwait\nscreen about.txt\nkey X\n");
    EXPECT_NE(readFileBytes("about.txt").find("press any key"), std::string::npos) << "still open after the click";
    EXPECT_EQ(rowsAbove25(), before);
}

TEST_F(AboutTest, KeysTypedBeforeTheBoxOpensDoNotCloseIt) {
    // A key already waiting is dropped when the box opens; the box waits for a new one.
    pushKeystroke({'Q', 0x10});
    runAbout("wait\nscreen about.txt\nkey X\n");
    EXPECT_NE(readFileBytes("about.txt").find("press any key"), std::string::npos);
    // Zero means that both the early Q and the closing X are gone from the buffer.
    EXPECT_EQ(keyboard.count, 0);
}

}  // namespace
