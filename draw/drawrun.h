// One drawing run: from the text screen to the graphics screen and back, with the graphics
// set-up, the cross-hair cursor, the zoom selection and the palette cycling.
#pragma once

#include <cstdint>

#include "platform/graphics.h"
#include "tui/textscreen.h"

// The state of one run, read by the draw functions.
struct DrawRun {
    SavedRect savedScreen;     // the whole text screen while the graphics screen is shown
    long double scaleX = 0;    // world units per pixel across the view window
    long double scaleY = 0;    // world units per pixel down the view window
    uint16_t sunCount = 0;     // lastBody - planetCount + 1, modulo 65536
    uint16_t firstMoving = 0;  // sunCount when the suns are locked, else 0
    long double worldWidth = 0;   // WorldPerPixel × maxX
    long double worldHeight = 0;  // WorldPerPixel × maxY
    uint16_t lastButtons = 0;     // button mask of the latest stop test
};

// ---- Graphics globals, set by openGraphics and kept after the run ----

extern uint16_t maxX, maxY;  // largest pixel column and row
extern uint16_t colorCount;  // speed colours: 16, or 244 in the 256-colour modes
extern uint16_t colorOffset;  // first palette index of the speed colours: 0 or 16
extern GraphicsImage cursorImage;  // the 21 × 21 cross-hair
extern GraphicsImage underCursor;  // the block the cursor covers

// Video mode used when the stored one lies outside 1..11: "800x600x256", the default.
constexpr uint8_t FallbackVideoMode = 10;

// ---- The run ----

// "Draw" (with redrawRequested false: the designer first) and "Redraw": the whole run, which
// always ends on the text screen as it was.
void runDrawing();
// Opens the graphics screen in the stored video mode, prepares the cursor, runs the designer
// unless redrawRequested is set, and copies the stored system into workDesign.
void openGraphics();
// Two left clicks choose the zoom window, stored in the system and set `zoomed`; a key
// abandons it.
void selectZoom();
// Random palettes over the finished picture until a key or a left click; drops that key.
void cyclePalette();

// ---- Cursor, shared with the designer ----

// Colour of the cursor, the bodies placed and the designer's rubber band.
int cursorColor();
// Moves the hot spot by the mickeys read now: across by a quarter, down by a third of them,
// kept 10 pixels inside every edge. The part of a pixel that a read leaves over is kept for
// the next read, so slow and fast movements both arrive whole. Returns whether any motion
// was read.
bool moveCursor(int& x, int& y);
// Forgets the leftover motion and tells the mouse driver that the cross-hair now stands at
// (x, y) and moves by the rule above (at the start of a designer or zoom selection).
void resetCursorMotion(int x, int y);
// Forgets the leftover motion; the driver is told that no cross-hair is shown.
void endCursorMotion();
// Puts back the block under the cursor at hot spot (px, py), captures the block at (x, y) and
// shows the cursor there.
void moveCursorImage(int px, int py, int x, int y);
// Captures the 21 × 21 block around the hot spot into underCursor.
void captureUnderCursor(int x, int y);
// Puts underCursor back around the hot spot: the cursor leaves the screen.
void hideCursor(int x, int y);
