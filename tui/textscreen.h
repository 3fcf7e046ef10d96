// SPDX-License-Identifier: GPL-3.0-or-later
// The text screen: cells, runs, rectangles, framed windows, scrolling, saved rectangles,
// the colour scheme every window uses, and the texts shown for numbers.
//
// Positions are (column, row), 1-based, on the 80 × 25 screen. Nothing clips: a run that
// passes the right edge goes on at the start of the next row, and callers keep inside the
// screen. Every operation writes the display's cells directly and leaves the cursor alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/colorscheme.h"
#include "numeric/real80.h"

// ---- Colour scheme ----

// The scheme in use, read by every drawing operation of the user interface. Toolkit state
// rather than a parameter: every cell operation of every window would otherwise carry it.
extern ColorScheme activeScheme;

// ---- Screen state ----

struct TextScreen {
    bool isMono = true;
    uint8_t columns = 80;
    uint16_t cellCount = 2000;
    uint8_t* cells = nullptr;  // the display's cell memory: (character, attribute) pairs
};

// The toolkit's view of the text display (initTextScreen); a view of the device, kept with it.
extern TextScreen textScreen;

// Reads the display's mode and column count and selects its cell memory.
void initTextScreen();

// ---- Frames ----

constexpr int FrameStyleCount = 7;
// Per style: top-left, top, top-right, side, bottom-left, bottom, bottom-right (code page 437).
extern const uint8_t FrameStyle[FrameStyleCount][7];

// ---- Saved rectangles ----

// A heap block: width, height, then the cells row by row (w × h × 2 + 2 bytes).
using SavedRect = std::vector<uint8_t>;

// Copies the rectangle x1..x2, y1..y2 (corners included) into block.
void saveRect(SavedRect& block, int x1, int y1, int x2, int y2);
// Copies the block back with its top-left cell at (x, y), then frees it.
void restoreRect(SavedRect& block, int x, int y);

// ---- Cells ----

// Where a text of that length starts when centred between left and right (8-bit arithmetic).
int centredColumn(int left, int right, int length);
void clearScreen(uint8_t attr);
void fillScreen(uint8_t ch, uint8_t attr);
// count 0 does nothing.
void setAttrRun(int x, int y, int count, uint8_t attr);
// count 0 does nothing.
void fillRun(int x, int y, int count, uint8_t ch, uint8_t attr);
void setAttrRect(int x1, int y1, int x2, int y2, uint8_t attr);
void fillRect(int x1, int y1, int x2, int y2, uint8_t ch, uint8_t attr);
// Re-colours the border cells of the rectangle, characters kept.
void setFrameAttr(int x1, int y1, int x2, int y2, uint8_t attr);
// A framed, filled window with a shadow one column right and one row down, and a centred
// title; needs x2 >= x1 + 1 and y2 >= y1 + 1.
void drawWindow(int x1, int y1, int x2, int y2, const std::string& title, int style, uint8_t frameAttr,
                uint8_t fillCh, uint8_t fillAttr, uint8_t shadowAttr);
void writeText(int x, int y, const std::string& text, uint8_t attr);
// Characters only: the cells keep their attributes.
void writeChars(int x, int y, const std::string& text);
void writeCentred(int x1, int x2, int y, const std::string& text, uint8_t attr);
// Row y becomes blanks in attr with the text's characters centred on it.
void centredLine(int y, const std::string& text, uint8_t attr);
// Scrolls the rectangle by n >= 1 rows or columns; vacated cells become ch with attr.
void scrollUp(int x1, int y1, int x2, int y2, int n, uint8_t ch, uint8_t attr);
void scrollDown(int x1, int y1, int x2, int y2, int n, uint8_t ch, uint8_t attr);
void scrollLeft(int x1, int y1, int x2, int y2, int n, uint8_t ch, uint8_t attr);
void scrollRight(int x1, int y1, int x2, int y2, int n, uint8_t ch, uint8_t attr);

// The character and attribute at (x, y).
uint8_t charAt(int x, int y);
uint8_t attrAt(int x, int y);

// ---- Number texts ----

// Decimal, "-" in front when negative, right-aligned with blanks to at least width characters.
std::string intToText(int32_t value, int width);
// intToText, then blanks among the first width characters become "0".
std::string intToTextZero(int32_t value, int width);
// " d.ddE+dddd" (or "-" in front): width - 8 significant digits for widths 10..18, two below 10.
std::string realToText(real80 value, int width);
