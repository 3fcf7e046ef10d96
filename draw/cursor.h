// SPDX-License-Identifier: GPL-3.0-or-later
// The cross-hair cursor that the designer and the zoom selection move over the graphics
// screen of a run.
#pragma once

#include "draw/runstate.h"

// The cursor reaches this many pixels from its hot spot.
constexpr int CursorReach = 10;

// Colour of the cursor, the bodies placed and the designer's rubber band.
int cursorColor();
// Draws the cross-hair at the screen's centre into run.cursorImage, takes it off the screen
// again and captures the block under it into run.underCursor.
void makeCursorImages(DrawRun& run);
// Moves the hot spot by the mickeys read now: across by a quarter, down by a third of them,
// kept 10 pixels inside every edge. The part of a pixel that a read leaves over is kept for
// the next read, so slow and fast movements both arrive whole. Returns whether any motion
// was read.
bool moveCursor(DrawRun& run, int& x, int& y);
// Forgets the leftover motion and tells the mouse driver that the cross-hair now stands at
// (x, y) and moves by the rule above (at the start of a designer or zoom selection).
void resetCursorMotion(DrawRun& run, int x, int y);
// Forgets the leftover motion; the driver is told that no cross-hair is shown.
void endCursorMotion(DrawRun& run);
// Puts back the block under the cursor at hot spot (px, py), captures the block at (x, y) and
// shows the cursor there.
void moveCursorImage(DrawRun& run, int px, int py, int x, int y);
// Captures the 21 × 21 block around the hot spot into underCursor.
void captureUnderCursor(DrawRun& run, int x, int y);
// Puts underCursor back around the hot spot: the cursor leaves the screen.
void hideCursor(const DrawRun& run, int x, int y);
