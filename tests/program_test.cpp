// The whole program, headless: start-up screen, exit paths and the settings file.
#include <gtest/gtest.h>

#include "app/model.h"
#include "app/records.h"
#include "app/settings.h"
#include "platform/realcodec.h"
#include "platform/textdisplay.h"
#include "tests/harness.h"
#include "tui/textscreen.h"

namespace {

// Builds n columns of desktop by appending a string, since the glyph takes several bytes in UTF-8
// and cannot be a single char.
std::string desk(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "╪";
    return s;
}

// Fixes the date and time, so that the clock text in row 25 can be compared exactly.
const char* const AtStart = "date 2024-03-05\ntime 09:05:07\nwait\n";

TEST(Program, StartScreenShowsDesktopMenuAndClock) {
    ScratchDirectory dir;
    EXPECT_EQ(runWholeProgram(AtStart), 3);
    EXPECT_EQ(screenRow(1), std::string(31, ' ') + "T.A.V. - Tavrolan " + std::string(31, ' '));
    std::string status = screenRow(25);
    // The hour is padded with a space, the day precedes the month, and the year counts from 1900:
    // 2024 gives 124.
    EXPECT_EQ(status, " Lumidax" + std::string(43, ' ') + " 9:05:07" + std::string(4, ' ') + "Tuesday 05/03/124");
    // The root menu's frame and title, its items and the bar on item 1.
    EXPECT_EQ(screenRow(5), desk(8) + "╔═════ Root Menu ═════╗" + desk(49));
    EXPECT_EQ(screenRow(6), desk(8) + "║ Change parameters   ║" + desk(49));
    EXPECT_EQ(screenRow(12), desk(8) + "║ Exit                ║" + desk(49));
    EXPECT_EQ(screenRow(13), desk(8) + "╚═════════════════════╝" + desk(49));
    // The menu's shadow falls on this row but changes only attributes, so the characters are still
    // plain desktop.
    EXPECT_EQ(screenRow(14), desk(80));
    // Column first, then row, both from 1: eight desktop columns put the frame at 9 and 31, and
    // the bar fills 10 to 30.
    EXPECT_EQ(attrAt(10, 6), DefaultColorScheme.reverse());
    EXPECT_EQ(attrAt(30, 6), DefaultColorScheme.reverse());
    EXPECT_EQ(attrAt(11, 7), DefaultColorScheme.light());
    EXPECT_EQ(attrAt(12, 7), DefaultColorScheme.windowBackground());
    EXPECT_EQ(attrAt(9, 5), DefaultColorScheme.activeWindow());
    EXPECT_EQ(attrAt(32, 6), DefaultColorScheme.windowShadow());
    EXPECT_EQ(attrAt(32, 14), DefaultColorScheme.windowShadow());
    EXPECT_EQ(attrAt(33, 14), DefaultColorScheme.background());
    EXPECT_FALSE(textDisplay.cursorVisible);
}
}  // namespace
