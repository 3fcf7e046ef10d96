// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program, headless: start-up screen, exit paths and the settings file.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "app/settings.h"
#include "model/model.h"
#include "model/realcodec.h"
#include "model/records.h"
#include "pc/textdisplay.h"
#include "pc/frontend.h"
#include "tests/harness.h"
#include "tui/textscreen.h"

namespace {

// Builds n cells of empty desktop. The character takes three bytes in UTF-8, so the result is 3 *
// n bytes long, and code that cuts a row up has to count in threes.
std::string desk(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "╪";
    return s;
}

// Date and time are set before the wait, so the status line is the same on every run. No key
// leaves the program, and the tests here expect 3 when a script ends that way, against 0 after a
// normal exit.
const char* const AtStart = "date 2024-03-05\ntime 09:05:07\nwait\n";

TEST(Program, StartScreenShowsDesktopMenuAndClock) {
    ScratchDirectory dir;
    EXPECT_EQ(runWholeProgram(AtStart), 3);
    EXPECT_EQ(screenRow(1), std::string(31, ' ') + "T.A.V. - Tavrolan " + std::string(31, ' '));
    std::string status = screenRow(25);
    // The row adds up to 80 cells: 8 + 43 + 8 + 4 + 17. The hour is padded with a blank, the day
    // comes before the month, and 2024 appears as 124, the years since 1900.
    EXPECT_EQ(status, " Lumidax" + std::string(43, ' ') + " 9:05:07" + std::string(4, ' ') + "Tuesday 05/03/124");
    // The root menu's frame and title, its items and the bar on item 1.
    EXPECT_EQ(screenRow(5), desk(8) + "╔═════ Root Menu ═════╗" + desk(49));
    EXPECT_EQ(screenRow(6), desk(8) + "║ Change parameters   ║" + desk(49));
    EXPECT_EQ(screenRow(12), desk(8) + "║ Exit                ║" + desk(49));
    EXPECT_EQ(screenRow(13), desk(8) + "╚═════════════════════╝" + desk(49));
    // The shadow under the menu changes attributes only, so this row still reads as plain desktop.
    EXPECT_EQ(screenRow(14), desk(80));
    // The bar covers the whole inside of the frame, columns 10 to 30, not just the item's text.
    EXPECT_EQ(attrAt(10, 6), DefaultColorScheme.reverse());
    EXPECT_EQ(attrAt(30, 6), DefaultColorScheme.reverse());
    // On an item without the bar, the first letter stands out from the rest of the word.
    EXPECT_EQ(attrAt(11, 7), DefaultColorScheme.light());
    EXPECT_EQ(attrAt(12, 7), DefaultColorScheme.windowBackground());
    EXPECT_EQ(attrAt(9, 5), DefaultColorScheme.activeWindow());
    // The frame covers columns 9 to 31 and rows 5 to 13. Its shadow lies one column to the right
    // and one row below, so column 33 is desktop again.
    EXPECT_EQ(attrAt(32, 6), DefaultColorScheme.windowShadow());
    EXPECT_EQ(attrAt(32, 14), DefaultColorScheme.windowShadow());
    EXPECT_EQ(attrAt(33, 14), DefaultColorScheme.background());
    EXPECT_FALSE(textDisplay.cursorVisible);
}
}  // namespace

namespace {

// Offsets and bytes of the defaults, written out independently of the record codec.
struct ExpectedBytes {
    int offset;
    std::vector<uint8_t> bytes;
};
// Offsets count from the start of the file. The rows leave gaps, such as 24 to 6083, and bytes
// there are not compared.
const ExpectedBytes DefaultSettingsBytes[] = {
    {0, {0x70, 0x07, 0x0F, 0x07, 0x07, 0x70, 0x0F, 0x8F, 0x01, 0x70, 0xD8, 0xAF}},
    {12, {0x30, 0x07, 0x1B, 0x19, 0x03, 0x2A, 0x0E, 0x8F, 0x7B, 0x1F, 0xD8, 0xAF}},
    {6084, {3, 1}},
    {6086, {0xA0, 0x84, 0x14, 0x40, 0x61, 0x51, 0x59, 0x84, 0x52, 0x40}},  // G 1e25
    {6096, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC8, 0x05, 0x40}},  // radius ratio 100
    {6106, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFA, 0x09, 0x40}},  // max velocity 2000
    {6116, {0x0A, 0xD7, 0xA3, 0x70, 0x3D, 0x0A, 0xD7, 0xA3, 0xF9, 0x3F}},  // colour rate 0.02
    {6126, std::vector<uint8_t>(40, 0)},                                   // view window
    {6166, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0xFF, 0x3F}},  // dt 1
    {6176, {10, 4, 'Y', 1, '-'}},                                          // J, Tricky easy, lock, "-"
    {6230, {0}},                                                           // empty data path
};

