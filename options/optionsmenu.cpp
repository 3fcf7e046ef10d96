#include "options/optionsmenu.h"

#include "options/about.h"
#include "options/palette.h"
#include "options/shell.h"
#include "tui/menu.h"

namespace {

enum OptionsItem { DesktopPalette = 1, OsShell, About };

}  // namespace

void runOptionsMenu(Session& session) {
    openMenu(optionsMenu);
    for (;;) {
        int choice = runMenu(optionsMenu);
        if (choice == 0 || choice == optionsMenu.count) break;
        if (choice == DesktopPalette) editColors(session);
        else if (choice == OsShell) runShell();
        else if (choice == About) showAbout(session.settings);
    }
    closeMenu(optionsMenu);
}
