// SPDX-License-Identifier: GPL-3.0-or-later
#include "tui/textscreen.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "pc/textdisplay.h"

// Draws text, colours, frames and scrolled areas straight into the display's cell memory, and
// formats numbers as text. Positions become one linear index through cellIndex, and the small put
// and copy helpers ignore indexes outside the memory, so the drawing code above them makes few
// checks of its own. That arithmetic uses the column count and cell pointer that initTextScreen
// copies from the display, so it has to run again when those change.
ColorScheme activeScheme = DefaultColorScheme;
TextScreen textScreen = {true, 80, 2000, textDisplay.cells};

const uint8_t FrameStyle[FrameStyleCount][7] = {
    {0xDB, 0xDF, 0xDB, 0xDB, 0xDB, 0xDC, 0xDB},  // solid block
    {0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xC4, 0xD9},  // single
    {0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xCD, 0xBC},  // double
    {0xD6, 0xC4, 0xB7, 0xBA, 0xD3, 0xC4, 0xBD},  // double sides, single top and bottom
    {0xD5, 0xCD, 0xB8, 0xB3, 0xD4, 0xCD, 0xBE},  // single sides, double top and bottom
    {0xD6, 0xC4, 0xB7, 0xBA, 0xC8, 0xCD, 0xBC},
    {0xD5, 0xCD, 0xB8, 0xB3, 0xC0, 0xC4, 0xD9},
};

namespace {

// Cell number of (x, y); positions past the right edge run on into the next row. Cells beyond
// the display's memory are ignored rather than written: a guard, not a clip.
inline int cellIndex(int x, int y) { return (y - 1) * textScreen.columns + (x - 1); }
// The bound is the size of the memory, not cellCount: with fewer columns than TextColumns, cells
// below the last visible row are still written.
constexpr int CellMemoryCells = TextColumns * TextRows;

inline void putCell(int index, uint8_t ch, uint8_t attr) {
    if (index < 0 || index >= CellMemoryCells) return;
    textScreen.cells[index * 2] = ch;
    textScreen.cells[index * 2 + 1] = attr;
}
inline void putChar(int index, uint8_t ch) {
    if (index >= 0 && index < CellMemoryCells) textScreen.cells[index * 2] = ch;
}
inline void putAttr(int index, uint8_t attr) {
    if (index >= 0 && index < CellMemoryCells) textScreen.cells[index * 2 + 1] = attr;
}

void copyCell(int from, int to) {
    if (from < 0 || from >= CellMemoryCells || to < 0 || to >= CellMemoryCells) return;
    textScreen.cells[to * 2] = textScreen.cells[from * 2];
    textScreen.cells[to * 2 + 1] = textScreen.cells[from * 2 + 1];
}

}  // namespace

void initTextScreen() {
    textScreen.isMono = textDisplay.videoMode == MonoTextMode;
    textScreen.columns = textDisplay.columns;
    textScreen.cellCount = uint16_t(textScreen.columns * TextRows);
    textScreen.cells = textDisplay.cells;
}

// Cell (c, r), counted from 0, lies at byte 2 + (r * w + c) * 2: in a 10 by 3 block of 62 bytes, c
// = 2 and r = 1 give byte 26. Width and height are kept in one byte each, so neither may exceed
// 255.
void saveRect(SavedRect& block, int x1, int y1, int x2, int y2) {
    int w = x2 - x1 + 1, h = y2 - y1 + 1;
    block.assign(size_t(w * h * 2 + 2), 0);
    block[0] = uint8_t(w);
    block[1] = uint8_t(h);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            int index = cellIndex(x1 + c, y1 + r);
            // Cells outside the memory keep the zeros from assign, and a restore to the same place
            // skips them again in putCell.
            if (index < 0 || index >= CellMemoryCells) continue;
            std::memcpy(&block[2 + (r * w + c) * 2], &textScreen.cells[index * 2], 2);
        }
}

void restoreRect(SavedRect& block, int x, int y) {
    if (block.size() < 2) return;
    int w = block[0], h = block[1];
    // A block shorter than its own width and height call for is left alone, so the loops can't
    // read past its end.
    if (block.size() < size_t(w * h * 2 + 2)) return;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) putCell(cellIndex(x + c, y + r), block[2 + (r * w + c) * 2], block[3 + (r * w + c) * 2]);
    // The swap releases the heap memory, which clear() need not do. The block is then empty, so a
    // second restore returns at the first check.
    SavedRect().swap(block);
}

// With left 1, right 80 and length 10, the 70 free columns are halved to 35 and the text starts at
// 36. The free space wraps at 8 bits before the halving, so a text longer than the span lands far
// to the right: length 82 gives 254 / 2 + 1 = 128.
int centredColumn(int left, int right, int length) { return uint8_t(left + uint8_t(right - left + 1 - length) / 2); }

void clearScreen(uint8_t attr) { fillScreen(' ', attr); }

