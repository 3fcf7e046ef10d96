// SPDX-License-Identifier: GPL-3.0-or-later
// Keyboard and mouse input as one stream of key codes, the text cursor, and key pauses.
#pragma once

#include <cstdint>

// Key codes that readKey returns: characters (letters in upper case), or for an extended key
// its scan code + 128.
enum KeyCode : uint8_t {
    // No keystroke has code 0: readKeyOrClick gives it for a left click (see lastClick).
    KeyClick = 0,
    KeyCtrlA = 1, KeyCtrlD = 4, KeyCtrlF = 6, KeyCtrlG = 7, KeyBackspace = 8, KeyTab = 9,
    KeyEnter = 13, KeyCtrlS = 19, KeyCtrlY = 25, KeyEsc = 27,
    KeyF1 = 187, KeyF2 = 188, KeyHome = 199, KeyUp = 200, KeyPgUp = 201, KeyLeft = 203,
    KeyRight = 205, KeyEnd = 207, KeyDown = 208, KeyPgDn = 209, KeyDel = 211,
};

// Mickeys of vertical motion that make one Up or Down.
constexpr int MickeysPerLine = 20;

// How the mouse drives the menus and lists.
enum class MenuMouse {
    Motion,    // vertical motion is Up and Down, a left click Enter: the PC's own rule
    Pointing,  // the item under the host pointer is highlighted, a click chooses it, the wheel moves
};
void setMenuMouse(MenuMouse rule);
MenuMouse menuMouse();

// What readInput found.
struct InputEvent {
    enum Kind {
        Key,          // key holds a key code
        PointerOver,  // the pointer came to stand over another text cell
        Click,        // a left click on the cell
        DoubleClick,  // a second left click on the same cell soon after the first
    } kind = Key;
    uint8_t key = 0;
    int column = 0, row = 0;  // the text cell under the pointer, from 1; 0 off the text screen
};

// Waits for a keystroke or a mouse event. Under the motion rule it returns keys only, as
// readKey. Under the pointing rule the mickeys move nothing: it reports where the pointer
// goes and the left clicks, one event per click however many came in one poll, and the
// wheel's steps as Up and Down. Keeps the status-line clock running while it waits.
InputEvent readInput();
// Waits for a keystroke or a mouse event and returns its key code: under the motion rule
// vertical motion gives Up and Down; under both rules a left click is Enter, and under the
// pointing rule the wheel gives Up and Down. Keeps the status-line clock running while it waits.
uint8_t readKey();
// As readKey, but under the pointing rule a left click, single or double, gives KeyClick; where
// it was is lastClick's. Under the motion rule a click is Enter, as for readKey.
uint8_t readKeyOrClick();
// The last click readInput handed on (a Click or DoubleClick event; a Key event before any).
InputEvent lastClick();
// For a list of count items, item k on row firstRow + k - 1 across columns left..right: the
// item under the pointer event's cell, or 0 for none.
int itemUnderPointer(const InputEvent& e, int left, int right, int firstRow, int count);
// Drops the vertical motion gathered towards the next Up or Down, as at start.
void forgetGatheredMotion();
// The key code of a keystroke.
uint8_t keyCodeOf(uint8_t character, uint8_t scanCode);
// Shows (in the display's shape) or hides the hardware text cursor.
void setCursorVisible(bool on);
// Bit 0: empty the keyboard buffer first; waits for a keystroke or a change of the shift
// state, and under the pointing rule for a left click too, which it takes (not the second of a
// double click); bit 1: empty the buffer afterwards. True when a click ended the wait. Bit 0
// drops the clicks made before, too.
bool waitKeyOrShift(uint8_t flags);
