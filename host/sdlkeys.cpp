// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/sdlkeys.h"

#include "host/pckeys.h"

namespace {

// Translates SDL keys into PC terms through two tables searched from the top. Ordinary keys have a
// scan code in the first table, and modifier and lock keys have state bits in the second; no key
// is in both, so a key event can be put to both lookups. Whether a key counts as extended depends
// on Num Lock as well as on the key, so that is answered separately. Nothing is remembered between
// calls: the caller passes in SDL's modifier state.
struct ScanRow {
    SDL_Scancode host;
    uint8_t pc;
};

// The PC scan code of each key by its position.
const ScanRow ScanCodes[] = {
    {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03}, {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05}, {SDL_SCANCODE_5, 0x06}, {SDL_SCANCODE_6, 0x07}, {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09}, {SDL_SCANCODE_9, 0x0A}, {SDL_SCANCODE_0, 0x0B}, {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D}, {SDL_SCANCODE_BACKSPACE, 0x0E}, {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12}, {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15}, {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18}, {SDL_SCANCODE_P, 0x19}, {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B}, {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_KP_ENTER, 0x1C},
    {SDL_SCANCODE_A, 0x1E}, {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_D, 0x20}, {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23}, {SDL_SCANCODE_J, 0x24}, {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26}, {SDL_SCANCODE_SEMICOLON, 0x27}, {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29}, {SDL_SCANCODE_BACKSLASH, 0x2B}, {SDL_SCANCODE_NONUSHASH, 0x2B},
    {SDL_SCANCODE_Z, 0x2C}, {SDL_SCANCODE_X, 0x2D}, {SDL_SCANCODE_C, 0x2E}, {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30}, {SDL_SCANCODE_N, 0x31}, {SDL_SCANCODE_M, 0x32}, {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34}, {SDL_SCANCODE_SLASH, 0x35}, {SDL_SCANCODE_KP_DIVIDE, 0x35},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_F1, ScanF1}, {SDL_SCANCODE_F2, ScanF2}, {SDL_SCANCODE_F3, ScanF3}, {SDL_SCANCODE_F4, ScanF4},
    {SDL_SCANCODE_F5, ScanF5}, {SDL_SCANCODE_F6, ScanF6}, {SDL_SCANCODE_F7, ScanF7}, {SDL_SCANCODE_F8, ScanF8},
    {SDL_SCANCODE_F9, ScanF9}, {SDL_SCANCODE_F10, ScanF10}, {SDL_SCANCODE_F11, ScanF11}, {SDL_SCANCODE_F12, ScanF12},
    {SDL_SCANCODE_HOME, ScanHome}, {SDL_SCANCODE_UP, ScanUp}, {SDL_SCANCODE_PAGEUP, ScanPgUp},
    {SDL_SCANCODE_LEFT, ScanLeft}, {SDL_SCANCODE_RIGHT, ScanRight}, {SDL_SCANCODE_END, ScanEnd},
    {SDL_SCANCODE_DOWN, ScanDown}, {SDL_SCANCODE_PAGEDOWN, ScanPgDn}, {SDL_SCANCODE_INSERT, ScanIns},
    {SDL_SCANCODE_DELETE, ScanDel},
    {SDL_SCANCODE_KP_7, ScanHome}, {SDL_SCANCODE_KP_8, ScanUp}, {SDL_SCANCODE_KP_9, ScanPgUp},
    {SDL_SCANCODE_KP_MINUS, 0x4A}, {SDL_SCANCODE_KP_4, ScanLeft}, {SDL_SCANCODE_KP_5, 0x4C},
    {SDL_SCANCODE_KP_6, ScanRight}, {SDL_SCANCODE_KP_PLUS, 0x4E}, {SDL_SCANCODE_KP_1, ScanEnd},
    {SDL_SCANCODE_KP_2, ScanDown}, {SDL_SCANCODE_KP_3, ScanPgDn}, {SDL_SCANCODE_KP_0, ScanIns},
    {SDL_SCANCODE_KP_PERIOD, ScanDel}, {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
};

bool isKeypadDigit(SDL_Scancode sc) {
    // SDL numbers the keypad digits 1 to 9 and then 0, so the range ends at KP_0.
    return (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_0) || sc == SDL_SCANCODE_KP_PERIOD;
}

// The two Ctrl keys hold CtrlDown, the two Alt keys AltDown, each beside a bit of its own.
struct ModifierRow {
    SDL_Scancode host;
    uint16_t bits;
};
// As CtrlDown and AltDown are shared, clearing all the bits of one Ctrl key also clears the shared
// bit for the other.
const ModifierRow Modifiers[] = {
    {SDL_SCANCODE_RSHIFT, RightShiftDown}, {SDL_SCANCODE_LSHIFT, LeftShiftDown},
    {SDL_SCANCODE_LCTRL, LeftCtrlDown | CtrlDown}, {SDL_SCANCODE_RCTRL, RightCtrlDown | CtrlDown},
    {SDL_SCANCODE_LALT, LeftAltDown | AltDown}, {SDL_SCANCODE_RALT, RightAltDown | AltDown},
    {SDL_SCANCODE_SCROLLLOCK, ScrollLockDown}, {SDL_SCANCODE_NUMLOCKCLEAR, NumLockDown},
    {SDL_SCANCODE_CAPSLOCK, CapsLockDown}, {SDL_SCANCODE_SYSREQ, SysReqDown},
};

}  // namespace

// Several keys may give the same code, such as Return and keypad Enter with 0x1C, so the result
// can't be turned back into a host key. 0 means no entry, as no row uses it.
uint8_t pcScanCode(SDL_Scancode sc) {
    for (const ScanRow& row : ScanCodes)
        if (row.host == sc) return row.pc;
    return 0;
}

bool isExtendedKey(SDL_Scancode sc, SDL_Keymod mod) {
    // The second range relies on SDL's order, in which Insert to Up takes in Home, End, Delete,
    // the page keys and the arrows.
    if ((sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) || (sc >= SDL_SCANCODE_INSERT && sc <= SDL_SCANCODE_UP))
        return true;
    // With Num Lock off, keypad 8 is Up and so extended; with it on, the key types a digit, though
    // pcScanCode gives 0x48 both times. Keypad 5 has no cursor key to stand for and is never
    // extended. Shift is not looked at.
    return isKeypadDigit(sc) && sc != SDL_SCANCODE_KP_5 && !(mod & KMOD_NUM);
}

// Gives the bits for a key being held down, while lockStatesOf tells whether a lock is switched
// on: Caps Lock has a separate bit for each. Keys that are no modifiers give 0.
uint16_t modifierBits(SDL_Scancode sc) {
    for (const ModifierRow& m : Modifiers)
        if (m.host == sc) return m.bits;
    return 0;
}

uint16_t lockStatesOf(SDL_Keymod mod) {
    // Each choice needs its parentheses, because | binds tighter than ?: and would otherwise be
    // taken into the branch before it.
    return uint16_t((mod & KMOD_SCROLL ? ScrollLockOn : 0) | (mod & KMOD_NUM ? NumLockOn : 0) |
                    (mod & KMOD_CAPS ? CapsLockOn : 0));
}
