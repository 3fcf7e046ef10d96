// SPDX-License-Identifier: GPL-3.0-or-later
// The PC mouse driver: motion counters in mickeys, press counters and the button mask.
//
// How host pointers become mickeys. A real mouse reports the same counts per inch on both
// axes, so a front-end gives equal mickeys across and down for equal motion of the host
// pointer. In a graphics mode the program moves its cross-hair by its own motion rule (so
// many mickeys a pixel across and down, the hot spot kept inside a range); the program tells
// the driver where its cross-hair stands and by which rule it moves, and a front-end that
// knows where the host pointer is on the picture says so with pointerMoved. The driver then
// adds the mickeys that bring the cross-hair under the pointer: the pixel under the pointer,
// kept in the cross-hair's range, minus the pixel the cross-hair stands on, times the rule's
// mickeys a pixel. Whole multiples only, so no fraction of a pixel is left over in the program
// and the driver always knows where the cross-hair is; the fraction of a pixel that the host
// pointer stands beyond a whole one is kept by the front-end's position, not lost.
#pragma once

#include <cstdint>

enum MouseButton { LeftButton = 0, RightButton = 1, MiddleButton = 2 };

// How the program's cross-hair follows the mickeys.
struct CursorRule {
    int mickeysPerPixelX = 4, mickeysPerPixelY = 3;
    int minX = 0, maxX = 0, minY = 0, maxY = 0;  // the hot spot's range, inclusive
    int screenWidth = 0, screenHeight = 0;       // pixels of the graphics screen
};

struct Mouse {
    bool installed = true;
    int32_t motionX = 0, motionY = 0;  // mickeys since the last read, positive right and down
    uint16_t presses[3] = {};          // presses per button since its last query
    uint16_t buttons = 0;              // bit 0 left, bit 1 right, bit 2 middle
    // Buttons pressed since the last button-state read: a read reports them down even when
    // they are already up again, as a real mouse reports every press in at least one report.
    uint16_t unseenPresses = 0;
    // Buttons pressed since the program last took a press of them: a button-state read takes
    // every button's, a press-count query its own button's. A script's front-end hands the
    // next press of a button over only once the one before was taken.
    uint16_t untakenPresses = 0;
    // The program's cross-hair, while it shows one (see above).
    bool cursorShown = false;
    int cursorX = 0, cursorY = 0;  // where the mickeys given so far put it
    CursorRule rule;
    // The host pointer as a front-end last reported it, in fractions of the picture.
    bool pointerKnown = false;
    double pointerX = 0, pointerY = 0;
    // The text cell under the host pointer, from 1, as a front-end last reported it; 0 where
    // none is known or the pointer is off the text screen. Not part of the PC's driver: the
    // text-mode menus of a host with a pointer read it.
    int pointerColumn = 0, pointerRow = 0;
    int pressColumn = 0, pressRow = 0;  // the cell under the pointer at the last left press
    // Wheel steps not yet read, positive towards the user (down a list).
    int wheelSteps = 0;
};

extern Mouse mouse;

// ---- Driver functions the program calls (each call ticks the platform) ----

// Function 0: resets the driver; 0 when no mouse is installed, 0xFFFF otherwise.
uint16_t mouseReset();
// Function 3: the current button mask.
uint16_t mouseButtonState();
// Function 5: presses of the button since its previous query (then reset); state gets the mask.
uint16_t mousePressCount(int button, uint16_t& state);
// Function 11: motion since the previous call, signed 16-bit (saturated), then reset.
void mouseMotion(int16_t& dx, int16_t& dy);

// ---- The program's cross-hair (no tick: these only inform the driver) ----

// The cross-hair now stands at (x, y) and moves by rule. Where a front-end follows a host
// pointer, motion not yet read is dropped (it was meant for what came before) and the
// mickeys that bring the cross-hair under the pointer are added at once.
void mouseCursorPlaced(int x, int y, const CursorRule& rule);
// The program shows no cross-hair any more.
void mouseCursorGone();

// ---- What front-ends call ----

void addMouseMotion(int dx, int dy);
// A press counts when the button goes down.
void setMouseButton(int button, bool down);
// The host pointer moved. (fx, fy) is where it stands on the picture: 0 at its left (top)
// edge, 1 at its right (bottom) edge, beyond those outside the picture. While the program
// shows a cross-hair it is brought under the pointer; otherwise (dx, dy) mickeys are added.
void pointerMoved(double fx, double fy, int dx, int dy);

// The host pointer stands over text cell (column, row), from 1; (0, 0) when it left the text
// screen.
void pointerOverCell(int column, int row);
// The wheel turned by steps, positive towards the user.
void addWheelSteps(int steps);
// The wheel steps since the last call (no tick).
int takeWheelSteps();

// ---- The rule's arithmetic ----

// The pixel under a pointer at fraction f of a screen of `pixels` pixels, kept in lo..hi.
int pixelUnderPointer(double f, int pixels, int lo, int hi);
