/*
 * Answers null, the sign of a build without SDL2.
 */
#include "platform/frontend_window.h"

const Frontend* windowFrontend() { return nullptr; }
