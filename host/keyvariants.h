// SPDX-License-Identifier: GPL-3.0-or-later
// The keystrokes a PC keyboard gives for keys held with Shift, Ctrl or Alt: shared by the
// front-ends that translate a host's keys.
#pragma once

#include <cstdint>

#include "pc/keyboard.h"

struct KeyModifiers {
    bool shift = false, ctrl = false, alt = false;
};

// An extended key (F1 … F12, arrows, Home, End, PgUp, PgDn, Ins, Del, given by its plain scan
// code) with modifiers: character 0 and the BIOS scan code of that combination.
Keystroke extendedKeystroke(uint8_t plainScanCode, KeyModifiers mods);
// Alt with the key of the given plain scan code: character 0 and the BIOS scan code (Alt with a
// digit, '-' or '=' has its own codes).
Keystroke altKeystroke(uint8_t plainScanCode);
// Enter, Esc, Backspace and Tab (by scan code) with modifiers.
Keystroke controlKeystroke(uint8_t plainScanCode, KeyModifiers mods);