void fillScreen(uint8_t ch, uint8_t attr) {
    for (int i = 0; i < textScreen.cellCount && i < CellMemoryCells; ++i) putCell(i, ch, attr);
}

void setAttrRun(int x, int y, int count, uint8_t attr) {
    int start = cellIndex(x, y);
    for (int i = 0; i < count; ++i) putAttr(start + i, attr);
}

void fillRun(int x, int y, int count, uint8_t ch, uint8_t attr) {
    int start = cellIndex(x, y);
    for (int i = 0; i < count; ++i) putCell(start + i, ch, attr);
}

void setAttrRect(int x1, int y1, int x2, int y2, uint8_t attr) {
    for (int y = y1; y <= y2; ++y) setAttrRun(x1, y, x2 - x1 + 1, attr);
}

void fillRect(int x1, int y1, int x2, int y2, uint8_t ch, uint8_t attr) {
    for (int y = y1; y <= y2; ++y) fillRun(x1, y, x2 - x1 + 1, ch, attr);
}

void setFrameAttr(int x1, int y1, int x2, int y2, uint8_t attr) {
    setAttrRun(x1, y1, x2 - x1 + 1, attr);
    // The run above has already coloured a one-row rectangle; going on with y2 above y1 would
    // colour a row outside it.
    if (y2 < y1 + 1) return;
    for (int y = y1 + 1; y <= y2 - 1; ++y) {
        putAttr(cellIndex(x1, y), attr);
        putAttr(cellIndex(x2, y), attr);
    }
    setAttrRun(x1, y2, x2 - x1 + 1, attr);
}

void drawWindow(int x1, int y1, int x2, int y2, const std::string& title, int style, uint8_t frameAttr,
                uint8_t fillCh, uint8_t fillAttr, uint8_t shadowAttr) {
    // An unknown style falls back to the solid block instead of indexing outside the table.
    const uint8_t* f = FrameStyle[style >= 0 && style < FrameStyleCount ? style : 0];
    putCell(cellIndex(x1, y1), f[0], frameAttr);
    fillRun(x1 + 1, y1, x2 - x1 - 1, f[1], frameAttr);
    putCell(cellIndex(x2, y1), f[2], frameAttr);
    for (int y = y1 + 1; y <= y2 - 1; ++y) {
        putCell(cellIndex(x1, y), f[3], frameAttr);
        fillRun(x1 + 1, y, x2 - x1 - 1, fillCh, fillAttr);
        putCell(cellIndex(x2, y), f[3], frameAttr);
        // The shadow changes attributes only, so the characters under it remain. It lies outside
        // x1..x2, y1..y2, so whoever saves the screen beneath must include one more column and
        // row.
        putAttr(cellIndex(x2 + 1, y), shadowAttr);
    }
    putCell(cellIndex(x1, y2), f[4], frameAttr);
    fillRun(x1 + 1, y2, x2 - x1 - 1, f[5], frameAttr);
    putCell(cellIndex(x2, y2), f[6], frameAttr);
    putAttr(cellIndex(x2 + 1, y2), shadowAttr);
    // Starting one column in and running as long as the window is wide, this covers the shadow's
    // corner too: for x1 = 10 and x2 = 20 it colours columns 11 to 21.
    setAttrRun(x1 + 1, y2 + 1, x2 - x1 + 1, shadowAttr);
    // Written last, over the top frame line; the 2 added to the length accounts for the blanks on
    // either side.
    if (!title.empty()) writeText(centredColumn(x1, x2, int(title.size()) + 2), y1, " " + title + " ", frameAttr);
}

void writeText(int x, int y, const std::string& text, uint8_t attr) {
    int start = cellIndex(x, y);
    for (size_t i = 0; i < text.size(); ++i) putCell(start + int(i), uint8_t(text[i]), attr);
}

void writeChars(int x, int y, const std::string& text) {
    int start = cellIndex(x, y);
    for (size_t i = 0; i < text.size(); ++i) putChar(start + int(i), uint8_t(text[i]));
}

void writeCentred(int x1, int x2, int y, const std::string& text, uint8_t attr) {
    writeText(centredColumn(x1, x2, int(text.size())), y, text, attr);
}

void centredLine(int y, const std::string& text, uint8_t attr) {
    // The fill must come first: it sets the row's attributes, which writeChars then leaves in
    // place.
    fillRun(1, y, 80, ' ', attr);
    writeChars(centredColumn(1, 80, int(text.size())), y, text);
}

void scrollUp(int x1, int y1, int x2, int y2, int n, uint8_t ch, uint8_t attr) {
    // A single row has no neighbour to take cells from, so it is blanked once whatever n is.
    if (y1 == y2) {
        fillRun(x1, y1, x2 - x1 + 1, ch, attr);
        return;
    }
    for (int k = 0; k < n; ++k) {
        // Each pass moves the area by one row. Going from the top down, a row is read before it is
        // overwritten; the other order would spread the bottom row over the whole area.
        for (int y = y1 + 1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) copyCell(cellIndex(x, y), cellIndex(x, y - 1));
        fillRun(x1, y2, x2 - x1 + 1, ch, attr);
    }
}

