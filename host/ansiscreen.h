// SPDX-License-Identifier: GPL-3.0-or-later
// The text screen as the escape sequences of an ANSI (xterm-kind) terminal: shared by the
// terminal front-end and the window's child terminal.
#pragma once

#include <cstdint>
#include <string>

enum class ColourDepth { Ansi16, Ansi256, TrueColour };

// Index 0..15 of the VGA text colour nearest to 0xRRGGBB.
int nearestVgaColour(uint32_t rgb);
// The ANSI colour number (0..15, SGR 30 + n, 90 + n − 8) of a VGA colour index, and back.
int ansiOfVga(int vga);
int vgaOfAnsi(int ansi);
// The colour of xterm's 256-colour index (0..15 as the VGA colours); the index among 16..255
// (the colour cube and the greys, which terminals do not let their themes change) nearest to
// 0xRRGGBB: in the cube, or for a grey also among the greys.
uint32_t xterm256Colour(int index);
int nearestXterm256Colour(uint32_t rgb);
// The SGR parameters of a colour in the depth ("38;2;R;G;B", "38;5;N", "31" or "91"; "48…",
// "4…", "10…" for a background), without the CSI or the final m.
std::string sgrColour(uint32_t rgb, bool background, ColourDepth depth);
// The SGR sequence that gives a cell the look of a PC attribute (it resets everything first;
// the blink bit becomes SGR 5). In 16 colours a bright colour on its own dark one has bright
// white text instead, which stays readable.
std::string sgrForAttribute(uint8_t attr, bool mono, ColourDepth depth);
// Appends what brings a terminal that shows the cell memory `shown` to `cells` (both 80 × 25 ×
// (character, attribute)); null shown rewrites every cell. Cell (1, 1) is the terminal's top left.
void appendTextChanges(std::string& out, const uint8_t* shown, const uint8_t* cells, bool mono,
                       ColourDepth depth);
