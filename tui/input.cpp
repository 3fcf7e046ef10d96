// SPDX-License-Identifier: GPL-3.0-or-later
#include "tui/input.h"

#include <deque>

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

// The Motion rule's key for one pass of the mouse, or 0: Up, Down, or Enter for a left click.
uint8_t motionKey() {
    int16_t dx, dy;
    mouseMotion(dx, dy);
    uint8_t key = motionEvent(dy);
    if (key == 0) {
        uint16_t state;
        if (mousePressCount(LeftButton, state) > 0) key = KeyEnter;
    }
    return key;
}

MenuMouse rule = MenuMouse::Motion;

// The pointing rule's view of the mouse between calls: the clicks read from the driver but not
// yet handed on (each where its button went down), the wheel steps likewise, the cell the
// pointer was last reported on, the last click.
constexpr long long DoubleClickMs = 500;
constexpr size_t MaxPendingClicks = 16;
struct Pointing {
    std::deque<InputEvent> clicks;
    int pendingWheel = 0;
    int column = 0, row = 0;
    long long lastClickMs = -DoubleClickMs - 1;
    InputEvent lastClick;
} pointing;

// The next click, a double click when it is the second on the same cell soon after the first.
InputEvent clickEvent() {
    InputEvent e = pointing.clicks.front();
    pointing.clicks.pop_front();
    long long now = platformMilliseconds();
    bool twice = now - pointing.lastClickMs <= DoubleClickMs && e.column == pointing.lastClick.column &&
                 e.row == pointing.lastClick.row;
    // A third click starts the next pair.
    pointing.lastClickMs = twice ? -DoubleClickMs - 1 : now;
    if (twice) e.kind = InputEvent::DoubleClick;
    pointing.lastClick = e;
    return e;
}

// One pass of the pointing rule: what it found, or false.
bool pointingEvent(InputEvent& e) {
    if (pointing.column != mouse.pointerColumn || pointing.row != mouse.pointerRow) {
        pointing.column = mouse.pointerColumn;
        pointing.row = mouse.pointerRow;
        e = InputEvent{};
        e.kind = InputEvent::PointerOver;
        e.column = pointing.column;
        e.row = pointing.row;
        return true;
    }
    if (!pointing.clicks.empty()) {
        e = clickEvent();
        return true;
    }
    if (pointing.pendingWheel != 0) {
        e = InputEvent{};
        e.key = pointing.pendingWheel > 0 ? KeyDown : KeyUp;
        pointing.pendingWheel += pointing.pendingWheel > 0 ? -1 : 1;
        return true;
    }
    return false;
}

void readPointingMouse() {
    int16_t dx, dy;
    mouseMotion(dx, dy);  // the mickeys move nothing here
    uint16_t state;
    // Presses read together all went down where the last of them did.
    for (int n = mousePressCount(LeftButton, state); n > 0 && pointing.clicks.size() < MaxPendingClicks; --n) {
        InputEvent click;
        click.kind = InputEvent::Click;
        click.column = mouse.pressColumn;
        click.row = mouse.pressRow;
        pointing.clicks.push_back(click);
    }
    pointing.pendingWheel += takeWheelSteps();
}

InputEvent keyEvent() {
    Keystroke k = readKeystroke();
    InputEvent e;
    e.key = keyCodeOf(k.character, k.scanCode);
    return e;
}

}  // namespace

void setMenuMouse(MenuMouse r) {
    rule = r;
    pointing = Pointing{};
}

MenuMouse menuMouse() { return rule; }

uint8_t keyCodeOf(uint8_t character, uint8_t scanCode) {
    if (character != 0) return (character >= 'a' && character <= 'z') ? uint8_t(character - 32) : character;
    return scanCode < 128 ? uint8_t(scanCode + 128) : scanCode;
}

InputEvent readInput() {
    for (;;) {
        InputEvent e;
        updateStatusClock();
        if (rule == MenuMouse::Motion) {
            // A key wins over the mouse of the same pass.
            e.key = motionKey();
            if (keyWaiting()) return keyEvent();
            if (e.key != 0) return e;
        } else {
            // What the mouse did came first: it is handed on before the key that followed.
            readPointingMouse();
            if (pointingEvent(e)) return e;
            if (keyWaiting()) return keyEvent();
        }
        platformIdle();
    }
}

uint8_t readKey() {
    uint8_t key = readKeyOrClick();
    return key == KeyClick ? uint8_t(KeyEnter) : key;
}

uint8_t readKeyOrClick() {
    for (;;) {
        InputEvent e = readInput();
        if (e.kind == InputEvent::Key) return e.key;
        if (e.kind != InputEvent::PointerOver) return KeyClick;
    }
}

InputEvent lastClick() { return pointing.lastClick; }

int itemUnderPointer(const InputEvent& e, int left, int right, int firstRow, int count) {
    if (e.kind == InputEvent::Key || e.column < left || e.column > right) return 0;
    int item = e.row - firstRow + 1;
    return item >= 1 && item <= count ? item : 0;
}

void forgetGatheredMotion() {
    gatheredDy = 0;
    lastMotionMs = 0;
}

void setCursorVisible(bool on) {
    if (!on) setCursorShape(0xFF00);
    else setCursorShape(textScreen.isMono ? 0x0C0D : 0x0607);
}

bool waitKeyOrShift(uint8_t flags) {
    const bool clicksToo = rule == MenuMouse::Pointing;
    // A wait takes keys and clicks: the wheel is dropped, and with bit 0 the clicks before.
    auto clicked = [&](bool drop) {
        if (!clicksToo) return false;
        readPointingMouse();
        pointing.pendingWheel = 0;
        if (drop) pointing.clicks.clear();
        // The second click of a double click belongs to the first, which opened what waits.
        while (!pointing.clicks.empty())
            if (clickEvent().kind == InputEvent::Click) return true;
        return false;
    };
    if (flags & 1) {
        flushKeyboard();
        clicked(true);
    }
    uint16_t shift = readShiftState();
    bool byClick = false;
    while (!keyWaiting() && readShiftState() == shift && !(byClick = clicked(false))) platformIdle();
    if (flags & 2) flushKeyboard();
    return byClick;
}
