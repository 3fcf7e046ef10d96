// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/sheet.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "batch/poster.h"
#include "batch/render.h"
#include "formats/pcfont.h"
#include "pc/os.h"

namespace {

const uint8_t SheetColour[3] = {32, 32, 32};     // between the tiles
const uint8_t CaptionColour[3] = {200, 200, 200};  // the captions' letters

// Never more columns than tiles, and never less than 1, since sheetSize and tilePosition divide by
// the result even for an empty request. With columns at 0, three tiles give 3 and ten give 4.
int columnsOf(const SheetRequest& r) {
    int n = int(r.tiles.size());
    int c = r.columns > 0 ? r.columns : 4;
    return std::max(1, std::min(c, n));
}

// Two lines of 16 plus 4 make 36 pixels; drawSheet starts the text 2 below the drawing, which
// leaves 2 beneath it.
int captionHeight() { return CaptionLines * CaptionGlyphHeight + 4; }

// One line of code page 437 characters at (x, y) in the font of the text screen.
void drawText(SheetPicture& sheet, int x, int y, const std::string& text) {
    const PcFont& font = pcFont();
    for (size_t i = 0; i < text.size(); ++i) {
        // The cast matters where char is signed: characters from 128 up would otherwise index
        // before the table.
        const uint8_t* glyph = font.glyphs[uint8_t(text[i])];
        for (int row = 0; row < CaptionGlyphHeight; ++row)
            for (int dot = 0; dot < GlyphWidth; ++dot) {
                // The highest bit of a glyph row is its leftmost dot.
                if (!(glyph[row] & (0x80 >> dot))) continue;
                int px = x + int(i) * GlyphWidth + dot, py = y + row;
                // Dots outside the sheet are dropped, so a caption wider than a very narrow tile
                // cannot write past the pixels.
                if (px < 0 || py < 0 || px >= sheet.width || py >= sheet.height) continue;
                uint8_t* p = &sheet.rgba[(size_t(py) * sheet.width + px) * 4];
                p[0] = CaptionColour[0], p[1] = CaptionColour[1], p[2] = CaptionColour[2], p[3] = 255;
            }
    }
}

}  // namespace

// The row count is rounded up. Ten tiles of the default size take 4 columns and 3 rows: 8 + 4 *
// 328 = 1320 wide and 8 + 3 * (240 + 36 + 8) = 860 high.
void sheetSize(const SheetRequest& r, int& width, int& height) {
    int columns = columnsOf(r), rows = (int(r.tiles.size()) + columns - 1) / columns;
    width = SheetGap + columns * (r.tileWidth + SheetGap);
    height = SheetGap + rows * (r.tileHeight + captionHeight() + SheetGap);
}

// Tiles fill the sheet row by row. In that same layout tile 5 is in column 1 of row 1, at x = 8 +
// 328 = 336 and y = 8 + 284 = 292.
void tilePosition(const SheetRequest& r, int k, int& x, int& y) {
    int columns = columnsOf(r);
    x = SheetGap + (k % columns) * (r.tileWidth + SheetGap);
    y = SheetGap + (k / columns) * (r.tileHeight + captionHeight() + SheetGap);
}

std::vector<std::string> captionLines(int code, const std::string& note, int tileWidth) {
    // At least one character a line, so that each pass of the loop moves forward. A 320 pixel tile
    // holds 40.
    size_t across = size_t(std::max(1, tileWidth / GlyphWidth));
    std::string text = std::to_string(code) + "  " + note;
    std::vector<std::string> lines;
    size_t at = 0;
    // Text left over after the last caption line is dropped without a mark.
    while (at < text.size() && int(lines.size()) < CaptionLines) {
        size_t end = std::min(text.size(), at + across);
        // Break at the last space that fits, unless the word is longer than the line.
        if (end < text.size()) {
            // The search includes the position just past the line, so a word that ends exactly at
            // the edge stays whole. Requiring space > at keeps the line from being empty.
            size_t space = text.rfind(' ', end);
            if (space != std::string::npos && space > at) end = space;
        }
        std::string line = text.substr(at, end - at);
        // A break at the second of two spaces, as between code and note, leaves one at the line's
        // end.
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(line);
        at = end;
        while (at < text.size() && text[at] == ' ') ++at;
    }
    return lines;
}

bool drawSheet(const SheetRequest& r, SheetPicture& sheet, std::string& error) {
    sheetSize(r, sheet.width, sheet.height);
    // Filling with 255 makes the sheet opaque; the loop after it replaces the three colour bytes
    // and leaves alpha alone.
    sheet.rgba.assign(size_t(sheet.width) * sheet.height * 4, 255);
    for (size_t i = 0; i < sheet.rgba.size(); i += 4) std::copy(SheetColour, SheetColour + 3, &sheet.rgba[i]);
    PosterStyle style;
    style.width = r.tileWidth;
    style.height = r.tileHeight;
    style.threads = 1;  // the tiles are drawn side by side already
    // Each tile in a process of its own: the drawing runs on the one graphics screen a
    // process has, and a copy of the process gives every tile its own.
    std::vector<std::string> tiles;
    auto drawTile = [&](int k, std::string& out) {
        const SystemDesign& d = r.tiles[size_t(k)].design;
        const ViewWindow& v = d.params.view;
        std::vector<uint8_t> rgba;
        // Zoomed only when the view window has a positive width and height; otherwise the system
        // is drawn unzoomed.
        drawPoster(d, v.x1 < v.x2 && v.y1 < v.y2, r.steps, style, rgba);
        out.assign(reinterpret_cast<const char*>(rgba.data()), rgba.size());
    };
    if (!os::runInProcesses(int(r.tiles.size()), r.processes, drawTile, tiles)) {
        error = std::string("cannot draw the tiles in processes of their own: ") + std::strerror(errno);
        return false;
    }
    size_t tileBytes = size_t(r.tileWidth) * r.tileHeight * 4;
    for (size_t k = 0; k < r.tiles.size(); ++k) {
        // The row copies below read exactly this many bytes, 307200 for a 320 × 240 tile, so a
        // tile of another size ends the sheet with an error.
        if (tiles[k].size() != tileBytes) {
            error = "tile " + std::to_string(k) + " came back with " + std::to_string(tiles[k].size()) + " bytes";
            return false;
        }
        int x, y;
        tilePosition(r, int(k), x, y);
        // Copied row by row, because a row of the sheet is longer than a row of the tile.
        for (int row = 0; row < r.tileHeight; ++row)
            std::memcpy(&sheet.rgba[(size_t(y + row) * sheet.width + x) * 4], tiles[k].data() + size_t(row) * r.tileWidth * 4,
                        size_t(r.tileWidth) * 4);
        std::vector<std::string> lines = captionLines(r.tiles[k].code, r.tiles[k].design.params.note.text(), r.tileWidth);
        for (size_t l = 0; l < lines.size(); ++l)
            drawText(sheet, x, y + r.tileHeight + 2 + int(l) * CaptionGlyphHeight, lines[l]);
    }
    return true;
}
