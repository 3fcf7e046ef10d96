// The desktop palette editor: the "Change colors" dialog and its two pickers.
#pragma once

#include <cstdint>

// Dialog item (1..13) that has the indicator when the dialog opens: the one it was last
// closed on. 1 at program start; not stored.
extern uint8_t lastColorItem;

// Edits a copy of the active scheme; on "Save parameters" it becomes the active scheme and
// the stored one for the display in use, and the desktop and both menus are drawn anew
// (the Options menu must be open over the root menu). Esc changes nothing but lastColorItem.
void editColors();
// The "Colors palette" grid of the 128 non-blinking attributes. CR stores the chosen one in
// value, Esc leaves it; the closing key is left in lastKey. A value with its blink bit set
// starts the marker on the same colours.
void pickColor(uint8_t& value);
// The "Characters" grid of all 256 codes; the same contract as pickColor.
void pickChar(uint8_t& value);
