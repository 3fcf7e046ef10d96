// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop palette editor: the "Change colors" dialog and its two pickers.
#pragma once

#include <cstdint>

#include "model/session.h"
#include "tui/menu.h"

// Edits a copy of the active scheme; on "Save parameters" it becomes the active scheme and
// the one stored in session.settings for the display in use, and the desktop and both menus
// are drawn anew (optionsMenu must be open over rootMenu). The dialog opens with the
// indicator on session.lastColorItem, the item it was last closed on (1 at program start; not
// stored). Esc changes nothing but lastColorItem.
void editColors(Session& session, Menu& rootMenu, Menu& optionsMenu);
// The "Colors palette" grid of the 128 non-blinking attributes. CR stores the chosen one in
// value, Esc leaves it; returns that closing key. A value with its blink bit set starts the
// marker on the same colours.
uint8_t pickColor(uint8_t& value);
// The "Characters" grid of all 256 codes; the same contract as pickColor.
uint8_t pickChar(uint8_t& value);
