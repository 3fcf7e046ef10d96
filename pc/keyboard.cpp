// SPDX-License-Identifier: GPL-3.0-or-later
#include "pc/keyboard.h"

#include "pc/frontend.h"
#include "pc/speaker.h"

// Holds waiting keystrokes in a ring buffer that front-ends fill with pushKeystroke and the
// program empties oldest first; both of its read paths call platformTick before looking.
Keyboard keyboard;

bool keyWaiting() {
    platformTick();
    bool waiting = keyboard.count > 0;
    platformKeyboardPolled(waiting);
    return waiting;
}

Keystroke readKeystroke() {
    while (!keyWaiting()) platformIdle();
    Keystroke k = keyboard.buffer[keyboard.head];
    keyboard.head = (keyboard.head + 1) % KeyboardBufferSize;
    --keyboard.count;
    return k;
}

uint16_t readShiftState() {
    platformTick();
    return keyboard.shiftState;
}

void flushKeyboard() {
    keyboard.head = 0;
    keyboard.count = 0;
}

void pushKeystroke(Keystroke k) {
    if (keyboard.count == KeyboardBufferSize) {
        soundBell();
        return;
    }
    // The free slot follows the newest keystroke and wraps: head 13 and count 4 give 17 % 15, slot
    // 2.
    keyboard.buffer[(keyboard.head + keyboard.count) % KeyboardBufferSize] = k;
    ++keyboard.count;
}

void setShiftState(uint16_t state) { keyboard.shiftState = state; }
