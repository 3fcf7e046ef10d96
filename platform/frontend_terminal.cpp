/*
 * Offers no terminal front-end: the query answers null every time.
 */
#include "platform/frontend_terminal.h"

const Frontend* terminalFrontend() { return nullptr; }
