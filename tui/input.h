// Keyboard and mouse input as one stream of key codes, the text cursor, and key pauses.
#pragma once

#include <cstdint>

// Key codes that readKey returns: characters (letters in upper case), or for an extended key
// its scan code + 128.
enum KeyCode : uint8_t {
    KeyCtrlA = 1, KeyCtrlD = 4, KeyCtrlF = 6, KeyCtrlG = 7, KeyBackspace = 8, KeyTab = 9,
    KeyEnter = 13, KeyCtrlS = 19, KeyCtrlY = 25, KeyEsc = 27,
    KeyF1 = 187, KeyF2 = 188, KeyHome = 199, KeyUp = 200, KeyPgUp = 201, KeyLeft = 203,
    KeyRight = 205, KeyEnd = 207, KeyDown = 208, KeyPgDn = 209, KeyDel = 211,
};

// Mickeys of vertical motion that make one Up or Down.
constexpr int MickeysPerLine = 20;

// Waits for a keystroke or a mouse event and returns its key code: vertical motion gives Up
// and Down, a left click Enter. Keeps the status-line clock running while it waits.
uint8_t readKey();
// Drops the vertical motion gathered towards the next Up or Down, as at start.
void forgetGatheredMotion();
// The key code of a keystroke.
uint8_t keyCodeOf(uint8_t character, uint8_t scanCode);
// Shows (in the display's shape) or hides the hardware text cursor.
void setCursorVisible(bool on);
// Bit 0: empty the keyboard buffer first; waits for a keystroke or a change of the shift
// state; bit 1: empty the buffer afterwards.
void waitKeyOrShift(uint8_t flags);
