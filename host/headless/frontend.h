// SPDX-License-Identifier: GPL-3.0-or-later
// The headless front-end: no output; input comes from a script; the clock can be fixed;
// pictures and screen texts are written on request; SIGTERM and SIGHUP end the program as its
// "Exit" does, at the next tick. The simplest complete front-end.
#pragma once

#include <string>

#include "pc/frontend.h"

const Frontend* headlessFrontend();

// Reads and checks a script from a file ("-" for standard input) before the program starts.
bool loadHeadlessScriptFile(const std::string& path, std::string& error);
// Takes a script from a text (tests); false with a message for a bad line.
bool loadHeadlessScript(const std::string& text, std::string& error);

// Exit status when the script is used up while the program waits for input.
constexpr int ScriptUsedUpStatus = 3;
