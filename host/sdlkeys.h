// SPDX-License-Identifier: GPL-3.0-or-later
// The PC keyboard as SDL sees it: the PC scan code of each key by its position (SDL scan codes
// are positions, not characters), the bits of the shift state that the modifier keys hold, the
// lock states. Shared by the front-ends built on SDL.
#pragma once

#include <SDL_keycode.h>

#include <cstdint>

// 0 for a key the PC keyboard does not have.
uint8_t pcScanCode(SDL_Scancode sc);
// The keys that give no character: function keys and the cursor block (and the keypad's digits
// while Num Lock is off).
bool isExtendedKey(SDL_Scancode sc, SDL_Keymod mod);
// The ...Down bits of the extended shift state that a modifier key holds (the two Ctrl keys
// both CtrlDown, the two Alt keys AltDown); 0 for other keys.
uint16_t modifierBits(SDL_Scancode sc);
// The ...On bits of the lock keys' lights.
uint16_t lockStatesOf(SDL_Keymod mod);
