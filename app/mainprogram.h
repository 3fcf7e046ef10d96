// SPDX-License-Identifier: GPL-3.0-or-later
// The program's spine: start-up, the root menu loop and the orderly exit.
#pragma once

#include "model/session.h"
#include "tui/menu.h"

// The root menu as the program starts with it.
extern const Menu RootMenu;

// Checks for a mouse, reads the settings into session, paints the desktop. False when there is
// no mouse (the message has been shown and a key pressed).
bool startUp(Session& session);
// Runs the whole program on the chosen front-end with a session of its own; returns the exit status.
// A system handed in (a link that carries one) becomes the working design once the settings are
// read; its note is shown and "Redraw" is highlighted. Nothing is written until the user saves.
int runProgram(const SystemDesign* arriving = nullptr);
