// SPDX-License-Identifier: GPL-3.0-or-later
// The PC text display: cell memory, video mode, column count and the hardware cursor.
#pragma once

#include <cstdint>

constexpr int TextColumns = 80;
constexpr int TextRows = 25;
constexpr uint8_t ColourTextMode = 3;
constexpr uint8_t MonoTextMode = 7;

struct TextDisplay {
    uint8_t videoMode = ColourTextMode;  // BIOS mode byte: 3 colour text, 7 monochrome text
    uint8_t columns = TextColumns;       // BIOS column count
    uint8_t cells[TextColumns * TextRows * 2] = {};  // (character, attribute), row-major
    uint8_t cursorColumn = 0, cursorRow = 0;         // 0-based
    uint8_t cursorStart = 6, cursorEnd = 7;          // scan lines the cursor covers
    bool cursorVisible = true;
};

extern TextDisplay textDisplay;

// Video BIOS function 01h: CH = first scan line, CL = last; CH bit 5 (as in FF00h) hides it.
void setCursorShape(uint16_t shape);
// Video BIOS function 02h, 0-based column and row.
void setCursorPosition(int column, int row);
