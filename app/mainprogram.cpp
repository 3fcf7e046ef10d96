#include "app/mainprogram.h"

#include "app/paramdialog.h"
#include "app/settings.h"
#include "archive/archivefile.h"
#include "archive/browser.h"
#include "draw/drawrun.h"
#include "model/model.h"
#include "options/optionsmenu.h"
#include "pc/clock.h"
#include "pc/frontend.h"
#include "pc/graphics.h"
#include "pc/mouse.h"
#include "pc/textdisplay.h"
#include "tui/desktop.h"
#include "tui/input.h"
#include "tui/menu.h"
#include "tui/textscreen.h"

namespace {

enum RootItem { ChangeParameters = 1, Draw, Redraw, Load, Save, Options, Exit };

constexpr uint8_t BrightWhiteOnBlack = 15;

void leaveWithFarewell() {
    fillScreen(' ', activeScheme.windowBackground());
    writeText(1, 1, "T.A.V.: BuonaNotte !", activeScheme.windowBackground());
    setCursorPosition(0, 1);
    setCursorVisible(true);
}

// Closing the window or a request to end the process: the same end as "Exit", without the
// menus that are open at that moment. A drawing run may be showing the graphics screen: the
// farewell belongs on the text screen.
void quitAsExit() {
    closeGraphics();
    saveSettings();
    leaveWithFarewell();
}

void dispatch(int choice) {
    switch (choice) {
        case ChangeParameters: editDrawParameters(settings.design); break;
        case Draw:
            redrawRequested = false;
            zoomed = false;
            runDrawing();
            break;
        case Redraw:
            if (systemExists) {
                redrawRequested = true;
                runDrawing();
            }
            break;
        case Load: loadSystem(editDrawParameters); break;
        case Save: saveSystem(); break;
        case Options: runOptionsMenu(); break;
        default: break;
    }
}

}  // namespace

bool startUp() {
    if (mouseReset() == 0) {
        initTextScreen();
        clearScreen(BrightWhiteOnBlack);
        writeChars(1, 1, "This program needs a mouse. Sorry");
        waitKeyOrShift(3);
        return false;
    }
    loadSettings();
    initTextScreen();
    selectActiveScheme();
    DateTime today = readDateTime();
    shownDay = dayNumber(today.day, today.month, today.year - 1900);
    drawDesktop();
    return true;
}

int runProgram() {
    setCursorVisible(false);
    if (!startUp()) {
        setCursorVisible(true);
        return 0;
    }
    setQuitHandler(quitAsExit);
    openMenu(rootMenu);
    zoomed = false;
    do {
        rootChoice = uint8_t(runMenu(rootMenu));
        dispatch(rootChoice);
    } while (rootChoice != 0 && rootChoice != rootMenu.count);
    saveSettings();
    closeMenu(rootMenu);
    leaveWithFarewell();
    return 0;
}
