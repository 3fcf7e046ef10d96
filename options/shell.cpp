// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/shell.h"

#include "pc/commandshell.h"
#include "pc/dosfiles.h"
#include "pc/dosservices.h"
#include "pc/os.h"
#include "pc/textdisplay.h"
#include "tui/input.h"
#include "tui/messagebox.h"
#include "tui/textscreen.h"

namespace {

constexpr uint8_t LightGreyOnBlack = 7;

// On this system COMSPEC is rarely set; the login shell stands in for it.
std::string commandInterpreter() {
    std::string path = environmentVariable("COMSPEC");
    if (path.empty()) path = environmentVariable("SHELL");
    return path.empty() ? "/bin/sh" : path;
}

}  // namespace

void runShell() {
    // A browser runs no other programs: there is no shell to go to.
    if (!os::has(os::Feature::ChildPrograms)) {
        messageBox(26, 8, "No OS shell in a browser", "press any key", 1000, true);
        return;
    }
    SavedRect screen;
    saveRect(screen, 1, 1, TextColumns, TextRows);
    fillScreen(' ', LightGreyOnBlack);
    writeCentred(1, TextColumns, 2, "Type EXIT for TAVing", activeScheme.light());
    setCursorPosition(0, 3);
    setCursorVisible(true);
    // The banner's word works in the shells we know how to teach it (pc/commandshell.h).
    std::string interpreter = commandInterpreter();
    ShellStart start = prepareShellStart(interpreter, environmentStrings());
    int error = execProgram(interpreter, start.environment);
    finishShellStart(start);
    setCursorVisible(false);
    restoreRect(screen, 1, 1);
    if (error == InsufficientMemory) messageBox(20, 8, "Insufficient memory", "press any key", 1000, true);
}
