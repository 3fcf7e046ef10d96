// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop palette editor: the two pickers and the "Change colors" dialog.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/mainprogram.h"
#include "app/settings.h"
#include "host/snapshot.h"
#include "model/model.h"
#include "options/optionsmenu.h"
#include "options/palette.h"
#include "pc/frontend.h"
#include "pc/keyboard.h"
#include "pc/textdisplay.h"
#include "tests/harness.h"
#include "tui/desktop.h"
#include "tui/fields.h"
#include "tui/input.h"
#include "tui/menu.h"
#include "tui/textscreen.h"

namespace {

// Runs fn with the script queued; a script used up while fn still waits fails the test
// instead of ending the test program.
template <class Fn>
void runScripted(const std::string& script, Fn fn) {
    // The script is queued before fn starts, because fn itself consumes it while it waits for
    // input.
    useScript(script);
    try {
        fn();
    } catch (...) {  // the harness turns the end of the program into an exception
        ADD_FAILURE() << "the program ended: the script was used up while it waited";
    }
    // Also reached after an exception, so the scripted front-end never outlives the call.
    useFrontend(nullptr);
}

// Spells out runs of key presses for a script. A count of zero gives an empty string.
std::string repeat(const std::string& line, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += line;
    return s;
}


// Rows 1 to 24: the status line's clock runs while a dialog waits.
std::vector<uint8_t> cells() { return std::vector<uint8_t>(textDisplay.cells, textDisplay.cells + 24 * 80 * 2); }

// Taken from the default colour scheme, so it fits only tests that leave the light slot of that
// scheme active, as SetUp does.
const uint8_t Light = DefaultColorScheme.light();

// A colour display with the default schemes, the desktop and both menus open.
class PaletteTest : public ::testing::Test {
protected:
    Session session;
    // This reference and the next point into session. SetUp assigns a new value to session in
    // place, so both stay valid.
    Settings& settings = session.settings;
    uint8_t& lastColorItem = session.lastColorItem;
    Menu rootMenu = RootMenu, optionsMenu = OptionsMenu;

