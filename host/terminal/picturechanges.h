// SPDX-License-Identifier: GPL-3.0-or-later
// What changed on the graphics screen from one frame to the next, in the cells of the picture
// the terminal shows: the screen is compared row by row (most rows of a drawing's frame are as
// they were), and only the changed rows are looked at pixel by pixel.
#pragma once

#include <cstdint>
#include <vector>

// A picture of `columns` × `rows` cells laid over a screen of sourceWidth × sourceHeight
// pixels, and which of its cells a new frame of the screen changed.
struct CellChanges {
    int sourceWidth = 0, sourceHeight = 0;
    int columns = 0, rows = 0;
    std::vector<uint8_t> screen;   // the frame last taken, palette indexes
    uint8_t palette[256][3] = {};
    std::vector<uint8_t> changed;  // columns × rows: 1 where the last frame taken changed the cell
};

// Takes a frame of the screen and marks the cells over the pixels that differ from the frame
// taken before; everything where the size or the palette is new. True when everything changed.
// Cells are laid evenly over the screen: cell (c, r) covers the screen's pixels from c ×
// sourceWidth / columns to (c + 1) × sourceWidth / columns, and the like down.
bool takeScreen(CellChanges& changes, const uint8_t* screen, int sourceWidth, int sourceHeight,
                const uint8_t (*palette)[3], int columns, int rows);

// The screen scaled to the pixels of the picture for sixel and kitty: each picture pixel is the
// brightest of the screen's pixels it covers, so that single dots and thin lines stay whole, and
// in the screen's own colours. Kept from frame to frame, made again only where the screen changed.
struct ScaledPicture {
    int width = 0, height = 0;          // pixels of the picture
    int cellWidth = 1, cellHeight = 1;  // pixels of the cells it is laid on
    std::vector<uint8_t> pixels;        // width × height palette indexes
    CellChanges changes;                // the screen last taken, and the changed cells of the picture
    // The scaling: picture pixel i covers the screen's from[i] up to to[i]; screen pixel s is
    // covered by the picture's first[s] up to last[s], on each axis.
    std::vector<int> fromX, toX, fromY, toY, firstX, lastX, firstY, lastY;
    uint32_t rank[256] = {};  // the brighter colour ranks higher
};

// Takes a frame of the screen; true when every cell changed (the first frame, a new size or
// palette). A cell counts as changed when one of its picture pixels did.
bool takeScaledScreen(ScaledPicture& picture, const uint8_t* screen, int sourceWidth, int sourceHeight,
                      const uint8_t (*palette)[3], int width, int height, int cellWidth, int cellHeight);
