// SPDX-License-Identifier: GPL-3.0-or-later
#include "tui/dialog.h"

// Saves the covered cells before drawing over them and puts them back at the remembered corner, so
// overlapping windows must be closed in the reverse of their opening order.
void openDialog(Dialog& dialog, int x1, int y1, int x2, int y2, const std::string& title, int style, FrameLook look) {
    dialog.left = x1;
    dialog.top = y1;
    saveRect(dialog.under, x1, y1, x2 + 1, y2 + 1);
    uint8_t frame = look == FrameLook::Active ? activeScheme.activeWindow() : activeScheme.inactiveWindow();
    drawWindow(x1, y1, x2, y2, title, style, frame, ' ', activeScheme.windowBackground(), activeScheme.windowShadow());
}

void closeDialog(Dialog& dialog) { restoreRect(dialog.under, dialog.left, dialog.top); }
