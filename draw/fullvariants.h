// SPDX-License-Identifier: GPL-3.0-or-later
// The four full draw functions: only suns attract, bodies that touch a sun bounce off it, the
// world wraps. They differ only in the bounce, the new position and the stop test.
#pragma once

#include "draw/runstate.h"

// Each runs steps on workDesign until its stop test holds, leaving lastButtons and any
// waiting key for the drawing run.
void drawReal(DrawRun& run);
void drawEasy(DrawRun& run);
void drawTrickyReal(DrawRun& run);
void drawTrickyEasy(DrawRun& run);

// One complete step of each (every moving body once), without the stop test.
void stepReal(const DrawRun& run);
void stepEasy(const DrawRun& run);
void stepTrickyReal(const DrawRun& run);
void stepTrickyEasy(const DrawRun& run);

// The step of a full draw function (1 to 4) with the C library's trigonometry (library true) or
// with none: yardsticks for bench/draw_bench, never drawn with. Null for other values.
using FullYardstick = void (*)(const DrawRun&);
FullYardstick fullStepYardstick(uint8_t drawFunction, bool library);
