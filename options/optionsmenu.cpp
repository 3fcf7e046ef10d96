// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/optionsmenu.h"

#include "options/about.h"
#include "options/palette.h"
#include "options/shell.h"

namespace {

// Each value is the position of its label in OptionsMenu, where entry 0 is blank; keep the two in
// step.
enum OptionsItem { DesktopPalette = 1, OsShell, About };

}  // namespace

const Menu OptionsMenu = {{}, 1, "Options", 23, 16, 19, 4, {"", "Desktop palette", "OS shell", "About", "Exit"}};

void runOptionsMenu(Session& session, Menu& rootMenu, Menu& optionsMenu) {
    openMenu(optionsMenu);
    for (;;) {
        int choice = runMenu(optionsMenu);
        // 0 is Esc; "Exit" must stay last, as its number equals the count.
        if (choice == 0 || choice == optionsMenu.count) break;
        // Saving new colours closes and reopens both menus, so optionsMenu is open again for the
        // next pass.
        if (choice == DesktopPalette) editColors(session, rootMenu, optionsMenu);
        else if (choice == OsShell) runShell();
        else if (choice == About) showAbout(session.settings);
    }
    closeMenu(optionsMenu);
}
