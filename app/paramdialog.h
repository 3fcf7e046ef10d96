// SPDX-License-Identifier: GPL-3.0-or-later
// The "Draw parameters" dialog and its two choosers, "Draw functions" and "Change resolution".
#pragma once

#include <cstdint>
#include <string>

#include "model/model.h"

// Edits the parameters of design in a private copy; true when "Save parameters" saved the copy
// over design, false when the dialog was cancelled (Esc) and design is unchanged.
bool editDrawParameters(SystemDesign& design);
// Lets the user pick a draw function by letter (A..F) in the "Draw functions" window, writes
// its name at (x, y) and returns the key the dialog moves on with: Down for Enter or a letter,
// else Up or Esc.
uint8_t chooseDrawFunction(uint8_t& value, int x, int y);
// The same for the video mode in the "Change resolution" window; B and H are refused.
uint8_t chooseResolution(uint8_t& value, int x, int y);
// "800x600x256": the resolution followed by the colour depth; "?" outside the table.
std::string videoModeText(uint8_t v);
