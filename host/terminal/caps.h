// SPDX-License-Identifier: GPL-3.0-or-later
// What the terminal can do, from its terminfo entry (with xterm's sequences where the entry
// has none).
#pragma once

#include <string>

struct TerminalCaps {
    std::string enterScreen = "\x1b[?1049h", leaveScreen = "\x1b[?1049l";  // the alternate screen
    std::string hideCursor = "\x1b[?25l", showCursor = "\x1b[?25h";
    bool trueColour = false;  // 24-bit SGR colours
};

// The capabilities of $TERM for the terminal on fd.
TerminalCaps readTerminalCaps(int fd);
