// SPDX-License-Identifier: GPL-3.0-or-later
// The state of one program run: the settings record, the working design, the flags of the
// root loop and the draw state the draw functions share. runProgram owns the one there is;
// the subsystems are handed it, or the part of it they work on.
#pragma once

#include <cstdint>

#include "model/model.h"
#include "numeric/real80.h"

// lastAngle with its cosine and sine, so that a position update reuses what the attraction
// computed.
struct AngleTrig {
    real80 angle = 0, cos = 1, sin = 0;
};

// The draw state every draw function reads and writes: 0 at program start, never reset, so a
// run starts from what the one before it left.
struct DrawState {
    real80 lastAccel = 0;   // velocity increment, after the cap, of the latest attraction
    real80 lastAngle = 0;   // direction of that attraction, radians
    real80 lastDistSq = 0;  // squared centre distance of the latest sun pair (full variants)
    AngleTrig lastAngleTrig;
};

struct Session {
    Settings settings;        // the persistent record, read at start and written at exit
    SystemDesign workDesign;  // the working copy integrated by a drawing run
    bool systemExists = false;     // a system is available for Redraw
    bool redrawRequested = false;  // the next drawing run repeats the stored system
    bool zoomed = false;           // the stored view window is used by the draw functions
    uint8_t rootChoice = 0;        // item returned by the root menu, 0 for Esc
    uint8_t lastColorItem = 1;     // item of "Change colors" that has the indicator when it opens
    DrawState drawState;
};
