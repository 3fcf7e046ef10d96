// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/renderer.h"

#include "formats/pcfont.h"
#include "pc/graphics.h"
#include "pc/textdisplay.h"

// Draws the emulated display from the global textDisplay or graphics state into pixels. Text goes
// cell by cell: the attribute is turned into colours, the glyph is drawn with them, and the cursor
// goes on top. The cell drawing writes through a callback, so the whole-screen RGBA picture and
// the single-cell ARGB redraw share the same code. Graphics pixels are looked up in the palette
// one by one. The blink and cursor phases come from the caller, as no timing is kept here.
const uint32_t VgaTextColours[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

namespace {

constexpr uint32_t MonoNormal = 0xAAAAAA, MonoBright = 0xFFFFFF, MonoBlack = 0x000000;
constexpr int UnderlineScanLine = 14;

}  // namespace

CellLook cellLook(uint8_t attr, bool mono, bool blinkOn) {
    bool blinking = attr & 0x80;
    CellLook look{};
    if (!mono) {
        look.foreground = VgaTextColours[attr & 0x0F];
        // Bit 7 means blinking, so only three bits are left for the background: 0x1E is yellow on
        // blue.
        look.background = VgaTextColours[(attr >> 4) & 0x07];
        look.underline = false;
    } else {
        uint8_t fg = attr & 0x07, bg = (attr >> 4) & 0x07;
        bool bright = attr & 0x08;
        // Reverse is tested first, as its foreground of 0 would otherwise count as invisible. The
        // bright bit has no effect here, so 0x78 looks like 0x70.
        if (bg == 7 && fg == 0) {
            look = {MonoBlack, MonoNormal, false};
        } else if (fg == 0) {
            look = {MonoBlack, MonoBlack, false};
        } else {
            // Other background bits are ignored: 0x47 looks like 0x07, and 0x09 is bright and
            // underlined.
            look = {bright ? MonoBright : MonoNormal, MonoBlack, fg == 1};
        }
    }
    if (blinking && !blinkOn) {
        look.foreground = look.background;
        look.underline = false;
    }
    return look;
}

namespace {

void putPixel(Picture& p, int x, int y, uint32_t rgb) {
    uint8_t* q = &p.rgba[(size_t(y) * p.width + x) * 4];
    q[0] = uint8_t(rgb >> 16);
    q[1] = uint8_t(rgb >> 8);
    q[2] = uint8_t(rgb);
    q[3] = 0xFF;
}

// Scan lines of the 16-line cell that the cursor covers: the program's shapes are given for
// the 8-line (colour) or 14-line (monochrome) cells of the original adapters.
void cursorLines(bool mono, int& first, int& last) {
    int cellLines = mono ? 14 : 8;
    first = textDisplay.cursorStart * CellHeight / cellLines;
    last = (textDisplay.cursorEnd + 1) * CellHeight / cellLines - 1;
    if (first > CellHeight - 1) first = CellHeight - 1;
    if (last > CellHeight - 1) last = CellHeight - 1;
    // An end above the start still gives a cursor one line high.
    if (last < first) last = first;
}

}  // namespace

namespace {

// Draws text cell (col, row): its glyph in its colours and, where the cursor stands on it in
// its on phase, the cursor; put(x, y, rgb) sets a pixel of the 720 × 400 picture.
template <typename Put>
void drawCell(int col, int row, bool mono, bool blinkOn, bool cursorOn, Put put) {
    const PcFont& font = pcFont();
    const uint8_t* cell = &textDisplay.cells[(row * TextColumns + col) * 2];
    uint8_t ch = cell[0];
    CellLook look = cellLook(cell[1], mono, blinkOn);
    // Other characters leave the 9th dot in the background colour, which keeps a gap between
    // letters; these ones must join up with the next cell.
    bool lineGraphics = ch >= 0xC0 && ch <= 0xDF;  // the 9th dot repeats the 8th
    for (int line = 0; line < CellHeight; ++line) {
        uint8_t bits = font.glyphs[ch][line];
        bool underline = look.underline && line == UnderlineScanLine;
        for (int dot = 0; dot < CellWidth; ++dot) {
            bool on;
            if (dot < 8) on = bits & (0x80 >> dot);
            else on = lineGraphics && (bits & 1);
            put(col * CellWidth + dot, row * CellHeight + line, (on || underline) ? look.foreground : look.background);
        }
    }
    bool cursorHere = cursorOn && textDisplay.cursorVisible && textDisplay.cursorColumn == col &&
                      textDisplay.cursorRow == row;
    if (!cursorHere) return;
    int first, last;
    cursorLines(mono, first, last);
    // Asks for the look with blinking on, since in the off phase the foreground equals the
    // background and the cursor would vanish with its character.
    uint32_t colour = cellLook(cell[1], mono, true).foreground;
    for (int line = first; line <= last; ++line)
        for (int dot = 0; dot < CellWidth; ++dot) put(col * CellWidth + dot, row * CellHeight + line, colour);
}

}  // namespace

void renderTextScreen(Picture& out, bool blinkOn, bool cursorOn) {
    out.width = TextPictureWidth;
    out.height = TextPictureHeight;
    out.rgba.resize(size_t(out.width) * out.height * 4);  // every pixel is written below
    bool mono = textDisplay.videoMode == MonoTextMode;
    for (int row = 0; row < TextRows; ++row)
        for (int col = 0; col < TextColumns; ++col)
            drawCell(col, row, mono, blinkOn, cursorOn, [&out](int x, int y, uint32_t rgb) { putPixel(out, x, y, rgb); });
}

// argb must point to the whole picture, not to the cell. Only this cell's pixels change, so after
// a cursor move the cell it left needs a redraw too.
void renderTextCell(uint32_t* argb, int col, int row, bool blinkOn, bool cursorOn) {
    drawCell(col, row, textDisplay.videoMode == MonoTextMode, blinkOn, cursorOn,
             [argb](int x, int y, uint32_t rgb) { argb[size_t(y) * TextPictureWidth + x] = 0xFF000000u | rgb; });
}

void renderGraphicsScreen(Picture& out) {
    out.width = graphics.width;
    out.height = graphics.height;
    out.rgba.resize(size_t(out.width) * out.height * 4);
    uint8_t* q = out.rgba.data();
    // The loop runs over the pixels but the buffer is sized by width × height, so graphics.pixels
    // must hold no more entries than that.
    for (size_t i = 0; i < graphics.pixels.size(); ++i, q += 4) {
        const uint8_t* rgb = graphics.palette[graphics.pixels[i]];
        q[0] = rgb[0];
        q[1] = rgb[1];
        q[2] = rgb[2];
        q[3] = 0xFF;
    }
}

void renderDisplay(Picture& out, bool blinkOn, bool cursorOn) {
    if (graphics.active) renderGraphicsScreen(out);
    else renderTextScreen(out, blinkOn, cursorOn);
}
