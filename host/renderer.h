// SPDX-License-Identifier: GPL-3.0-or-later
// Turns the display into RGBA pixels: the one picture that the window shows and that the
// headless front-end writes, so a test's PNG is what a person sees.
#pragma once

#include <cstdint>
#include <vector>

constexpr int CellWidth = 9;    // VGA text cells are 9 dots wide
constexpr int CellHeight = 16;
constexpr int TextPictureWidth = 80 * CellWidth;   // 720
constexpr int TextPictureHeight = 25 * CellHeight;  // 400

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width × height × (red, green, blue, alpha)
};

// The 16 VGA text colours as 0xRRGGBB.
extern const uint32_t VgaTextColours[16];

// How one attribute looks, as 0xRRGGBB colours.
struct CellLook {
    uint32_t foreground, background;
    bool underline;
};

// The look of an attribute: colour text through the palette, monochrome text by the MDA rules
// (0x70 reverse, foreground 1 underlined, bit 3 bright, 0x00 and 0x08 invisible); a blinking
// cell outside its blinkOn phase shows only its background.
CellLook cellLook(uint8_t attr, bool mono, bool blinkOn);

// The text screen at 720 × 400. blinkOn: the phase in which blinking characters show;
// cursorOn: the phase in which the hardware cursor shows.
void renderTextScreen(Picture& out, bool blinkOn, bool cursorOn);
// One cell of the text screen, drawn into a 720 × 400 picture of 0xAARRGGBB pixels (for a
// front-end that redraws only the cells that changed).
void renderTextCell(uint32_t* argb, int col, int row, bool blinkOn, bool cursorOn);
// The graphics screen at its own resolution through its palette.
void renderGraphicsScreen(Picture& out);
// Whichever of the two the display shows.
void renderDisplay(Picture& out, bool blinkOn, bool cursorOn);
