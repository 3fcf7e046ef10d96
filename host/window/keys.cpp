// SPDX-License-Identifier: GPL-3.0-or-later
// Keys: SDL key events become PC keystrokes and the shift state (the key table: host/sdlkeys.h).

#include "formats/cp437.h"
#include "host/keyvariants.h"
#include "host/pckeys.h"
#include "host/sdlkeys.h"
#include "host/window/window.h"
#include "pc/keyboard.h"

namespace window {

// trackModifiers never clears CtrlDown or AltDown in heldModifiers, so they count only together
// with a left or right bit. With both Ctrl keys down, releasing the left one leaves RightCtrlDown,
// and CtrlDown is still published.
void publishShiftState() {
    uint16_t held = win.heldModifiers;
    // Ctrl and Alt stay down while either of their two keys is down.
    if (!(held & (LeftCtrlDown | RightCtrlDown))) held &= ~CtrlDown;
    if (!(held & (LeftAltDown | RightAltDown))) held &= ~AltDown;
    setShiftState(uint16_t(held | win.lockStates));
}

void trackModifiers(const SDL_KeyboardEvent& e, bool down) {
    if (uint16_t bits = modifierBits(e.keysym.scancode)) {
        uint16_t own = bits & ~(CtrlDown | AltDown);
        if (down) win.heldModifiers |= bits;
        else win.heldModifiers &= ~own;
    }
    // Auto-repeat must not flip Insert again while the key is held.
    if (down && !e.repeat && e.keysym.scancode == SDL_SCANCODE_INSERT) win.lockStates ^= InsertOn;
    win.lockStates = uint16_t((win.lockStates & InsertOn) | lockStatesOf(SDL_Keymod(e.keysym.mod)));
    publishShiftState();
}

void keyDown(const SDL_KeyboardEvent& e) {
    SDL_Scancode sc = e.keysym.scancode;
    SDL_Keymod mod = SDL_Keymod(e.keysym.mod);
    uint8_t scan = pcScanCode(sc);
    // Only the left Alt counts as Alt; the right one may be AltGr, whose characters arrive as
    // text.
    KeyModifiers mods{bool(mod & KMOD_SHIFT), bool(mod & KMOD_CTRL), bool(mod & KMOD_LALT)};
    // Kept for textTyped: the characters come in a later SDL event that carries no scan code. Both
    // fields are set before the return below, so a key without a PC scan code can still type, with
    // scan code 0.
    win.textScanCode = scan;
    win.textTaken = false;
    if (scan == 0) return;
    if (isExtendedKey(sc, mod)) {
        pushKeystroke(extendedKeystroke(scan, mods));
        win.textTaken = true;
        return;
    }
    if (scan == ScanEnter || scan == ScanEsc || scan == ScanBackspace || scan == ScanTab) {
        pushKeystroke(controlKeystroke(scan, mods));
        win.textTaken = true;
        return;
    }
    SDL_Keycode sym = e.keysym.sym;
    if (mods.ctrl && !(mod & KMOD_RALT) && sym >= 'a' && sym <= 'z') {  // the layout's letter, the key's scan code
        // Ctrl+C gives 'c' - 'a' + 1 = 3.
        pushKeystroke({uint8_t(sym - 'a' + 1), scan});
        win.textTaken = true;
    } else if (mods.alt && !mods.ctrl) {
        pushKeystroke(altKeystroke(scan));
        win.textTaken = true;
    }
}

void textTyped(const char* utf8) {
    if (win.textTaken) return;
    // nextCodePoint moves p on; a character that converts to 0 is dropped.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8); *p;)
        if (uint8_t c = unicodeToCp437(nextCodePoint(p))) pushKeystroke({c, win.textScanCode});
}

}  // namespace window
