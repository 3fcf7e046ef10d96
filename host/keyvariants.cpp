// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/keyvariants.h"

#include "host/pckeys.h"

namespace {

// BIOS codes of the cursor block with Ctrl and with Alt.
struct CursorKey {
    // plain is the key looked up. Shift has no column, because a shifted cursor key keeps its
    // plain code.
    uint8_t plain, ctrl, alt;
};
const CursorKey CursorKeys[] = {
    {ScanHome, 0x77, 0x97}, {ScanUp, 0x8D, 0x98},   {ScanPgUp, 0x84, 0x99}, {ScanLeft, 0x73, 0x9B},
    {ScanRight, 0x74, 0x9D}, {ScanEnd, 0x75, 0x9F}, {ScanDown, 0x91, 0xA0}, {ScanPgDn, 0x76, 0xA1},
    {ScanIns, 0x92, 0xA2},  {ScanDel, 0x93, 0xA3},
};

}  // namespace

// Where several modifiers are held, Alt wins over Ctrl and Ctrl over Shift. Each modifier has a
// run of codes in key order, so Alt+F3 is 0x68 + 2 = 0x6A.
Keystroke extendedKeystroke(uint8_t scan, KeyModifiers mods) {
    if (scan >= ScanF1 && scan <= ScanF10) {
        int n = scan - ScanF1;
        if (mods.alt) return {0, uint8_t(0x68 + n)};
        if (mods.ctrl) return {0, uint8_t(0x5E + n)};
        if (mods.shift) return {0, uint8_t(0x54 + n)};
        return {0, scan};
    }
    // F11 and F12 have runs of their own, apart from those of F1 to F10: Ctrl+F12 is 0x89 + 1 =
    // 0x8A.
    if (scan == ScanF11 || scan == ScanF12) {
        int n = scan - ScanF11;
        if (mods.alt) return {0, uint8_t(0x8B + n)};
        if (mods.ctrl) return {0, uint8_t(0x89 + n)};
        if (mods.shift) return {0, uint8_t(0x87 + n)};
        return {0, scan};
    }
    for (const CursorKey& k : CursorKeys)
        if (k.plain == scan) return {0, mods.alt ? k.alt : mods.ctrl ? k.ctrl : scan};
    // A scan code outside the table comes back unchanged, whatever the modifiers.
    return {0, scan};
}

// The top row's scan codes run from 0x02 for 1 to 0x0D for =, giving 0x78 to 0x83.
Keystroke altKeystroke(uint8_t scan) {
    if (scan >= 0x02 && scan <= 0x0D) return {0, uint8_t(0x78 + scan - 0x02)};  // 1 … 0, -, =
    return {0, scan};
}

Keystroke controlKeystroke(uint8_t scan, KeyModifiers mods) {
    // Alt is tested first and takes away the character; Tab alone also changes its scan code.
    if (mods.alt) return {0, scan == ScanTab ? uint8_t(0xA5) : scan};
    switch (scan) {
        case ScanEnter: return {uint8_t(mods.ctrl ? 10 : 13), ScanEnter};
        case ScanEsc: return {27, ScanEsc};
        case ScanBackspace: return {uint8_t(mods.ctrl ? 127 : 8), ScanBackspace};
        // Ctrl is tested before Shift, so both together give 0x94. Shift+Tab keeps Tab's scan code
        // and differs from plain Tab only by its character, 0 instead of 9.
        case ScanTab:
            if (mods.ctrl) return {0, 0x94};
            if (mods.shift) return {0, ScanTab};
            return {9, ScanTab};
        default: return {0, scan};
    }
}
