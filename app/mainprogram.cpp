// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mainprogram.h"

#include <string>

#include "app/paramdialog.h"
#include "app/settings.h"
#include "archive/archivefile.h"
#include "archive/browser.h"
#include "draw/drawrun.h"
#include "model/model.h"
#include "options/optionsmenu.h"
#include "pc/clock.h"
#include "pc/dosfiles.h"
#include "pc/frontend.h"
#include "pc/graphics.h"
#include "pc/mouse.h"
#include "pc/textdisplay.h"
#include "tui/desktop.h"
#include "tui/input.h"
#include "tui/menu.h"
#include "tui/messagebox.h"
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
void quitAsExit(void* session) {
    setBeforeFatalEnd(nullptr, nullptr);  // the settings are being written already
    closeGraphics();
    saveSettings(static_cast<Session*>(session)->settings);
    leaveWithFarewell();
}

void dispatch(Session& session, Menu& rootMenu, Menu& optionsMenu, int choice) {
    switch (choice) {
        case ChangeParameters: editDrawParameters(session.settings.design); break;
        case Draw:
            session.redrawRequested = false;
            session.zoomed = false;
            runDrawing(session);
            break;
        case Redraw:
            if (session.systemExists) {
                session.redrawRequested = true;
                runDrawing(session);
            } else {
                // The stored system is there, but a run starts without a drawn or loaded one.
                setTitleMessage("Redraw: Load or Draw a system first");
            }
            break;
        case Load: loadSystem(session, editDrawParameters); break;
        case Save: setTitleMessage("saved as record " + std::to_string(saveSystem(session.settings.design))); break;
        case Options: runOptionsMenu(session, rootMenu, optionsMenu); break;
        default: break;
    }
}

// A run-time I/O error in the middle of the session (a "Save" to a full disk, an archive that
// cannot be read) would end it with the session's changes lost: the settings are written
// first, where they can be. Not at start, before the settings are read, nor at the end, when
// they are being written anyway.
void saveSettingsBeforeFatalEnd(void* session) { trySaveSettings(static_cast<Session*>(session)->settings); }

struct FatalEndSavesSettingsOf {
    explicit FatalEndSavesSettingsOf(Session& session) { setBeforeFatalEnd(saveSettingsBeforeFatalEnd, &session); }
    ~FatalEndSavesSettingsOf() { setBeforeFatalEnd(nullptr, nullptr); }
};

// The quit handler saves the session of the run; it is taken back when the run ends, also when
// a test's exit hook unwinds it.
struct QuitHandlerOf {
    explicit QuitHandlerOf(Session& session) { setQuitHandler(quitAsExit, &session); }
    ~QuitHandlerOf() { setQuitHandler(nullptr, nullptr); }
};

}  // namespace

const Menu RootMenu = {{}, 1, "Root Menu", 9, 5, 19, 7,
                       {"", "Change parameters", "Draw", "Redraw", "Load", "Save", "Options", "Exit"}};

bool startUp(Session& session) {
    if (mouseReset() == 0) {
        initTextScreen();
        clearScreen(BrightWhiteOnBlack);
        writeChars(1, 1, "This program needs a mouse. Sorry");
        waitKeyOrShift(3);
        return false;
    }
    loadSettings(session.settings);
    initTextScreen();
    selectActiveScheme(session.settings);
    DateTime today = readDateTime();
    shownDay = dayNumber(today.day, today.month, today.year - 1900);
    drawDesktop();
    return true;
}

namespace {

void takeArrivingSystem(Session& session, Menu& rootMenu, const SystemDesign& arriving) {
    session.settings.design = arriving;
    const SystemDesign& design = session.settings.design;
    // A record from elsewhere may count more bodies than there are slots: it is never drawn.
    session.systemExists = design.lastBody >= 1 && design.lastBody < MaxBodies;
    if (!session.systemExists) {
        messageBox(22, 12, "The system that came has no bodies", "press any key", 1000, true);
        return;
    }
    rootMenu.current = Redraw;
    std::string note = design.params.note.text();
    messageBox(14, 12, "A system came in: Redraw draws it", note.empty() ? "(no note)" : note, 1000, true);
}

}  // namespace

int runProgram(const SystemDesign* arriving) {
    Session session;
    setCursorVisible(false);
    if (!startUp(session)) {
        setCursorVisible(true);
        return 0;
    }
    QuitHandlerOf quitHandler(session);
    Menu rootMenu = RootMenu, optionsMenu = OptionsMenu;
    openMenu(rootMenu);
    session.zoomed = false;
    if (arriving) takeArrivingSystem(session, rootMenu, *arriving);
    {
        FatalEndSavesSettingsOf settingsFirst(session);
        do {
            session.rootChoice = uint8_t(runMenu(rootMenu));
            dispatch(session, rootMenu, optionsMenu, session.rootChoice);
        } while (session.rootChoice != 0 && session.rootChoice != rootMenu.count);
    }
    saveSettings(session.settings);
    closeMenu(rootMenu);
    leaveWithFarewell();
    return 0;
}
