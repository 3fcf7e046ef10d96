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
