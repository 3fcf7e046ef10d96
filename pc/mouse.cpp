// SPDX-License-Identifier: GPL-3.0-or-later
#include "pc/mouse.h"

#include <cmath>

#include "pc/frontend.h"

// Turns host pointer, button and wheel input into counters that the program's driver calls read
// and clear. Front-ends add to the shared mouse state; mouseReset, mouseButtonState,
// mousePressCount and mouseMotion call platformTick before they look at it. While a cross-hair is
// shown, followPointer derives the motion from the pointer's position instead of the reported
// mickeys.
Mouse mouse;

namespace {

int16_t saturate16(int32_t v) { return int16_t(v > 32767 ? 32767 : v < -32768 ? -32768 : v); }

// The buttons as a read reports them: those down, and those pressed since the last read.
uint16_t reportedButtons() {
    // A button pressed and released between two reads has its bit only in unseenPresses, so one
    // read shows it down and the next shows it up.
    uint16_t state = uint16_t(mouse.buttons | mouse.unseenPresses);
    mouse.unseenPresses = 0;
    return state;
}

// Adds the mickeys that bring the cross-hair under the known pointer.
void followPointer() {
    if (!mouse.cursorShown || !mouse.pointerKnown) return;
    const CursorRule& r = mouse.rule;
    int x = pixelUnderPointer(mouse.pointerX, r.screenWidth, r.minX, r.maxX);
    int y = pixelUnderPointer(mouse.pointerY, r.screenHeight, r.minY, r.maxY);
    if (x == mouse.cursorX && y == mouse.cursorY) return;
    // With the cross-hair at 100, the pointer over pixel 103 and 4 mickeys a pixel, 12 are added;
    // cursorX then moves on to 103, so the next call adds only new distance.
    addMouseMotion((x - mouse.cursorX) * r.mickeysPerPixelX, (y - mouse.cursorY) * r.mickeysPerPixelY);
    mouse.cursorX = x;
    mouse.cursorY = y;
}

}  // namespace

uint16_t mouseReset() {
    platformTick();
    mouse.motionX = mouse.motionY = 0;
    mouse.presses[0] = mouse.presses[1] = mouse.presses[2] = 0;
    mouse.unseenPresses = mouse.untakenPresses = 0;
    mouse.wheelSteps = 0;
    return mouse.installed ? 0xFFFF : 0;
}

uint16_t mouseButtonState() {
    platformTick();
    mouse.untakenPresses = 0;
    uint16_t state = reportedButtons();
    return mouse.installed ? state : 0;
}

uint16_t mousePressCount(int button, uint16_t& state) {
    platformTick();
    uint16_t reported = reportedButtons();
    state = mouse.installed ? reported : 0;
    if (!mouse.installed || button < 0 || button > 2) return 0;
    uint16_t n = mouse.presses[button];
    mouse.presses[button] = 0;
    mouse.untakenPresses &= uint16_t(~(1 << button));
    return n;
}

void mouseMotion(int16_t& dx, int16_t& dy) {
    platformTick();
    dx = saturate16(mouse.motionX);
    dy = saturate16(mouse.motionY);
    mouse.motionX = mouse.motionY = 0;
}

void mouseCursorPlaced(int x, int y, const CursorRule& rule) {
    mouse.cursorShown = true;
    mouse.cursorX = x;
    mouse.cursorY = y;
    mouse.rule = rule;
    if (!mouse.pointerKnown) return;
    // Old motion is cleared before followPointer adds its own, otherwise the two would mix in one
    // read.
    mouse.motionX = mouse.motionY = 0;
    followPointer();
}

void mouseCursorGone() { mouse.cursorShown = false; }

void addMouseMotion(int dx, int dy) {
    // Counted far beyond what one read can report, without ever overflowing.
    auto add = [](int32_t& counter, int d) {
        long long v = (long long)counter + d;
        counter = int32_t(v > 1000000 ? 1000000 : v < -1000000 ? -1000000 : v);
    };
    add(mouse.motionX, dx);
    add(mouse.motionY, dy);
}

void setMouseButton(int button, bool down) {
    if (button < 0 || button > 2) return;
    uint16_t bit = uint16_t(1 << button);
    // A repeated down while the button is held counts no new press.
    if (down && !(mouse.buttons & bit)) {
        if (mouse.presses[button] < 0xFFFF) ++mouse.presses[button];
        mouse.unseenPresses |= bit;
        mouse.untakenPresses |= bit;
        // Takes the cell last given to pointerOverCell, so a front-end has to report the cell
        // before the press.
        if (button == LeftButton) mouse.pressColumn = mouse.pointerColumn, mouse.pressRow = mouse.pointerRow;
    }
    mouse.buttons = down ? (mouse.buttons | bit) : (mouse.buttons & ~bit);
}

void pointerMoved(double fx, double fy, int dx, int dy) {
    mouse.pointerKnown = true;
    mouse.pointerX = fx;
    mouse.pointerY = fy;
    if (mouse.cursorShown) followPointer();
    else addMouseMotion(dx, dy);
}

void pointerOverCell(int column, int row) {
    bool inside = column >= 1 && row >= 1;
    mouse.pointerColumn = inside ? column : 0;
    mouse.pointerRow = inside ? row : 0;
}

void addWheelSteps(int steps) {
    long long v = (long long)mouse.wheelSteps + steps;
    mouse.wheelSteps = int(v > 1000 ? 1000 : v < -1000 ? -1000 : v);
}

int takeWheelSteps() {
    int n = mouse.wheelSteps;
    mouse.wheelSteps = 0;
    return n;
}

int pixelUnderPointer(double f, int pixels, int lo, int hi) {
    double p = std::floor(f * pixels);
    // The range checks come before the cast to int: at f = 1 on 640 pixels p is 640, which becomes
    // hi when hi is 639.
    if (!(p >= lo)) return lo;  // NaN too
    if (p > hi) return hi;
    return int(p);
}
