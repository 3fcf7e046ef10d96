// One drawing run: from the text screen to the graphics screen and back, with the graphics
// set-up, the cross-hair cursor, the zoom selection and the palette cycling.
#pragma once

#include <cstdint>

#include "draw/cursor.h"
#include "pc/graphics.h"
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
    uint64_t steps = 0;           // steps drawn so far (counted by the stop tests)
    bool zoomedRun = false;       // `zoomed` as the drawing started: it draws in the view window
};

// ---- Graphics globals, set by openGraphics and kept after the run ----

extern uint16_t colorCount;  // speed colours: 16, or 244 in the 256-colour modes
extern uint16_t colorOffset;  // first palette index of the speed colours: 0 or 16

// Video mode used when the stored one lies outside 1..11: "800x600x256", the default.
constexpr uint8_t FallbackVideoMode = 10;

// ---- The run ----

// "Draw" (with redrawRequested false: the designer first) and "Redraw": the whole run, which
// always ends on the text screen as it was.
void runDrawing();
// Opens the graphics screen in the stored video mode, prepares the cursor, runs the designer
// unless redrawRequested is set, and copies the stored system into workDesign.
void openGraphics();
// Steps 4 to 6 of a run, from workDesign and the open screen: the view scales, the sun count,
// the first moving body and the world size; the step count starts at 0.
void prepareDrawRun(DrawRun& run);
// One step of the draw function with that value; null for a value outside 1..6.
using DrawStep = void (*)(const DrawRun&);
DrawStep drawStepOf(uint8_t drawFunction);
// The run whose picture the graphics screen shows now, or null outside a drawing run.
const DrawRun* shownDrawRun();
// Two left clicks choose the zoom window, stored in the system and set `zoomed`; a key
// abandons it.
void selectZoom();
// Random palettes over the finished picture until a key or a left click; drops that key.
void cyclePalette();
