// SPDX-License-Identifier: GPL-3.0-or-later
// The window front-end: one SDL2 window showing the PC's display.
//
// Host keys: Alt+Enter toggles fullscreen; a click into the window captures the mouse (that
// click is not passed on) and Ctrl+F10 releases or captures it again; Ctrl+F5 saves a PNG of the
// screen into the current directory; Ctrl with the left button is the middle button.
#pragma once

#include "pc/frontend.h"

// Null when the program was built without SDL2.
const Frontend* windowFrontend();
// Returns once everything presented is in the window's surface (its scaling runs on a thread of
// its own): for the tests, which read the surface.
void waitForWindowScaling();