    void SetUp() override {
        resetMachine();
        // Some tests call SetUp again for each case, so it must reset the session and menus itself
        // and cannot rely on freshly constructed members.
        session = Session{};
        rootMenu = RootMenu;
        optionsMenu = OptionsMenu;
        applyDefaultSettings(settings);
        // Must follow the default settings, from which it takes the scheme, and precede the
        // drawing, which uses the active scheme.
        selectActiveScheme(settings);
        drawDesktop();
        openMenu(rootMenu);
        // Opened after the root menu, so the two have to be closed in the opposite order.
        openMenu(optionsMenu);
    }
    ScratchDirectory dir;
};

// ---- Pickers ----

struct PickCase {
    const char* name;
    uint8_t start;
    // Sent after the opening snapshot, so the marker position describes the picker before any of
    // these keys.
    std::string keys;
    int markerX, markerY;  // where the marker stands when the picker opens
    // What the value holds afterwards: the cell under the marker after Enter, the unchanged start
    // after Esc.
    uint8_t result;
    uint8_t closingKey;
};

// The low four bits give the column and the next three the row, both counted from 1, and the
// marker stands at x = 36 + 2c, y = 4 + 2r. For 0xC4 the top bit is ignored: 0x44 is column 5, row
// 5, hence 46, 14. Enter then returns 0x44, while Esc leaves even a value outside the grid, such
// as 0xFF, as it was.
const PickCase ColorCases[] = {
    {"blink default without its blink bit", 0x0F, "key Enter\n", 68, 6, 0x0F, KeyEnter},
    {"left and up wrap", 0x00, "key Left\nkey Up\nkey Enter\n", 38, 6, 0x7F, KeyEnter},
    {"right and down wrap", 0x7F, "key Right\nkey Down\nkey Enter\n", 68, 20, 0x00, KeyEnter},
    {"column 5 row 5", 0x0F, repeat("key Left\n", 11) + repeat("key Down\n", 4) + "key Enter\n", 68, 6, 0x44, KeyEnter},
    {"Esc keeps the value", 0x30, "key Right\nkey Esc\n", 38, 12, 0x30, KeyEsc},
    {"a value from elsewhere starts on its colours", 0xC4, "key Enter\n", 46, 14, 0x44, KeyEnter},
    {"a value from elsewhere kept by Esc", 0xFF, "key Esc\n", 68, 20, 0xFF, KeyEsc},
};

TEST_F(PaletteTest, PickColorMovesWrapsAndChooses) {
    for (const PickCase& c : ColorCases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> before = cells();
        uint8_t value = c.start, key = 0;
        // The snapshots are taken before the case's own keys, while the marker is still at its
        // starting cell.
        runScripted(std::string("wait\nscreen pick.txt\nattrs pick.attrs\n") + c.keys, [&] { key = pickColor(value); });
        EXPECT_EQ(value, c.result);
        EXPECT_EQ(key, c.closingKey);
        EXPECT_EQ(cells(), before) << "the screen under the picker is restored";
        std::string screen = readFileBytes("pick.txt"), attrs = readFileBytes("pick.attrs");
        EXPECT_EQ(cellIn(screen, c.markerX, c.markerY), "▲");
        EXPECT_EQ(attrIn(attrs, c.markerX, c.markerY), Light);
        int markers = 0;
        // The scan covers the whole grid with its marker rows, so a second marker anywhere in it
        // would be noticed.
        for (int y = 5; y <= 21; ++y)
            for (int x = 37; x <= 69; ++x) markers += cellIn(screen, x, y) == "▲";
        EXPECT_EQ(markers, 1);
    }
}

// Colour cell (c, r) shows at column 36 + 2c, row 3 + 2r; character cell (c, r) at 37 + c.
TEST_F(PaletteTest, UnderThePointingRuleAClickOnACellChoosesIt) {
    struct Case {
        bool characters;
        const char* script;
        uint8_t result, closingKey;
    };
    // Screen position 46, 13 is colour column (46 - 36) / 2 = 5 and row (13 - 3) / 2 = 5, thus
    // 0x44. For characters, 40, 8 is column 3 on the marker line of row 2, thus 32 + 2 = 0x22. The
    // case ending in Esc clicks just outside each of the four sides; any click taken as a choice
    // would close the picker with Enter.
    const Case cases[] = {
        {false, "point 46 13\nclick left", 0x44, KeyEnter},
        {false, "point 47 14\nclick left", 0x44, KeyEnter},  // the column after it and the marker's row
        {false, "point 38 5\nclick left", 0x00, KeyEnter},
        {false, "point 69 20\nclick left", 0x7F, KeyEnter},
        {false, "point 39 20\nkey Enter", 0x70, KeyEnter},  // the marker follows the pointer
        {false, "point 37 5\nclick left\npoint 70 5\nclick left\npoint 40 4\nclick left\npoint 40 21\nclick left\nkey Esc",
         0x30, KeyEsc},
        {true, "point 69 20\nclick left", 0xFF, KeyEnter},
        {true, "point 38 5\nclick left", 0x00, KeyEnter},
        {true, "point 40 8\nclick left", 0x22, KeyEnter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        uint8_t value = 0x30, key = 0;
        // The rule is set for this call only. runScripted swallows exceptions, so the line that
        // sets Motion again is reached even when a script runs out.
        setMenuMouse(MenuMouse::Pointing);
        runScripted(c.script, [&] { key = c.characters ? pickChar(value) : pickColor(value); });
        setMenuMouse(MenuMouse::Motion);
        EXPECT_EQ(value, c.result);
        EXPECT_EQ(key, c.closingKey);
    }
}

TEST_F(PaletteTest, PickColorShowsTheGridOfNonBlinkingAttributes) {
    uint8_t value = 0;
    runScripted("wait\nscreen grid.txt\nattrs grid.attrs\nkey Esc\n", [&] { pickColor(value); });
    std::string screen = readFileBytes("grid.txt"), attrs = readFileBytes("grid.attrs");
    EXPECT_NE(screen.find("╔════════ Colors palette ═════════╗"), std::string::npos);
    for (int r = 1; r <= 8; ++r)
        for (int c = 1; c <= 16; ++c) {
            ASSERT_EQ(cellIn(screen, 36 + 2 * c, 3 + 2 * r), "■");
            // Row 1, column 1 is attribute 0 and row 8, column 16 is 7 * 16 + 15 = 127, so the
            // grid stops short of the blink bit.
            ASSERT_EQ(attrIn(attrs, 36 + 2 * c, 3 + 2 * r), (r - 1) * 16 + (c - 1));
        }
}

// Characters stand 32 to a row, with the marker at x = 37 + c, y = 4 + 2r. Code 0xAF is 175 = 5 *
// 32 + 15, so column 16, row 6, and the marker is at 53, 16.
const PickCase CharCases[] = {
    {"indicator default", 0xAF, "key Enter\n", 53, 16, 0xAF, KeyEnter},
    {"left and up wrap", 0x00, "key Left\nkey Up\nkey Enter\n", 38, 6, 0xFF, KeyEnter},
    {"right and down wrap", 0xFF, "key Right\nkey Down\nkey Enter\n", 69, 20, 0x00, KeyEnter},
    {"Esc keeps the value", 0xD8, "key Left\nkey Esc\n", 62, 18, 0xD8, KeyEsc},
};

TEST_F(PaletteTest, PickCharMovesWrapsAndChooses) {
    for (const PickCase& c : CharCases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> before = cells();
        uint8_t value = c.start, key = 0;
        runScripted(std::string("wait\nscreen pick.txt\n") + c.keys, [&] { key = pickChar(value); });
        // Unlike the colour picker, this one returns the top bit too: 0xAF and 0xFF come back
        // whole.
        EXPECT_EQ(value, c.result);
        EXPECT_EQ(key, c.closingKey);
        EXPECT_EQ(cells(), before);
        EXPECT_EQ(cellIn(readFileBytes("pick.txt"), c.markerX, c.markerY), "▲");
    }
}

TEST_F(PaletteTest, PickCharShowsEveryCode) {
    uint8_t value = 0;
    runScripted("wait\nscreen grid.txt\nattrs grid.attrs\nkey Esc\n", [&] { pickChar(value); });
    std::string screen = readFileBytes("grid.txt"), attrs = readFileBytes("grid.attrs");
    EXPECT_NE(screen.find("╔═══════════ Characters ═══════════╗"), std::string::npos);
    EXPECT_EQ(cellIn(screen, 39, 9), "A");   // 65: column 2, row 3
    EXPECT_EQ(cellIn(screen, 68, 11), "~");  // 126: column 31, row 4
    EXPECT_EQ(cellIn(screen, 53, 15), "»");  // 175: column 16, row 6
    EXPECT_EQ(cellIn(screen, 39, 5), "☺");   // 1: control codes show their glyphs
    // This is the cell of code 255, column 32 of row 8, the last in the grid.
    EXPECT_EQ(attrIn(attrs, 69, 19), DefaultColorScheme.windowBackground());
}

// ---- The dialog ----

TEST_F(PaletteTest, DialogShowsEachLabelInItsAttribute) {
    runScripted("wait\nscreen dialog.txt\nattrs dialog.attrs\nkey Esc\n", [&] { editColors(session, rootMenu, optionsMenu); });
    std::string screen = readFileBytes("dialog.txt"), attrs = readFileBytes("dialog.attrs");
    const char* const labels[] = {"Background", "Window background", "Active window", "Inactive window",
                                  "Window shadow", "Reverse", "Light", "Extra", "Notes", "Blink"};
    // The dialog's order is not the slot order: Extra and Notes, slots 8 and 9, come before Blink,
    // slot 7. Both arrays must be changed together.
    const uint8_t slots[] = {0, 1, 2, 3, 4, 5, 6, 8, 9, 7};
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(labels[i]);
        EXPECT_EQ(cellIn(screen, 8, 9 + i), std::string(1, labels[i][0]));
        // Columns 8 to 26 are the full width of an item, so the blanks after a short label must
        // carry its attribute as well.
        for (int x = 8; x < 27; ++x) ASSERT_EQ(attrIn(attrs, x, 9 + i), DefaultColorScheme.slots[slots[i]]);
    }
    // The two character items show their current character at column 25, here the desktop's and on
    // the next row the indicator's.
    EXPECT_EQ(cellIn(screen, 8, 19) + cellIn(screen, 24, 19) + cellIn(screen, 25, 19), "D ╪");
    EXPECT_EQ(cellIn(screen, 8, 20) + cellIn(screen, 25, 20), "I»");
    EXPECT_EQ(attrIn(attrs, 25, 19), Light);
    EXPECT_EQ(attrIn(attrs, 25, 20), Light);
    EXPECT_EQ(cellIn(screen, 8, 21), "S");
    // Item n stands on row 8 + n, and the indicator to its left starts on item 1.
    EXPECT_EQ(cellIn(screen, 7, 9), "»");
    EXPECT_EQ(attrIn(attrs, 7, 9), Light);
    EXPECT_EQ(cellIn(screen, 6, 8) + cellIn(screen, 28, 22), "╓╜");
}

TEST_F(PaletteTest, IndicatorReturnsToTheItemLastClosedOn) {
    std::vector<uint8_t> before = cells();
    // Eight times Down leads from item 1 to item 9. Esc discards colours but still records the
    // item.
    runScripted(repeat("key Down\n", 8) + "key Esc\n", [&] { editColors(session, rootMenu, optionsMenu); });
    EXPECT_EQ(lastColorItem, 9);
    EXPECT_EQ(cells(), before);
    runScripted("wait\nscreen again.txt\nkey Esc\n", [&] { editColors(session, rootMenu, optionsMenu); });
    std::string screen = readFileBytes("again.txt");
    EXPECT_EQ(cellIn(screen, 7, 17), "»");  // "Notes"
    EXPECT_EQ(cellIn(screen, 7, 9), " ");
}

TEST_F(PaletteTest, UpAndDownWrapBetweenFirstAndLastItem) {
    // Up from item 1 must land on item 13, "Save parameters", on row 21, and Down from there on
    // item 1 again. The waits let each move be drawn before its snapshot.
    runScripted("key Up\nwait\nscreen up.txt\nattrs up.attrs\nkey Down\nwait\nscreen down.txt\nattrs down.attrs\nkey Esc\n",
                [&] { editColors(session, rootMenu, optionsMenu); });
    std::string up = readFileBytes("up.txt"), upAttrs = readFileBytes("up.attrs");
    std::string down = readFileBytes("down.txt"), downAttrs = readFileBytes("down.attrs");
    EXPECT_EQ(cellIn(up, 7, 21), "»");
    EXPECT_EQ(cellIn(up, 7, 9), " ");
    for (int x = 8; x < 27; ++x) ASSERT_EQ(attrIn(upAttrs, x, 21), DefaultColorScheme.reverse());
    EXPECT_EQ(cellIn(down, 7, 9), "»");
    EXPECT_EQ(cellIn(down, 7, 21), " ");
    // Leaving the item must take the reverse bar away over its full width.
    for (int x = 8; x < 27; ++x) ASSERT_EQ(attrIn(downAttrs, x, 21), DefaultColorScheme.windowBackground());
    EXPECT_EQ(lastColorItem, 1);
}

TEST_F(PaletteTest, EscDiscardsWhatWasPicked) {
    std::vector<uint8_t> before = cells();
    // Picks a new colour for each of the first two items and then leaves with Esc, so there are
    // two changes to discard.
    runScripted("key Enter\nkey Right\nkey Enter\nkey Down\nkey Enter\nkey Right\nkey Enter\nkey Esc\n",
                [&] { editColors(session, rootMenu, optionsMenu); });
    // The active scheme is checked besides the stored ones, since a pick that stayed there would
    // colour the screen without having been saved.
    EXPECT_EQ(std::memcmp(activeScheme.slots, DefaultColorScheme.slots, ColorSchemeSlots), 0);
    EXPECT_EQ(std::memcmp(settings.colorScheme.slots, DefaultColorScheme.slots, ColorSchemeSlots), 0);
    EXPECT_EQ(std::memcmp(settings.monoScheme.slots, DefaultMonoScheme.slots, ColorSchemeSlots), 0);
    EXPECT_EQ(cells(), before);
    EXPECT_EQ(lastColorItem, 2);
}

// One visit to the Blink item followed by a save, with the slot's value before and after.
struct BlinkCase {
    const char* name;
    uint8_t start;
    std::string pickerKeys;
    uint8_t stored;
};

// Blink is item 10: four times Up from "Background"; "Save parameters" is three Down further.
TEST_F(PaletteTest, BlinkIsPickedWithItsTopBitFlipped) {
    // The picker offers attributes without the top bit, so the dialog flips that bit on the way in
    // and out. 0x8F opens as 0x0F, the keys lead to 0x44, and 0xC4 is stored. 0x0F goes in as
    // 0x8F, which still starts on the colours of 0x0F; Esc keeps it, and the second flip restores
    // 0x0F.
    const BlinkCase cases[] = {
        {"column 5 row 5", 0x8F, repeat("key Left\n", 11) + repeat("key Down\n", 4) + "key Enter\n", 0xC4},
        {"Esc in the picker", 0x8F, "key Left\nkey Esc\n", 0x8F},
        {"a non-blinking value from elsewhere kept by Esc", 0x0F, "key Esc\n", 0x0F},
    };
    for (const BlinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the previous case's save and its remembered item. The four Up keys reach Blink
        // only when the dialog opens on item 1.
        SetUp();
        settings.colorScheme.slots[BlinkSlot] = c.start;
        // Copies the changed slot into the active scheme, which is the one the dialog edits.
        selectActiveScheme(settings);
        runScripted(repeat("key Up\n", 4) + "key Enter\nwait\nscreen blink.txt\n" + c.pickerKeys +
                        repeat("key Down\n", 3) + "key Enter\n",
                    [&] { editColors(session, rootMenu, optionsMenu); });
        EXPECT_EQ(cellIn(readFileBytes("blink.txt"), 68, 6), "▲") << "the marker starts at column 16, row 1";
        EXPECT_EQ(settings.colorScheme.slots[BlinkSlot], c.stored);
        EXPECT_EQ(activeScheme.blink(), c.stored);
    }
}

TEST_F(PaletteTest, SaveStoresIntoTheSchemeOfTheDisplayInUseOnly) {
    for (bool mono : {false, true}) {
        SCOPED_TRACE(mono ? "monochrome" : "colour");
        SetUp();
        // The mode has to be set before selectActiveScheme, which chooses between the two stored
        // schemes by the display. SetUp has already drawn for the default display, so the desktop
        // and menus are drawn again below.
        textDisplay.videoMode = mono ? MonoTextMode : ColourTextMode;
        initTextScreen();
        selectActiveScheme(settings);
        ColorScheme inUse = mono ? DefaultMonoScheme : DefaultColorScheme;
        ColorScheme other = mono ? DefaultColorScheme : DefaultMonoScheme;
        drawDesktop();
        openMenu(rootMenu);
        openMenu(optionsMenu);
        // Background one colour to the right, then "Save parameters" (Up from "Background").
        runScripted("key Enter\nkey Right\nkey Enter\nkey Up\nkey Enter\n", [&] { editColors(session, rootMenu, optionsMenu); });
        ColorScheme expected = inUse;
        // One step to the right in the picker adds 1 to the attribute. This holds as long as the
        // default background is not in the last column, where the step would wrap.
        expected.slots[BackgroundSlot] = uint8_t(inUse.background() + 1);
        const ColorScheme& stored = mono ? settings.monoScheme : settings.colorScheme;
        const ColorScheme& untouched = mono ? settings.colorScheme : settings.monoScheme;
        EXPECT_EQ(std::memcmp(stored.slots, expected.slots, ColorSchemeSlots), 0);
        // The scheme of the other display must still equal its default, byte for byte.
        EXPECT_EQ(std::memcmp(untouched.slots, other.slots, ColorSchemeSlots), 0);
        EXPECT_EQ(std::memcmp(activeScheme.slots, expected.slots, ColorSchemeSlots), 0);
        EXPECT_EQ(lastColorItem, 13);
    }
}

TEST_F(PaletteTest, SaveWithoutPicksRedrawsDesktopAndMenus) {
    std::string textBefore = screenText();
    // A stored scheme that differs from the active one shows that the active one is saved.
    activeScheme.slots[NotesSlot] = 0x4E;
    // Up from item 1 wraps to "Save parameters", so the dialog saves without a picker having been
    // opened.
    runScripted("key Up\nkey Enter\n", [&] { editColors(session, rootMenu, optionsMenu); });
    EXPECT_EQ(settings.colorScheme.notes(), 0x4E);
    EXPECT_EQ(attrAt(1, 1), 0x4E) << "the title bar is drawn anew";
    // The text is as before, apart from the time that the next input pass writes again.
    std::string textAfter = screenText();
    // Each row ends in a line break. Searching back from size - 2 skips the final one and finds
    // the break before row 25, so the cut drops just the row with the clock.
    EXPECT_EQ(textAfter.substr(0, textAfter.rfind('\n', textAfter.size() - 2)),
              textBefore.substr(0, textBefore.rfind('\n', textBefore.size() - 2)));
    EXPECT_EQ(attrAt(23, 16), activeScheme.inactiveWindow()) << "the Options menu is open again";
    // An open menu holds the cells it covers in under, and closing it below needs them.
    EXPECT_FALSE(optionsMenu.window.under.empty());
    // Under both menus lies the desktop in the new scheme.
    closeMenu(optionsMenu);
    // Closed last because it was opened first; each menu puts back the cells it saved when it
    // opened.
    closeMenu(rootMenu);
    // Rows 1 and 25 are the title bar and the status line, not desktop. A cell saved before the
    // redraw would show up here in the old attribute.
    for (int y = 2; y <= 24; ++y)
        for (int x = 1; x <= 80; ++x) {
            ASSERT_EQ(charAt(x, y), activeScheme.desktopChar()) << x << "," << y;
            ASSERT_EQ(attrAt(x, y), activeScheme.background()) << x << "," << y;
        }
}

}  // namespace
