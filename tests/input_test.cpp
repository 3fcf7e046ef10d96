// readKey: key codes, the mouse as Up, Down and Enter, and key pauses.
#include <gtest/gtest.h>

#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "tests/harness.h"
#include "tui/input.h"
#include "tui/menu.h"

namespace {

// A script for useScript and the code the first readKey after it must return.
struct KeyCase {
    const char* script;
    uint8_t code;
};

TEST(ReadKey, KeyCodes) {
    // Letters come back in upper case, so a and A both give 65. Keys without a character give 128
    // plus their PC scan code: Up is 72, hence 200, and F1 is 59, hence 187.
    const KeyCase cases[] = {
        {"key a", 'A'},       {"key A", 'A'},        {"key Ctrl-A", 1},   {"key Ctrl-Y", 25},
        {"key Up", 200},      {"key Down", 208},     {"key F1", 187},     {"key F2", 188},
        {"key Del", 211},     {"key Home", 199},     {"key End", 207},    {"key PgUp", 201},
        {"key PgDn", 209},    {"key Left", 203},     {"key Right", 205},  {"key Enter", 13},
        {"key Esc", 27},      {"key Backspace", 8},  {"type é", 0x82},    {"key 7", '7'},
    };
    for (const KeyCase& c : cases) {
        resetMachine();
        useScript(c.script);
        EXPECT_EQ(readKey(), c.code) << c.script;
    }
}

TEST(ReadKey, MouseMotionAndClicks) {
    // A code needs more than 10 mickeys of vertical motion: 11 gives Down, and 5 + 4 + 3 = 12 does
    // too. Where motion or a click must give nothing, a final key x ends the read, so any code
    // made earlier would show up instead of X.
    const KeyCase cases[] = {
        {"mouse 0 11", 208},
        {"mouse 0 -30", 200},
        {"mouse 0 10\nmouse 0 0\nkey x", 'X'},  // 10 mickeys are not enough
        {"mouse 500 0\nkey x", 'X'},            // sideways motion is ignored
        {"click left", 13},
        {"click right\nkey x", 'X'},
        {"mouse 0 5\nmouse 0 4\nmouse 0 3", 208},  // a slow movement adds up across passes
    };
    for (const KeyCase& c : cases) {
        resetMachine();
        useScript(c.script);
        EXPECT_EQ(readKey(), c.code) << c.script;
    }
}

TEST(ReadKey, KeyWinsOverMotionOfTheSamePass) {
    resetMachine();
    // Both arrive before the first pass reads the mouse.
    addMouseMotion(0, 40);
    // The 40 mickeys alone would be enough for Down (208).
    pushKeystroke({'q', 0x10});
    useScript("");
    EXPECT_EQ(readKey(), 'Q');
    useScript("key z");
    EXPECT_EQ(readKey(), 'Z');  // the motion was lost with the pass
}

TEST(WaitKeyOrShift, ShiftAloneEndsItAndFlagsDecideWhatStays) {
    resetMachine();
    useScript("polls 1\nshift 2");
    // Returning at all is the main check: the count of 0 shows that no keystroke ended the wait.
    waitKeyOrShift(1);
    EXPECT_EQ(keyboard.count, 0);
    resetMachine();
    useScript("key a");
    waitKeyOrShift(1);
    EXPECT_EQ(keyboard.count, 1);
    resetMachine();
    useScript("key a");
    // With 3 the key is gone from the buffer after the wait; with 1, above, it stays for a later
    // read.
    waitKeyOrShift(3);
    EXPECT_EQ(keyboard.count, 0);
}

// The result is 0 after Esc, while current keeps the item the bar had reached.
struct MenuCase {
    const char* script;
    int result;
    int currentAfter;
};

TEST(Menu, KeysChooseAndMove) {
    // Moves wrap round the seven items, a letter chooses at once without Enter, and keys that
    // match no item are ignored. A motion of 30 mickeys moves one item, not three.
    const MenuCase cases[] = {
        {"key Enter", 1, 1},
        {"key Up\nkey Enter", 7, 7},
        {"key Down\nkey Down\nkey Enter", 3, 3},
        {"key End\nkey Down\nkey Enter", 1, 1},
        {"key l", 4, 4},
        {"key x\nkey 9\nkey Enter", 1, 1},
        {"key Down\nkey Esc", 0, 2},
        {"key Home\nkey E", 7, 7},
        {"mouse 0 30\nmouse 0 0\nclick left", 2, 2},
    };
    for (const MenuCase& c : cases) {
        // The menu keeps its current item between openings, so each case needs this reset to start
        // from item 1. Otherwise Down, Down after the case that ends on 7 would reach 2, not 3.
        resetMachine();
        useScript(c.script);
        openMenu(rootMenu);
        EXPECT_EQ(runMenu(rootMenu), c.result) << c.script;
        EXPECT_EQ(rootMenu.current, c.currentAfter) << c.script;
        closeMenu(rootMenu);
    }
}

TEST(Menu, ReopensOnTheLastChoiceAndRestoresTheScreen) {
    resetMachine();
    fillScreen('.', 0x30);
    useScript("key R");
    openMenu(rootMenu);
    EXPECT_EQ(runMenu(rootMenu), 3);
    closeMenu(rootMenu);
    for (int y = 1; y <= 24; ++y)  // row 25 has the running clock
        for (int x = 1; x <= 80; ++x) ASSERT_TRUE(charAt(x, y) == '.' && attrAt(x, y) == 0x30);
    // No reset comes before this second opening, so the bar must be on row 8, item 3, and not on
    // row 6, item 1.
    openMenu(rootMenu);
    EXPECT_EQ(attrAt(10, 8), activeScheme.reverse());
    EXPECT_EQ(attrAt(10, 6), activeScheme.windowBackground());
    EXPECT_EQ(attrAt(11, 6), activeScheme.light());
    closeMenu(rootMenu);
}

}  // namespace
