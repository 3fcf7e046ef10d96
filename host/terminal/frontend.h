// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal front-end: the PC's display in the terminal the program runs in.
#pragma once

#include "pc/frontend.h"

const Frontend* terminalFrontend();
