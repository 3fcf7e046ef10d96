// The browser front-end: the PC's display drawn into the page's canvas (the text screen at
// 720 × 400, the graphics screen at its own resolution, either scaled into a 4:3 box, crisp at
// any size, by host/scaler), the page's keys as PC keystrokes, the pointer as the mouse, the
// speaker through WebAudio. The page (host/web/page/tav.js) gathers the browser's events into a
// queue that the pump takes; the program's waits and frames hand the browser its turn
// (Asyncify), so the program's loops stay as they are.
//
// Host keys: Ctrl+F11 and Ctrl+F12 change the pace and Pause or Ctrl+F9 pauses, as in the window;
// the browser keeps Ctrl+F5 for reloading, so the picture is taken with Ctrl+Alt+P or the page's button.
#pragma once

#include "pc/frontend.h"

const Frontend* webFrontend();

