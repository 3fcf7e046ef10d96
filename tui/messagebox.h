// SPDX-License-Identifier: GPL-3.0-or-later
// Short notices: a two-line box with a beep that stays until a key is pressed.
#pragma once

#include <string>

// Draws the box at (x, y) (each line cut to 80 characters, the box 3 wider than the longer),
// sounds frequencyHz for 200 ms, waits for a key or a shift change (or a click under the
// pointing rule, which it takes), and unless a click ended the wait, when consumeKey reads and
// drops one key; then restores the screen.
void messageBox(int x, int y, const std::string& line1, const std::string& line2, int frequencyHz, bool consumeKey);
