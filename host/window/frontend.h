// The window front-end: one SDL2 window showing the PC's display.
//
// Host keys: Alt+Enter toggles fullscreen; a click into the window captures the mouse (that
// click is not passed on) and Ctrl+F10 releases or captures it again; Ctrl+F5 saves a PNG of the
// screen into the current directory; Ctrl with the left button is the middle button.
#pragma once

#include "pc/frontend.h"

// Null when the program was built without SDL2.
const Frontend* windowFrontend();

struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// Where a picture of pictureWidth × pictureHeight goes in an output of outputWidth ×
// outputHeight: the largest centred 4:3 rectangle, or an integer multiple of the picture in each
// direction when one keeps the 4:3 shape (within 2 %) and is nearly as large.
ScreenRect letterboxRect(int outputWidth, int outputHeight, int pictureWidth, int pictureHeight);
