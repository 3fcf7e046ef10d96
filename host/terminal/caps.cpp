// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/terminal/caps.h"

#include <cstdlib>
#include <cstring>

// terminfo's header defines many short macros (columns, lines, bell ...), so it stays in this
// file alone.
#include <term.h>

namespace {

void take(std::string& into, const char* capability) {
    char* s = tigetstr(capability);
    if (s && s != reinterpret_cast<char*>(-1) && *s) into = s;
}

}  // namespace

TerminalCaps readTerminalCaps(int fd) {
    TerminalCaps caps;
    const char* colourTerm = std::getenv("COLORTERM");
    bool trueColourSaid = colourTerm && (!std::strcmp(colourTerm, "truecolor") || !std::strcmp(colourTerm, "24bit"));
    int error = 0;
    if (setupterm(nullptr, fd, &error) == 0) {
        take(caps.enterScreen, "smcup");
        take(caps.leaveScreen, "rmcup");
        take(caps.hideCursor, "civis");
        take(caps.showCursor, "cnorm");
        caps.trueColour = trueColourSaid || tigetflag("RGB") > 0 || tigetflag("Tc") > 0;
        del_curterm(cur_term);
    } else {
        caps.trueColour = trueColourSaid;
    }
    return caps;
}
