// The window front-end: one SDL2 window showing the PC's display.
#pragma once

#include "platform/frontend.h"

// Null when the program was built without SDL2.
const Frontend* windowFrontend();
