// SPDX-License-Identifier: GPL-3.0-or-later
#include "pc/textdisplay.h"

// Holds the shared text display and applies cursor changes to it.
TextDisplay textDisplay;

void setCursorShape(uint16_t shape) {
    uint8_t start = shape >> 8, end = shape & 0xFF;
    textDisplay.cursorVisible = (start & 0x20) == 0;
    // FF00h has bit 5 set: the cursor hides and keeps its scan lines.
    if (textDisplay.cursorVisible) {
        textDisplay.cursorStart = start & 0x1F;
        textDisplay.cursorEnd = end & 0x1F;
    }
}

void setCursorPosition(int column, int row) {
    textDisplay.cursorColumn = uint8_t(column);
    textDisplay.cursorRow = uint8_t(row);
}
