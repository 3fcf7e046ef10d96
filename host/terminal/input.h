// SPDX-License-Identifier: GPL-3.0-or-later
// What a terminal's input bytes mean: keys as PC keystrokes, xterm (SGR) mouse reports, and the
// terminal's status answers; the answers to questions asked at start that come too late (device
// attributes, cell sizes, APC, OSC and DCS strings) are dropped, never taken as typed.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "pc/keyboard.h"

// The largest column or row a mouse event carries; a report beyond it (or below 1) is clamped.
constexpr int MaxCellCoordinate = 9999;

struct TerminalEvent {
    enum Kind { Key, Mouse, StatusOk } kind = Key;  // StatusOk: "CSI 0 n", the terminal is well
    Keystroke key;            // Key
    int column = 0, row = 0;  // Mouse: the cell the pointer is on, 1-based, at most MaxCellCoordinate
    int button = -1;          // Mouse: 0 left, 1 middle, 2 right as the terminal reports them; -1 motion only
    bool down = false;        // Mouse: the button went down (else up)
    bool ctrl = false;        // Mouse: Ctrl was held
    bool alt = false;         // Mouse: Alt (Meta) was held
    int wheel = 0;            // Mouse: the wheel turned one step, -1 away from the user, 1 towards
};

// The longest APC, OSC or DCS string taken as one: the rest of a longer one is dropped up to its end.
constexpr size_t MaxStringBytes = 4096;

struct TerminalInput {
    std::string pending;          // bytes of a sequence that has not ended yet
    bool droppingString = false;  // inside a string too long to keep: dropped up to its end
};

// Decodes bytes into events; the start of an unfinished sequence waits in pending.
void decodeTerminalInput(TerminalInput& in, const char* bytes, size_t count, std::vector<TerminalEvent>& out);
// After a pause with nothing more: what is pending is taken as typed (a lone Esc is Esc, and the
// start of a string that never ended, such as Esc then "_", is the Alt key with what followed).
void flushTerminalInput(TerminalInput& in, std::vector<TerminalEvent>& out);
