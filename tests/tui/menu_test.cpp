// SPDX-License-Identifier: GPL-3.0-or-later
// Menus: keys, hot letters and the mouse choose; a menu reopens on its last choice and puts
// the screen back.
#include <gtest/gtest.h>

#include <string>

#include "app/mainprogram.h"
#include "tests/harness.h"
#include "tui/input.h"
#include "tui/menu.h"
#include "tui/textscreen.h"

namespace {

struct MenuCase {
    const char* script;
    int result;
    int currentAfter;
};

// Movement wraps both ways: Up from entry 1 gives 7, and Down after End gives 1. Hot letters
// choose at once in either case, and keys that belong to no entry are ignored. Esc returns 0 but
// leaves current where the bar stood.
TEST(Menu, KeysChooseAndMove) {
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
        resetMachine();
        // A fresh copy for each case, because running the menu changes current and the next case
        // must start on entry 1.
        Menu rootMenu = RootMenu;
        useScript(c.script);
        openMenu(rootMenu);
        EXPECT_EQ(runMenu(rootMenu), c.result) << c.script;
        EXPECT_EQ(rootMenu.current, c.currentAfter) << c.script;
        closeMenu(rootMenu);
    }
}

// The root menu's items stand on rows 6..12 and its highlight spans columns 10..30.
TEST(Menu, UnderThePointingRuleThePointerPicksWhatItPointsAt) {
    const MenuCase cases[] = {
        {"point 12 7\nclick left", 2, 2},
        {"point 10 9\nclick left", 4, 4},   // the highlight's left end
        {"point 30 12\nclick left", 7, 7},  // its right end
        {"point 9 9\nclick left\npoint 31 9\nclick left\npoint 20 5\nclick left\npoint 20 13\nclick left\nkey Enter", 1, 1},
        {"point 15 12\nkey Enter", 7, 7},   // over an item: highlighted, the key takes it
        {"point 15 8\npoint 15 9\nkey Up\nkey Enter", 3, 3},
        {"point 15 8\nwait\npoint 0 0\nkey Enter", 3, 3},  // leaving keeps the highlight
        {"wheel 2\nkey Enter", 3, 3},
        {"wheel -1\nkey Enter", 7, 7},
        {"mouse 0 30\nmouse 0 0\nkey Enter", 1, 1},  // mickeys move nothing
        {"point 15 10\nclick left\nkey Esc", 5, 5},
        {"point 15 10\nkey Down\nkey Esc", 0, 6},
    };
    for (const MenuCase& c : cases) {
        resetMachine();
        setMenuMouse(MenuMouse::Pointing);
        Menu rootMenu = RootMenu;
        useScript(c.script);
        openMenu(rootMenu);
        EXPECT_EQ(runMenu(rootMenu), c.result) << c.script;
        EXPECT_EQ(rootMenu.current, c.currentAfter) << c.script;
        closeMenu(rootMenu);
    }
}

TEST(Menu, ReopensOnTheLastChoiceAndRestoresTheScreen) {
    resetMachine();
    Menu rootMenu = RootMenu;
    fillScreen('.', 0x30);
    useScript("key R");
    openMenu(rootMenu);
    EXPECT_EQ(runMenu(rootMenu), 3);
    closeMenu(rootMenu);
    for (int y = 1; y <= 24; ++y)  // row 25 has the running clock
        for (int x = 1; x <= 80; ++x) ASSERT_TRUE(charAt(x, y) == '.' && attrAt(x, y) == 0x30);
    openMenu(rootMenu);
    // Opening alone already marks choice 3, on row 8, while row 6 of the first entry has its
    // normal colours.
    EXPECT_EQ(attrAt(10, 8), activeScheme.reverse());
    EXPECT_EQ(attrAt(10, 6), activeScheme.windowBackground());
    EXPECT_EQ(attrAt(11, 6), activeScheme.light());
    closeMenu(rootMenu);
}

}  // namespace
