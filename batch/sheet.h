// SPDX-License-Identifier: GPL-3.0-or-later
// Contact sheets: the systems of an archive side by side, each drawn for the same steps in fine
// detail (batch/poster.h) with its code and note beneath it in the program's own font. Each
// tile is drawn in a process of its own, as many at once as asked: the sheet is the same
// whatever their number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/model.h"

struct SheetTile {
    SystemDesign design;
    int code = 0;  // the record's code, shown in the caption
};

struct SheetRequest {
    std::vector<SheetTile> tiles;
    uint64_t steps = 0;
    int columns = 0;                          // 0: up to 4, fewer for fewer tiles
    int tileWidth = 320, tileHeight = 240;    // each drawing
    int processes = 1;                        // tiles drawn at once
};

// The sheet's layout: the gaps, and each caption's lines of 8 × 16 characters.
constexpr int SheetGap = 8, CaptionLines = 2, GlyphWidth = 8, CaptionGlyphHeight = 16;

struct SheetPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// Where tile k lies on the sheet (its drawing's top left corner), and the sheet's size.
void sheetSize(const SheetRequest& request, int& width, int& height);
void tilePosition(const SheetRequest& request, int k, int& x, int& y);
// The caption's lines: the code and the note, wrapped at spaces to the tile's width.
std::vector<std::string> captionLines(int code, const std::string& note, int tileWidth);

// Draws the sheet; false with the reason when the processes could not run.
bool drawSheet(const SheetRequest& request, SheetPicture& sheet, std::string& error);
