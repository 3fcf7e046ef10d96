#include "tui/messagebox.h"

#include "pc/speaker.h"
#include "tui/input.h"
#include "tui/textscreen.h"

void messageBox(int x, int y, const std::string& line1, const std::string& line2, int frequencyHz, bool consumeKey) {
    std::string a = line1.substr(0, 80), b = line2.substr(0, 80);
    int w = int(a.size() > b.size() ? a.size() : b.size()) + 3;
    SavedRect under;
    saveRect(under, x, y, x + w + 1, y + 4);
    drawWindow(x, y, x + w, y + 3, "", 0, activeScheme.activeWindow(), ' ', activeScheme.windowBackground(),
               activeScheme.windowShadow());
    writeCentred(x, x + w, y + 1, a, activeScheme.windowBackground());
    writeCentred(x, x + w, y + 2, b, activeScheme.windowBackground());
    soundTone(frequencyHz, 200);
    waitKeyOrShift(1);
    if (consumeKey) readKey();
    restoreRect(under, x, y);
}
