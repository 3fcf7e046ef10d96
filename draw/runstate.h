// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing-run record: what one run from the root menu's "Draw" or "Redraw" to the graphics
// screen and back reads and writes, handed to the designer, the cursor, the draw functions, the
// zoom selection and the palette cycling.
#pragma once

#include <cstdint>

#include "model/model.h"
#include "model/session.h"
#include "pc/graphics.h"
#include "tui/textscreen.h"

// Watches a run's bodies without changing what it draws: every move of a body and every
// pixel the plot rule sets, in world units (a picture at another size draws them; the
// program's own runs have none).
class TrailObserver {
public:
    virtual ~TrailObserver() = default;
    // A body went from (oldX, oldY) to (newX, newY) (after the wrap) at the velocity (vx, vy).
    virtual void moved(const real80& oldX, const real80& oldY, const real80& newX,
                       const real80& newY, const real80& vx, const real80& vy) = 0;
    // The plot rule set a pixel in the palette colour for the body at (x, y).
    virtual void plotted(const real80& x, const real80& y, int32_t color) = 0;
};

struct DrawRun {
    explicit DrawRun(Session& s) : session(s), workDesign(s.workDesign), state(s.drawState) {}

    Session& session;          // the stored system (settings.design) and the flags of the root loop
    SystemDesign& workDesign;  // the working copy the steps integrate: session.workDesign
    DrawState& state;          // the draw state every run shares: session.drawState

    // ---- The graphics screen, set when it opens ----
    uint16_t maxX = 0, maxY = 0;   // largest pixel column and row
    uint16_t colorCount = 16;      // speed colours: 16, or 244 in the 256-colour modes
    uint16_t colorOffset = 0;      // first palette index of the speed colours: 0 or 16
    GraphicsImage cursorImage;     // the 21 × 21 cross-hair
    GraphicsImage underCursor;     // the block the cursor covers
    int leftoverX = 0, leftoverY = 0;  // mickeys read but not yet turned into whole pixels

    // ---- The steps, set before the draw function starts ----
    SavedRect savedScreen;     // the whole text screen while the graphics screen is shown
    real80 scaleX = 0;    // world units per pixel across the view window
    real80 scaleY = 0;    // world units per pixel down the view window
    uint16_t sunCount = 0;     // lastBody - planetCount + 1, modulo 65536
    uint16_t firstMoving = 0;  // sunCount when the suns are locked, else 0
    real80 worldWidth = 0;   // WorldPerPixel × maxX
    real80 worldHeight = 0;  // WorldPerPixel × maxY
    uint16_t lastButtons = 0;     // button mask of the latest stop test
    uint64_t steps = 0;           // steps drawn so far (counted by the stop tests)
    bool zoomedRun = false;       // `zoomed` as the drawing started: it draws in the view window
    TrailObserver* trail = nullptr;  // told of every move and every pixel when set
};
