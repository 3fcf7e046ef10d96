// SPDX-License-Identifier: GPL-3.0-or-later
#include "tui/messagebox.h"

#include "pc/speaker.h"
#include "tui/dialog.h"
#include "tui/input.h"
#include "tui/textscreen.h"

// Shows two centred lines in a box, sounds a tone, waits for the user and puts the screen back.
void messageBox(int x, int y, const std::string& line1, const std::string& line2, int frequencyHz, bool consumeKey) {
    std::string a = line1.substr(0, 80), b = line2.substr(0, 80);
    int w = int(a.size() > b.size() ? a.size() : b.size()) + 3;
    Dialog box;
    openDialog(box, x, y, x + w, y + 3, "", 0);
    writeCentred(x, x + w, y + 1, a, activeScheme.windowBackground());
    writeCentred(x, x + w, y + 2, b, activeScheme.windowBackground());
    soundTone(frequencyHz, 200);
    bool clicked = waitKeyOrShift(1);
    // The wait leaves the key that ended it in the buffer, and this read takes it; after a mere
    // shift change it waits for the next input.
    if (consumeKey && !clicked) readKey();
    closeDialog(box);
}
