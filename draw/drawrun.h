// SPDX-License-Identifier: GPL-3.0-or-later
// One drawing run: from the text screen to the graphics screen and back, with the graphics
// set-up, the zoom selection and the palette cycling.
#pragma once

#include <cstdint>

#include "draw/runstate.h"
#include "model/session.h"

// Video mode used when the stored one lies outside 1..11: "800x600x256", the default.
constexpr uint8_t FallbackVideoMode = 10;

// ---- The run ----

// "Draw" (with redrawRequested false: the designer first) and "Redraw": the whole run, which
// always ends on the text screen as it was.
void runDrawing(Session& session);
// Opens the graphics screen in the stored video mode, sets run's screen size and colour range,
// seeds the random numbers from the clock and makes the cursor images (the cursor not shown).
void openRunScreen(DrawRun& run);
// openRunScreen, then the designer unless redrawRequested is set, then copies the stored system
// into workDesign.
void openGraphics(DrawRun& run);
// What the steps read, from workDesign and the open screen: the view window's scales, sunCount,
// firstMoving and the world's size; lastButtons 0, the step count 0, zoomedRun the session's
// zoomed. Tests and benchmarks set a run up with it too.
void prepareDrawRun(DrawRun& run);
// One step of the draw function with that value; null for a value outside 1..6.
using DrawStep = void (*)(const DrawRun&);
DrawStep drawStepOf(uint8_t drawFunction);
// The run whose picture the graphics screen shows now, or null outside a drawing run.
const DrawRun* shownDrawRun();
// Two left clicks choose the zoom window, stored in the system and set `zoomed`; a key
// abandons it.
void selectZoom(DrawRun& run);
// Random palettes over the finished picture until a key or a left click; drops that key.
void cyclePalette(const DrawRun& run);
