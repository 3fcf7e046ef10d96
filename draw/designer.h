// SPDX-License-Identifier: GPL-3.0-or-later
// The system designer: suns and planets placed with the mouse on the graphics screen.
#pragma once

#include "draw/runstate.h"

// Left clicks place suns; a right click turns to planets; a left click places a planet and
// the next one launches it against the dragged rubber band; a right click finishes. Writes
// the bodies and counts of the session's settings.design and sets systemExists; a key ends it
// at once and stays waiting. Expects the graphics screen open with the cursor shown at its centre.
// At most 101 bodies: a click for one more is refused with the bell, and a right click
// then finishes.
void designSystem(DrawRun& run);