TEST(Settings, ExitWithoutFileLeavesTheDefaults) {
    // Each way out gets a directory of its own, so no run can read the settings the one before it
    // wrote. End moves the bar to Exit, the last item.
    for (const char* leave : {"key Esc\n", "key E\n", "key End\nkey Enter\n"}) {
        SCOPED_TRACE(leave);
        ScratchDirectory dir;
        EXPECT_EQ(runWholeProgram(std::string("wait\n") + leave), 0);
        std::string file = readFileBytes(SettingsFileName);
        // This must stop the test on a mismatch, because the loop below indexes the file without
        // checking its length.
        ASSERT_EQ(file.size(), 6271u);
        // The cast is needed where char is signed: 0x8F would otherwise compare as -113 instead of
        // 143.
        for (const ExpectedBytes& e : DefaultSettingsBytes)
            for (size_t i = 0; i < e.bytes.size(); ++i)
                EXPECT_EQ(uint8_t(file[e.offset + i]), e.bytes[i]) << "offset " << e.offset + i;
        EXPECT_EQ(screenRow(1), "T.A.V.: BuonaNotte !" + std::string(60, ' '));
        for (int y = 2; y <= 25; ++y) EXPECT_EQ(screenRow(y), std::string(80, ' '));
        EXPECT_EQ(textDisplay.cursorRow, 1);
        EXPECT_EQ(textDisplay.cursorColumn, 0);
        EXPECT_TRUE(textDisplay.cursorVisible);
        // The added dot keeps the settings file itself, which does exist now, out of the search.
        EXPECT_FALSE(anyFileNamedLike(std::string(SettingsFileName) + "."));
    }
}

TEST(Settings, ShortFileIsAFatalErrorAndStaysUntouched) {
    // The shortest non-empty file and one a single byte short of a record.
    for (size_t size : {size_t(1), size_t(6270)}) {
        ScratchDirectory dir;
        std::string shortFile(size, '\x42');
        writeFileBytes(SettingsFileName, shortFile);
        EXPECT_EQ(runWholeProgram("wait\nkey Esc\n"), 1);
        EXPECT_EQ(readFileBytes(SettingsFileName), shortFile);
    }
    // An empty file counts as short too, not as a missing one, which would give the defaults and
    // status 0.
    ScratchDirectory dir;
    writeFileBytes(SettingsFileName, "");
    EXPECT_EQ(runWholeProgram("wait\nkey Esc\n"), 1);
    EXPECT_EQ(readFileBytes(SettingsFileName), "");
}

TEST(Settings, LongerFileIsReadAndRewrittenWithOneRecord) {
    ScratchDirectory dir;
    Settings made;
    resetMachine();
    applyDefaultSettings(made);
    // These values differ from the defaults, so a run that ignored the file and wrote defaults
    // would fail the comparison.
    made.design.params.note.assign("from elsewhere");
    made.design.params.view = {100, 200, 300, 400};
    made.colorScheme.slots[BackgroundSlot] = 0x47;
    uint8_t bytes[SettingsBytes];
    encodeSettings(made, bytes);
    std::string file(reinterpret_cast<char*>(bytes), SettingsBytes);
    // The file is 6771 bytes long going in; the 500 extra bytes must be gone afterwards.
    writeFileBytes(SettingsFileName, file + std::string(500, 'x'));
    EXPECT_EQ(runWholeProgram("wait\nkey Esc\n"), 0);
    EXPECT_EQ(readFileBytes(SettingsFileName), file);
}

TEST(Settings, ColourOrMonochromeSchemeFollowsTheDisplay) {
    ScratchDirectory dir;
    resetMachine();
    textDisplay.videoMode = MonoTextMode;
    // Repeated after each change of video mode, before the scheme is selected; the settings
    // themselves stay the same throughout.
    initTextScreen();
    Settings settings;
    applyDefaultSettings(settings);
    selectActiveScheme(settings);
    EXPECT_EQ(activeScheme.background(), 0x70);
    textDisplay.videoMode = ColourTextMode;
    initTextScreen();
    selectActiveScheme(settings);
    EXPECT_EQ(activeScheme.background(), 0x30);
}

TEST(Program, NoMouseShowsTheMessageAndLeavesNoFile) {
    ScratchDirectory dir;
    std::string script = "wait\nkey x\n";
    // Has to be set before the run it is meant for.
    noMouseForNextRun = true;
    EXPECT_EQ(runWholeProgram(script), 0);
    EXPECT_EQ(screenRow(1), "This program needs a mouse. Sorry" + std::string(47, ' '));
    EXPECT_EQ(attrAt(1, 1), 15);
    // Opposite corners are checked, as the blank part of the screen has the message's attribute
    // too.
    EXPECT_EQ(attrAt(80, 25), 15);
    EXPECT_FALSE(fileExists(SettingsFileName));
}

TEST(Program, RedrawRightAfterStartDoesNothingButSaysWhatComesFirst) {
    ScratchDirectory dir;
    // Cleared first, so a message left by an earlier test cannot satisfy the check at the end.
    setTitleMessage("");
    EXPECT_EQ(runWholeProgram("key R\nwait\n"), 3);
    // Eight cells are 24 bytes; the desktop left of the menu is untouched.
    EXPECT_EQ(screenRow(8).substr(0, 8 * 3), desk(8));
    EXPECT_EQ(attrAt(10, 8), DefaultColorScheme.reverse());  // the bar moved to "Redraw"
    EXPECT_EQ(titleMessage(), "Redraw: Load or Draw a system first");
}

TEST(Program, SaveSaysWhichRecordItMade) {
    ScratchDirectory dir;
    setTitleMessage("");
    EXPECT_EQ(runWholeProgram("key S\nwait\n"), 3);
    EXPECT_EQ(titleMessage(), "saved as record 0");
    // The second run finds record 0 from the first in the same directory, so its two saves make
    // records 1 and 2.
    EXPECT_EQ(runWholeProgram("key S\nkey S\nwait\n"), 3);
    EXPECT_EQ(titleMessage(), "saved as record 2");
}

}  // namespace