void scrollDown(int x1, int y1, int x2, int y2, int n, uint8_t ch, uint8_t attr) {
    if (y1 == y2) {
        fillRun(x1, y1, x2 - x1 + 1, ch, attr);
        return;
    }
    for (int k = 0; k < n; ++k) {
        // Works from the bottom up for the same reason: each row is copied down before its own new
        // content arrives.
        for (int y = y2; y >= y1 + 1; --y)
            for (int x = x1; x <= x2; ++x) copyCell(cellIndex(x, y - 1), cellIndex(x, y));
        fillRun(x1, y1, x2 - x1 + 1, ch, attr);
    }
}

void scrollLeft(int x1, int y1, int x2, int y2, int n, uint8_t ch, uint8_t attr) {
    for (int k = 0; k < n; ++k)
        for (int y = y1; y <= y2; ++y) {
            // Copies towards the left, so x must rise; scrollRight runs its columns the other way.
            for (int x = x1; x < x2; ++x) copyCell(cellIndex(x + 1, y), cellIndex(x, y));
            putCell(cellIndex(x2, y), ch, attr);
        }
}

void scrollRight(int x1, int y1, int x2, int y2, int n, uint8_t ch, uint8_t attr) {
    for (int k = 0; k < n; ++k)
        for (int y = y1; y <= y2; ++y) {
            for (int x = x2; x > x1; --x) copyCell(cellIndex(x - 1, y), cellIndex(x, y));
            putCell(cellIndex(x1, y), ch, attr);
        }
}

uint8_t charAt(int x, int y) {
    int i = cellIndex(x, y);
    // Positions outside the memory read as 0, as in attrAt.
    return i >= 0 && i < CellMemoryCells ? textScreen.cells[i * 2] : 0;
}

uint8_t attrAt(int x, int y) {
    int i = cellIndex(x, y);
    return i >= 0 && i < CellMemoryCells ? textScreen.cells[i * 2 + 1] : 0;
}

std::string intToText(int32_t value, int width) {
    std::string digits = std::to_string(value);
    // Longer numbers are never cut: 12345 at width 3 stays five characters.
    if (int(digits.size()) < width) digits.insert(0, size_t(width) - digits.size(), ' ');
    return digits;
}

std::string intToTextZero(int32_t value, int width) {
    std::string s = intToText(value, width);
    // A minus sign stays next to its digits, behind the zeros: -5 at width 4 becomes "00-5".
    for (int i = 0; i < width && i < int(s.size()); ++i)
        if (s[i] == ' ') s[i] = '0';
    return s;
}

std::string realToText(real80 value, int width) {
    // Width 12 gives 4 digits, and widths above 18 stay at 10.
    int digits = width >= 10 ? (width > 18 ? 10 : width - 8) : 2;
    // A NaN compares false with 0, so its sign has to come from the sign bit. Negative zero gets a
    // blank.
    char sign = value < 0 || (isNan80(value) && signBit80(value)) ? '-' : ' ';
    if (isNan80(value) || isInf80(value)) {
        std::string s = std::string(1, sign) + (isNan80(value) ? "NAN" : "INF");
        // digits + 8 is the length of an ordinary result with a four-digit exponent, so columns of
        // numbers stay aligned.
        s.resize(size_t(digits + 8), ' ');
        return s;
    }
    // Enough digits that the first dropped one is that of the exact expansion; a 5 or more
    // there raises the last kept digit.
    std::string text = formatReal80(fabs80(value), 'e', digits - 1 + 60);
    std::string mantissa;
    // Without the point the digits are indexed directly, and mantissa[digits] is the first one
    // dropped.
    for (const char* p = text.c_str(); *p && *p != 'e'; ++p)
        if (*p != '.') mantissa += *p;
    int exponent = std::atoi(std::strchr(text.c_str(), 'e') + 1);
    std::string kept = mantissa.substr(0, size_t(digits));
    if (mantissa[size_t(digits)] >= '5') {
        int i = digits - 1;
        while (i >= 0 && kept[size_t(i)] == '9') kept[size_t(i--)] = '0';
        if (i >= 0) {
            ++kept[size_t(i)];
        } else {
            // Only nines were kept, so the carry adds a digit in front: 9.996 with two digits goes
            // from "99" through "00" to "10", and the exponent rises from 0 to 1, giving "
            // 1.0E+0001".
            kept.insert(kept.begin(), '1');
            kept.pop_back();
            ++exponent;
        }
    }
    if (value == 0) exponent = 0;
    char exp[16];
    // The sign is written separately, so the magnitude is passed and zero padding gives at least
    // four digits.
    std::snprintf(exp, sizeof exp, "%c%04d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    return std::string(1, sign) + kept[0] + "." + kept.substr(1) + "E" + exp;
}
