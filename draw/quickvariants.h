// SPDX-License-Identifier: GPL-3.0-or-later
// The two Quick draw functions: every body pulls every other, nothing bounces, a pixel is put
// on every step, and only a key ends them.
#pragma once

#include "draw/runstate.h"

// Each runs steps on workDesign until a key is waiting (not read); lastButtons is untouched.
void drawQuick1(DrawRun& run);
void drawQuick2(DrawRun& run);

// One complete step of each, without the stop test.
void stepQuick1(const DrawRun& run);
void stepQuick2(const DrawRun& run);

// The step of a Quick draw function (5 or 6) with the C library's trigonometry (library true)
// or with none: yardsticks for bench/draw_bench, never drawn with. Null for other values.
using QuickYardstick = void (*)(const DrawRun&);
QuickYardstick quickStepYardstick(uint8_t drawFunction, bool library);
