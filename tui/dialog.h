// SPDX-License-Identifier: GPL-3.0-or-later
// The one way a window opens over the screen: the cells it covers, its shadow included, are
// saved, the framed window is drawn in the scheme's colours, and closing puts the cells back.
// Dialogs, choosers, pickers, message boxes and menus all open their windows so.
#pragma once

#include <string>

#include "tui/textscreen.h"

struct Dialog {
    SavedRect under;    // x1..x2 + 1, y1..y2 + 1 of the screen while the window is open
    int left = 0, top = 0;
};

// Whether the frame is drawn as that of the window in use (activeWindow) or of one behind it
// (inactiveWindow).
enum class FrameLook { Active, Inactive };

// Saves the rectangle x1..x2 + 1, y1..y2 + 1 into dialog, then draws the window x1..x2, y1..y2
// (needs x2 >= x1 + 1 and y2 >= y1 + 1) with the title, the frame in style (0..6) and look, blanks
// in windowBackground inside, and the shadow in windowShadow.
void openDialog(Dialog& dialog, int x1, int y1, int x2, int y2, const std::string& title, int style,
                FrameLook look = FrameLook::Active);
// Puts the saved cells back.
void closeDialog(Dialog& dialog);
