// SPDX-License-Identifier: GPL-3.0-or-later
// The graphics screen: an indexed framebuffer with its palette, and the graphics library of
// the BGI kind that draws on it. Two drivers stand for the Super VGA cards: "SVGA16" (16
// colours) and "SVGA256" (256 colours). The front-ends show the record while `active` is set
// and present it again only when `generation` has changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int MaxGraphicsWidth = 1024;
constexpr int MaxGraphicsHeight = 768;

enum WriteMode : uint8_t { CopyWrite = 0, XorWrite = 1 };  // for lines and rectangles
enum PutMode : uint8_t { CopyPut = 0, XorPut = 1, OrPut = 2 };

struct GraphicsDevice {
    bool active = false;        // a graphics mode is shown instead of the text screen
    int width = 0, height = 0;  // resolution of the open mode
    int colors = 16;            // 16 or 256
    std::vector<uint8_t> pixels;  // width × height palette indexes, row-major
    uint8_t palette[256][3] = {};  // red, green, blue, 0..255 each
    uint64_t generation = 0;       // changes whenever pixels, palette or mode change
    uint8_t color = 15;            // colour of lines, rectangles and circles
    WriteMode writeMode = CopyWrite;
};

extern GraphicsDevice graphics;

// A captured block: width and height as two little-endian 16-bit words, then the pixels
// row by row.
using GraphicsImage = std::vector<uint8_t>;

// ---- Drivers and modes ----

enum GraphicsResult { GraphicsOk = 0, GraphicsNotDetected = -2, GraphicsInvalidDriver = -4, GraphicsInvalidMode = -10 };

// Installs the driver of that name ("SVGA16" or "SVGA256") with a callback that returns the
// mode number to open; returns the driver number (1 or 2), or GraphicsInvalidDriver.
int installGraphicsDriver(const char* name, int (*detect)());
// Opens a mode. Driver 0 detects: the last installed driver opens in the mode its callback
// returns, and mode is ignored. The screen is then blank, the palette the driver's default,
// colour 15 (the largest colour in 16 colours), write mode copy. A driver or mode that does not
// exist leaves the display as it was and returns an error.
GraphicsResult initGraphics(int driver, int mode);
// Closes the graphics screen; the display shows the text screen again.
void closeGraphics();

// ---- Drawing ----

// Every pixel becomes colour 0.
void clearGraphics();
// Colours - 1, width - 1, height - 1 of the open mode.
int graphicsMaxColor();
int graphicsMaxX();
int graphicsMaxY();
// Colour of later lines, rectangles and circles; taken modulo the number of colours.
void setGraphicsColor(int color);
// Copy or XOR for lines and rectangles; any other value means copy.
void setWriteMode(int mode);
// One pixel, colour taken modulo the number of colours; a pixel off the screen is not drawn.
void putPixel(int x, int y, int color);
// Every pixel of the line once, clipped to the screen; costs no more than the pixels shown.
void drawLine(int x1, int y1, int x2, int y2);
// The outline, every pixel once (so XOR twice restores it), clipped.
void drawRectangle(int x1, int y1, int x2, int y2);
// The outline of a circle in copy mode, clipped; however huge the radius, the cost stays in
// the order of the screen's width plus height. A negative radius draws nothing.
void drawCircle(int cx, int cy, int radius);

// ---- Images and palette ----

// Bytes a captured block of the rectangle needs (corners included, in either order).
size_t graphicsImageSize(int x1, int y1, int x2, int y2);
// Captures the rectangle into image; pixels off the screen are captured as 0.
void getImage(int x1, int y1, int x2, int y2, GraphicsImage& image);
// Puts a captured block with its top-left pixel at (x, y) by copy, XOR or OR, clipped.
void putImage(int x, int y, const GraphicsImage& image, PutMode mode);
// Palette entry index 0..255 gets red, green and blue 0..255 (others are ignored).
void setPaletteEntry(int index, int red, int green, int blue);
