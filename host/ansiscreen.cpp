// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/ansiscreen.h"

#include "formats/cp437.h"
#include "host/renderer.h"
#include "pc/textdisplay.h"

namespace {

const int VgaToAnsi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

void appendColour(std::string& out, uint32_t rgb, bool background, ColourDepth depth) {
    if (depth == ColourDepth::TrueColour) {
        out += background ? ";48;2;" : ";38;2;";
        out += std::to_string(rgb >> 16) + ';' + std::to_string((rgb >> 8) & 0xFF) + ';' +
               std::to_string(rgb & 0xFF);
        return;
    }
    int ansi = ansiOfVga(nearestVgaColour(rgb));
    int base = background ? (ansi < 8 ? 40 : 100) : (ansi < 8 ? 30 : 90);
    out += ';' + std::to_string(base + (ansi & 7));
}

}  // namespace

int nearestVgaColour(uint32_t rgb) {
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < 16; ++i) {
        uint32_t c = VgaTextColours[i];
        long dr = long(rgb >> 16) - long(c >> 16), dg = long((rgb >> 8) & 0xFF) - long((c >> 8) & 0xFF),
             db = long(rgb & 0xFF) - long(c & 0xFF);
        long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) best = i, bestDistance = d;
    }
    return best;
}

int ansiOfVga(int vga) { return VgaToAnsi[vga & 15]; }

int vgaOfAnsi(int ansi) { return VgaToAnsi[ansi & 15]; }  // the mapping is its own inverse

std::string sgrForAttribute(uint8_t attr, bool mono, ColourDepth depth) {
    CellLook look = cellLook(attr, mono, true);
    std::string s = "\x1b[0";
    appendColour(s, look.foreground, false, depth);
    appendColour(s, look.background, true, depth);
    if (look.underline) s += ";4";
    if (attr & 0x80) s += ";5";
    return s + 'm';
}

void appendTextChanges(std::string& out, const uint8_t* shown, const uint8_t* cells, bool mono,
                       ColourDepth depth) {
    int atRow = -1, atColumn = -1;  // where the terminal's cursor stands after the last write
    int lastAttr = -1;
    for (int row = 0; row < TextRows; ++row) {
        for (int col = 0; col < TextColumns; ++col) {
            int i = (row * TextColumns + col) * 2;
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
