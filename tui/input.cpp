#include "tui/input.h"

#include "pc/frontend.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/textdisplay.h"
#include "tui/desktop.h"
#include "tui/textscreen.h"

namespace {

// The wait yields between passes, so one pass may see a slow movement only a few mickeys at
// a time. Motion therefore adds up across passes while it keeps coming in one direction;
// once it is more than half a line's worth (over 10 mickeys) it makes one Up or Down. A
// pause of StaleMotionMs or a turn drops what was gathered. The motion gathered belongs to the
// mouse's stream of key codes, which readKey serves to every caller alike: it is kept here.
constexpr long long StaleMotionMs = 250;
int gatheredDy = 0;
long long lastMotionMs = 0;

// Nearest integer of a / b for b > 0, halves to the even neighbour.
int roundedQuotient(int a, int b) {
    int q = a / b, r = a % b;
    if (r < 0) r += b, --q;  // floor division
    if (2 * r > b || (2 * r == b && (q & 1))) ++q;
    return q;
}

// Up, Down or 0 for the motion of one pass.
uint8_t motionEvent(int16_t dy) {
    long long now = platformMilliseconds();
    if (dy != 0) {
        if (now - lastMotionMs > StaleMotionMs || (gatheredDy > 0) != (dy > 0)) gatheredDy = 0;
        lastMotionMs = now;
        gatheredDy += dy;
    } else if (now - lastMotionMs > StaleMotionMs) {
        gatheredDy = 0;
    }
    int lines = roundedQuotient(gatheredDy, MickeysPerLine);
    if (lines == 0) return 0;
    gatheredDy = 0;
    return lines > 0 ? KeyDown : KeyUp;
}

}  // namespace

uint8_t keyCodeOf(uint8_t character, uint8_t scanCode) {
    if (character != 0) return (character >= 'a' && character <= 'z') ? uint8_t(character - 32) : character;
    return scanCode < 128 ? uint8_t(scanCode + 128) : scanCode;
}

uint8_t readKey() {
    uint8_t mouseEvent = 0;
    for (;;) {
        int16_t dx, dy;
        mouseMotion(dx, dy);
        mouseEvent = motionEvent(dy);
        if (mouseEvent == 0) {
            uint16_t state;
            if (mousePressCount(LeftButton, state) > 0) mouseEvent = KeyEnter;
        }
        updateStatusClock();
        if (keyWaiting()) break;
        if (mouseEvent != 0) return mouseEvent;
        platformIdle();
    }
    Keystroke k = readKeystroke();
    return keyCodeOf(k.character, k.scanCode);
}

void forgetGatheredMotion() {
    gatheredDy = 0;
    lastMotionMs = 0;
}

void setCursorVisible(bool on) {
    if (!on) setCursorShape(0xFF00);
    else setCursorShape(textScreen.isMono ? 0x0C0D : 0x0607);
}

void waitKeyOrShift(uint8_t flags) {
    if (flags & 1) flushKeyboard();
    uint16_t shift = readShiftState();
    while (!keyWaiting() && readShiftState() == shift) platformIdle();
    if (flags & 2) flushKeyboard();
}
