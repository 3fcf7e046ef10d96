// SPDX-License-Identifier: GPL-3.0-or-later
// The PC keyboard: the BIOS buffer of keystrokes and the extended shift state.
#pragma once

#include <cstdint>

struct Keystroke {
    uint8_t character = 0;  // code page 437; 0 for an extended key
    uint8_t scanCode = 0;   // PC keyboard scan code
};

// Extended shift state bits (keyboard BIOS function 12h).
enum ShiftBits : uint16_t {
    RightShiftDown = 1 << 0, LeftShiftDown = 1 << 1, CtrlDown = 1 << 2, AltDown = 1 << 3,
    ScrollLockOn = 1 << 4, NumLockOn = 1 << 5, CapsLockOn = 1 << 6, InsertOn = 1 << 7,
    LeftCtrlDown = 1 << 8, LeftAltDown = 1 << 9, RightCtrlDown = 1 << 10, RightAltDown = 1 << 11,
    ScrollLockDown = 1 << 12, NumLockDown = 1 << 13, CapsLockDown = 1 << 14, SysReqDown = 1 << 15,
};

constexpr int KeyboardBufferSize = 15;  // keystrokes the BIOS buffer holds

struct Keyboard {
    Keystroke buffer[KeyboardBufferSize];
    int head = 0;   // oldest keystroke
    int count = 0;  // keystrokes waiting
    uint16_t shiftState = 0;
};

extern Keyboard keyboard;

// ---- What the program calls (each call ticks the platform) ----

// True while a keystroke is buffered; it is not consumed.
bool keyWaiting();
// Removes and returns the oldest keystroke, waiting (and idling) until there is one.
Keystroke readKeystroke();
// The 16-bit extended shift state.
uint16_t readShiftState();
// Drops every buffered keystroke.
void flushKeyboard();

// ---- What front-ends call ----

// Appends a keystroke; a full buffer drops it and sounds the bell, as the PC does.
void pushKeystroke(Keystroke k);
void setShiftState(uint16_t state);
