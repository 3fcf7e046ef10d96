// SPDX-License-Identifier: GPL-3.0-or-later
// PC keystrokes: scan codes of the PC keyboard, shared by every front-end.
#pragma once

#include <cstdint>
#include <string>

#include "pc/keyboard.h"

// Scan codes of the keys that have no character (extended keys).
enum PcScanCode : uint8_t {
    ScanEsc = 0x01, ScanBackspace = 0x0E, ScanTab = 0x0F, ScanEnter = 0x1C, ScanSpace = 0x39,
    ScanF1 = 0x3B, ScanF2, ScanF3, ScanF4, ScanF5, ScanF6, ScanF7, ScanF8, ScanF9, ScanF10,
    ScanHome = 0x47, ScanUp = 0x48, ScanPgUp = 0x49, ScanLeft = 0x4B, ScanRight = 0x4D,
    ScanEnd = 0x4F, ScanDown = 0x50, ScanPgDn = 0x51, ScanIns = 0x52, ScanDel = 0x53,
    ScanF11 = 0x85, ScanF12 = 0x86,
};

// The keystroke that typing a code page 437 character gives on a US keyboard (the scan code
// of its key, 0 for characters that no key types directly).
Keystroke keystrokeForCharacter(uint8_t character);
// Ctrl with a letter: character 1..26 with the letter key's scan code.
Keystroke keystrokeForCtrlLetter(char letter);
// An extended key: character 0 and the scan code.
Keystroke keystrokeForExtended(uint8_t scanCode);
// A keystroke by name ("Enter", "Esc", "F1", "Ctrl-A", "a", ...); false for an unknown name.
bool keystrokeByName(const std::string& name, Keystroke& out);
