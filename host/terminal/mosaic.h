// SPDX-License-Identifier: GPL-3.0-or-later
// The graphics screen as a mosaic of terminal cells: each cell gets the symbol and the two
// colours that resemble the pixels it covers best, weighted by how much of the cell each pixel
// covers (libchafa chooses them). Sparse dots stay dim, lines stay lines, colours stay the
// picture's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/ansiscreen.h"

// Which symbols a cell may use.
enum class MosaicSymbols {
    Blocks,  // space, full, half and eighth blocks, quadrants: what every terminal font has
    Fine,    // those and the sextants and braille patterns of newer fonts and terminals
};

struct MosaicCell {
    uint32_t symbol = ' ';                    // a Unicode code point
    uint32_t foreground = 0, background = 0;  // 0xRRGGBB, or the ANSI colour 0..15 (in 16), or 16..255 (in 256)
    bool operator==(const MosaicCell&) const = default;
};

struct Mosaic {
    int columns = 0, rows = 0;
    std::vector<MosaicCell> cells;  // row by row
};

// The pixels of a cell's side as its symbol is matched: a picture of columns × rows cells of
// this many pixels each is taken as it is, each cell from its own pixels only.
constexpr int MosaicCellPixels = 8;

// The mosaic of an RGBA picture (width × height × 4 bytes) in columns × rows cells, its colours
// chosen among those of the depth (in 16 colours: the ANSI colours as xterm shows them; in 256:
// the cube nearest to the cell's true colours).
void buildMosaic(const uint8_t* rgba, int width, int height, int columns, int rows, MosaicSymbols symbols,
                 ColourDepth depth, Mosaic& out);
// Appends what brings a terminal that shows `shown` to `now`, the mosaic's top left cell at the
// terminal's (left, top), both 0-based; null shown (or one of another size) rewrites every cell.
void appendMosaicChanges(std::string& out, const Mosaic* shown, const Mosaic& now, int left, int top,
                         ColourDepth depth);
