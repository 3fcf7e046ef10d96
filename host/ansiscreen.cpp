// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/ansiscreen.h"

#include <algorithm>

#include "formats/cp437.h"
#include "host/renderer.h"
#include "pc/textdisplay.h"

namespace {

// VGA has blue in bit 0 and red in bit 2, ANSI the reverse, so the table swaps those bits and
// leaves green and brightness alone: VGA 1 (blue) becomes ANSI 4.
const int VgaToAnsi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

long distance(uint32_t a, uint32_t b) {
    long dr = long(a >> 16) - long(b >> 16), dg = long((a >> 8) & 0xFF) - long((b >> 8) & 0xFF),
         db = long(a & 0xFF) - long(b & 0xFF);
    return dr * dr + dg * dg + db * db;
}

}  // namespace

uint32_t xterm256Colour(int index) {
    if (index < 16) return VgaTextColours[vgaOfAnsi(index)];
    if (index >= 232) {
        uint32_t grey = uint32_t(8 + 10 * (index - 232));
        return grey << 16 | grey << 8 | grey;
    }
    static const uint32_t Levels[6] = {0, 95, 135, 175, 215, 255};
    int i = index - 16;
    return Levels[i / 36] << 16 | Levels[i / 6 % 6] << 8 | Levels[i % 6];
}

int nearestXterm256Colour(uint32_t rgb) {
    // A colour takes the nearest of the cube; only a grey may take one of the greys, which are
    // nearer to every dim colour and would turn it grey.
    int r = int(rgb >> 16), g = int((rgb >> 8) & 0xFF), b = int(rgb & 0xFF);
    bool grey = std::max({r, g, b}) - std::min({r, g, b}) < 16;
    int best = 16;
    for (int i = 17; i < (grey ? 256 : 232); ++i)
        if (distance(rgb, xterm256Colour(i)) < distance(rgb, xterm256Colour(best))) best = i;
    return best;
}

std::string sgrColour(uint32_t rgb, bool background, ColourDepth depth) {
    switch (depth) {
        case ColourDepth::TrueColour:
            return std::string(background ? "48;2;" : "38;2;") + std::to_string(rgb >> 16) + ';' +
                   std::to_string((rgb >> 8) & 0xFF) + ';' + std::to_string(rgb & 0xFF);
        case ColourDepth::Ansi256:
            return std::string(background ? "48;5;" : "38;5;") + std::to_string(nearestXterm256Colour(rgb));
        case ColourDepth::Ansi16: break;
    }
    int ansi = ansiOfVga(nearestVgaColour(rgb));
    int base = background ? (ansi < 8 ? 40 : 100) : (ansi < 8 ? 30 : 90);
    return std::to_string(base + (ansi & 7));
}


int nearestVgaColour(uint32_t rgb) {
    int best = 0;
    for (int i = 1; i < 16; ++i)
        if (distance(rgb, VgaTextColours[i]) < distance(rgb, VgaTextColours[best])) best = i;
    return best;
}

int ansiOfVga(int vga) { return VgaToAnsi[vga & 15]; }

int vgaOfAnsi(int ansi) { return VgaToAnsi[ansi & 15]; }  // the mapping is its own inverse

std::string sgrForAttribute(uint8_t attr, bool mono, ColourDepth depth) {
    CellLook look = cellLook(attr, mono, true);
    if (depth == ColourDepth::Ansi16) {
        // A bright colour on its own dark one (the highlighted menu item, bright green on green)
        // is two shades of one colour in most terminals' 16: bright white on it instead.
        int fg = nearestVgaColour(look.foreground), bg = nearestVgaColour(look.background);
        if (fg == bg + 8 && bg >= 1 && bg <= 6) look.foreground = VgaTextColours[15];
    }
    std::string s = "\x1b[0;" + sgrColour(look.foreground, false, depth) + ';' + sgrColour(look.background, true, depth);
    if (look.underline) s += ";4";
    if (attr & 0x80) s += ";5";
    return s + 'm';
}

void appendTextChanges(std::string& out, const uint8_t* shown, const uint8_t* cells, bool mono,
                       ColourDepth depth) {
    int atRow = -1, atColumn = -1;  // where the terminal's cursor stands after the last write
    // No attribute byte equals -1, so the first cell written always sets its colours.
    int lastAttr = -1;
    for (int row = 0; row < TextRows; ++row) {
        for (int col = 0; col < TextColumns; ++col) {
            int i = (row * TextColumns + col) * 2;
            // A skipped cell leaves atColumn behind, which forces a cursor move before the next
            // changed cell.
            if (shown && shown[i] == cells[i] && shown[i + 1] == cells[i + 1]) continue;
            if (row != atRow || col != atColumn)
                out += "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(col + 1) + 'H';
            if (cells[i + 1] != lastAttr) {
                out += sgrForAttribute(cells[i + 1], mono, depth);
                lastAttr = cells[i + 1];
            }
            out += cp437ToUtf8(cells[i]);
            atRow = row;
            atColumn = col + 1;
            // The last column leaves the cursor in a pending-wrap state that terminals differ on.
            if (atColumn == TextColumns) atRow = -1;
        }
    }
}
