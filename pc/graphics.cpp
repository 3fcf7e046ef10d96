// SPDX-License-Identifier: GPL-3.0-or-later
#include "pc/graphics.h"

#include <cmath>
#include <cstring>

// Keeps an indexed-colour screen in one shared record that the drawing calls write to and
// front-ends read. Opening a mode sizes the pixel buffer, loads the default palette and resets
// colour and write mode; a driver must be installed first only if the open is to detect it. Lines
// and rectangles follow the write mode, circles always copy, and blocks bring their own mode.
// Changes to the display advance the generation counter, which tells a front-end to present again.
GraphicsDevice graphics;

namespace {

struct ModeSize {
    int width, height;
};

// A mode number is an index into modes. modeCount bounds it, because a shorter list leaves
// zero-sized entries at the end of the array that must not be opened.
struct Driver {
    const char* name;
    int colors;
    int modeCount;
    ModeSize modes[6];
};

// Mode numbers are not shared between drivers: mode 2 is 640 by 350 in the first and 640 by 480 in
// the second.
const Driver Drivers[2] = {
    {"SVGA16", 16, 6, {{320, 200}, {640, 200}, {640, 350}, {640, 480}, {800, 600}, {1024, 768}}},
    {"SVGA256", 256, 5, {{320, 200}, {640, 400}, {640, 480}, {800, 600}, {1024, 768}}},
};

int installedDriver = 0;  // 1-based index into Drivers, 0 for none
int (*detectMode)() = nullptr;

// The 16 colours of the VGA's default palette, 6-bit DAC values.
const uint8_t Vga16[16][3] = {
    {0, 0, 0},   {0, 0, 42},   {0, 42, 0},   {0, 42, 42},   {42, 0, 0},   {42, 0, 42},   {42, 21, 0},   {42, 42, 42},
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};
const uint8_t VgaGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
// Levels of the colour ramps of the 256-colour default palette: per intensity (high, medium,
// low) and saturation (high, medium, low) the five component values from weakest to strongest.
const uint8_t VgaRampLevels[3][3][5] = {
    {{0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63}},
    {{0, 7, 14, 21, 28}, {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28}},
    {{0, 4, 8, 12, 16}, {8, 10, 12, 14, 16}, {11, 12, 13, 15, 16}},
};

// Adding 31, about half the divisor, rounds to the nearest value: 21 gives 5386 / 63 = 85, and 63
// gives exactly the full 255.
uint8_t dacTo8Bit(int v) { return uint8_t((v * 255 + 31) / 63); }

void setDac(int index, int r, int g, int b) {
    graphics.palette[index][0] = dacTo8Bit(r);
    graphics.palette[index][1] = dacTo8Bit(g);
    graphics.palette[index][2] = dacTo8Bit(b);
}

// The standard palette of the VGA's 256-colour modes: the 16 colours, 16 greys, 216 colours
// of 24 hues in three saturations and three intensities, and 8 blacks.
void loadDefaultPalette() {
    for (int i = 0; i < 16; ++i) setDac(i, Vga16[i][0], Vga16[i][1], Vga16[i][2]);
    for (int i = 0; i < 16; ++i) setDac(16 + i, VgaGreys[i], VgaGreys[i], VgaGreys[i]);
    // The ramps fill entries 32 to 247: an entry is 32 + 72 * intensity + 24 * saturation + step,
    // so the medium intensity starts at 104.
    int index = 32;
    for (const auto& intensity : VgaRampLevels) {
        for (const auto& a : intensity) {
            // Around the colour circle: blue, magenta, red, yellow, green, cyan, back to blue.
            for (int step = 0; step < 24; ++step) {
                // Each phase moves one component while the others rest at the weakest or strongest
                // level. In the first ramp step 5 is phase 1 with k = 1: red 63, green 0 and blue
                // falling to a[3] = 47. k stops at 3 because the next phase starts at the level it
                // was heading for.
                int phase = step / 4, k = step % 4, r, g, b;
                switch (phase) {
                    case 0: r = a[k], g = a[0], b = a[4]; break;
                    case 1: r = a[4], g = a[0], b = a[4 - k]; break;
                    case 2: r = a[4], g = a[k], b = a[0]; break;
                    case 3: r = a[4 - k], g = a[4], b = a[0]; break;
                    case 4: r = a[0], g = a[4], b = a[k]; break;
                    default: r = a[0], g = a[4 - k], b = a[4]; break;
                }
                setDac(index++, r, g, b);
            }
        }
    }
    while (index < 256) setDac(index++, 0, 0, 0);
}

void changed() { ++graphics.generation; }

// Takes 64-bit coordinates so that a sum beyond the range of int is rejected and not wrapped onto
// the screen. Callers must test here before they cast to size_t for the index.
bool onScreen(long long x, long long y) { return x >= 0 && y >= 0 && x < graphics.width && y < graphics.height; }

// The unsigned step keeps negative colours in range: -1 becomes 15 with 16 colours and 255 with
// 256.
uint8_t colourOf(int color) { return uint8_t(unsigned(color) % unsigned(graphics.colors)); }

// Draws one pixel of a line or rectangle in the current colour and write mode.
void plotShape(long long x, long long y) {
    if (!onScreen(x, y)) return;
    uint8_t& p = graphics.pixels[size_t(y) * graphics.width + size_t(x)];
    // A second XOR with the same colour restores the pixel, so a shape must plot each of its
    // pixels once or leave gaps.
    p = graphics.writeMode == XorWrite ? uint8_t(p ^ graphics.color) : graphics.color;
}

// Nearest integer to num / den for num >= 0 and den > 0, halves upwards.
long long roundedDiv(long long num, long long den) { return (2 * num + den) / (2 * den); }

// Integer square root: the largest s with s * s <= n.
long long isqrt(long long n) {
    // A double cannot hold every 64-bit integer exactly, so for a large n the estimate may fall on
    // either side of the root.
    long long s = (long long)std::sqrt(double(n));  // an estimate the loops correct
    while (s * s > n) --s;
    while ((s + 1) * (s + 1) <= n) ++s;
    return s;
}

// Nearest integer to the square root of n (the midpoint rule of circle drawing).
long long roundedSqrt(long long n) {
    long long s = isqrt(n);
    // The midpoint squared is s * s + s + 1/4, so an integer n above s * s + s is nearer to s + 1:
    // 6 gives 2, 7 gives 3.
    return s * s + s < n ? s + 1 : s;
}

// Ignores the write mode: a circle of radius 0 plots its centre twice, which XOR would undo.
void plotCopy(long long x, long long y) {
    if (onScreen(x, y)) graphics.pixels[size_t(y) * graphics.width + size_t(x)] = graphics.color;
}

}  // namespace

int installGraphicsDriver(const char* name, int (*detect)()) {
    for (int i = 0; i < 2; ++i) {
        if (std::strcmp(name, Drivers[i].name) == 0) {
            // The stored number is the one returned, leaving 0 free to mean none. An unknown name
            // never gets here, so it keeps the earlier installation.
            installedDriver = i + 1;
            detectMode = detect;
            return i + 1;
        }
    }
    return GraphicsInvalidDriver;
}

GraphicsResult initGraphics(int driver, int mode) {
    if (driver == 0) {
        if (installedDriver == 0) return GraphicsNotDetected;
        driver = installedDriver;
        // The callback runs at opening time, not at installation, and its answer passes the same
        // range check as a caller's mode. Without a callback mode 0 opens.
        mode = detectMode ? detectMode() : 0;
    }
    if (driver < 1 || driver > 2) return GraphicsInvalidDriver;
    const Driver& d = Drivers[driver - 1];
    if (mode < 0 || mode >= d.modeCount) return GraphicsInvalidMode;
    // The record is written only after every check has passed, which is what lets a refused mode
    // keep the old screen.
    graphics.active = true;
    graphics.width = d.modes[mode].width;
    graphics.height = d.modes[mode].height;
    graphics.colors = d.colors;
    graphics.pixels.assign(size_t(graphics.width) * graphics.height, 0);
    // Reloads all 256 entries even for 16 colours, so entries set by setPaletteEntry do not
    // survive a new opening.
    loadDefaultPalette();
    graphics.color = 15;
    graphics.writeMode = CopyWrite;
    changed();
    return GraphicsOk;
}

void closeGraphics() {
    if (!graphics.active) return;
    // Only the flag drops; size, pixels and palette stay in the record until the next opening.
    graphics.active = false;
    changed();
}

void clearGraphics() {
    std::fill(graphics.pixels.begin(), graphics.pixels.end(), 0);
    changed();
}

int graphicsMaxColor() { return graphics.colors - 1; }
int graphicsMaxX() { return graphics.width - 1; }
int graphicsMaxY() { return graphics.height - 1; }

void setGraphicsColor(int color) { graphics.color = colourOf(color); }

void setWriteMode(int mode) { graphics.writeMode = mode == XorWrite ? XorWrite : CopyWrite; }

void putPixel(int x, int y, int color) {
    // Before the first opening width and height are 0, so this test also keeps writes out of the
    // empty buffer.
    if (!onScreen(x, y)) return;
    uint8_t& p = graphics.pixels[size_t(y) * graphics.width + size_t(x)];
    uint8_t c = colourOf(color);
    // Repainting a pixel in its own colour leaves the generation alone and so causes no new
    // present.
    if (p == c) return;
    p = c;
    changed();
}

void drawLine(int x1, int y1, int x2, int y2) {
    if (!graphics.active) return;
    // Widened before subtracting, since the distance between two int coordinates may not fit in an
    // int.
    long long dx = (long long)x2 - x1, dy = (long long)y2 - y1;
    long long adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    // Along the longer axis, only the steps that fall on the screen are visited; the other
    // coordinate is the nearest one to the exact line, so the pixels do not depend on clipping.
    if (adx >= ady) {
        long long sx = dx < 0 ? -1 : 1, from = 0, to = adx;
        // lo and hi are the steps at which x enters and leaves the screen. With width 320, a line
        // from x = 330 to 300 gets lo = 11, so t runs from 11 to 30 and x from 319 to 300.
        long long lo = sx > 0 ? -(long long)x1 : (long long)x1 - (graphics.width - 1);
        long long hi = sx > 0 ? (graphics.width - 1) - (long long)x1 : (long long)x1;
        if (lo > from) from = lo;
        if (hi < to) to = hi;
        for (long long t = from; t <= to; ++t) {
            // roundedDiv needs a non-negative numerator, so the sign is applied outside it. From
            // (0, 0) to (4, -2), step 1 rounds 2 / 4 up to 1 and plots y = -1. adx is 0 here only
            // when both ends coincide, which leaves one pixel.
            long long y = adx == 0 ? y1 : y1 + (dy < 0 ? -1 : 1) * roundedDiv(t * ady, adx);
            plotShape(x1 + sx * t, y);
        }
    } else {
        long long sy = dy < 0 ? -1 : 1, from = 0, to = ady;
        // The same clipping with the axes swapped; ady exceeds adx here, so the division below
        // never meets a zero.
        long long lo = sy > 0 ? -(long long)y1 : (long long)y1 - (graphics.height - 1);
        long long hi = sy > 0 ? (graphics.height - 1) - (long long)y1 : (long long)y1;
        if (lo > from) from = lo;
        if (hi < to) to = hi;
        for (long long t = from; t <= to; ++t) {
            long long x = x1 + (dx < 0 ? -1 : 1) * roundedDiv(t * adx, ady);
            plotShape(x, y1 + sy * t);
        }
    }
    changed();
}

void drawRectangle(int x1, int y1, int x2, int y2) {
    if (!graphics.active) return;
    long long left = x1 < x2 ? x1 : x2, right = x1 < x2 ? x2 : x1;
    long long top = y1 < y2 ? y1 : y2, bottom = y1 < y2 ? y2 : y1;
    long long xFrom = left < 0 ? 0 : left, xTo = right >= graphics.width ? graphics.width - 1 : right;
    // The sides leave out the top and bottom rows, whose corners are already drawn. For (2, 2) to
    // (5, 4) the rows plot 8 pixels and the sides only the 2 at y = 3.
    long long yFrom = top + 1 < 0 ? 0 : top + 1, yTo = bottom - 1 >= graphics.height ? graphics.height - 1 : bottom - 1;
    for (long long x = xFrom; x <= xTo; ++x) {
        plotShape(x, top);
        // In a rectangle one pixel high both rows coincide, and XOR would erase the first with the
        // second.
        if (bottom != top) plotShape(x, bottom);
    }
    for (long long y = yFrom; y <= yTo; ++y) {
        plotShape(left, y);
        if (right != left) plotShape(right, y);
    }
    changed();
}

void drawCircle(int cx, int cy, int radius) {
    if (!graphics.active || radius < 0) return;
    long long r = radius, rr = r * r;
    // Where the outline is flatter than 45 degrees it has one pixel per column, elsewhere one
    // per row: visit only the columns and rows of the screen that it crosses.
    long long xFrom = (long long)cx - r < 0 ? 0 : (long long)cx - r;
    long long xTo = (long long)cx + r > graphics.width - 1 ? graphics.width - 1 : (long long)cx + r;
    for (long long x = xFrom; x <= xTo; ++x) {
        // x stays within the radius of cx, so the root's argument is never negative. For radius 5,
        // dx = 3 gives dy = 4 and is drawn; dx = 4 gives dy = 3 and is left to the row pass.
        long long dx = x - cx, dy = roundedSqrt(rr - dx * dx);
        if ((dx < 0 ? -dx : dx) > dy) continue;
        plotCopy(x, (long long)cy - dy);
        plotCopy(x, (long long)cy + dy);
    }
    long long yFrom = (long long)cy - r < 0 ? 0 : (long long)cy - r;
    long long yTo = (long long)cy + r > graphics.height - 1 ? graphics.height - 1 : (long long)cy + r;
    for (long long y = yFrom; y <= yTo; ++y) {
        long long dy = y - cy, dx = roundedSqrt(rr - dy * dy);
        // The equal case is skipped here because the column pass has drawn it: for radius 7, dx =
        // 5 gives dy = 5.
        if ((dy < 0 ? -dy : dy) >= dx) continue;
        plotCopy((long long)cx - dx, y);
        plotCopy((long long)cx + dx, y);
    }
    changed();
}

size_t graphicsImageSize(int x1, int y1, int x2, int y2) {
    long long w = (x1 < x2 ? (long long)x2 - x1 : (long long)x1 - x2) + 1;
    long long h = (y1 < y2 ? (long long)y2 - y1 : (long long)y1 - y2) + 1;
    // The 4 bytes are the size header: corners (0, 0) and (9, 4) need 4 + 10 * 5 = 54.
    return 4 + size_t(w) * size_t(h);
}

void getImage(int x1, int y1, int x2, int y2, GraphicsImage& image) {
    int left = x1 < x2 ? x1 : x2, top = y1 < y2 ? y1 : y2;
    int w = (x1 < x2 ? x2 - x1 : x1 - x2) + 1, h = (y1 < y2 ? y2 - y1 : y1 - y2) + 1;
    // The header has 16 bits per side, so a larger block yields an empty image, which putImage
    // ignores.
    if (w > 0xFFFF || h > 0xFFFF) {
        image.clear();
        return;
    }
    image.assign(4 + size_t(w) * h, 0);
    // Low byte first: a width of 320 is stored as 64, 1.
    image[0] = uint8_t(w), image[1] = uint8_t(w >> 8), image[2] = uint8_t(h), image[3] = uint8_t(h >> 8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (onScreen((long long)left + x, (long long)top + y))
                image[4 + size_t(y) * w + x] = graphics.pixels[size_t(top + y) * graphics.width + size_t(left + x)];
}

void putImage(int x, int y, const GraphicsImage& image, PutMode mode) {
    if (image.size() < 4 || !graphics.active) return;
    int w = image[0] | image[1] << 8, h = image[2] | image[3] << 8;
    // The header's size is checked against the bytes present, so a truncated block draws nothing
    // and the loop cannot read past its end.
    if (image.size() < 4 + size_t(w) * h) return;
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            long long px = (long long)x + col, py = (long long)y + row;
            if (!onScreen(px, py)) continue;
            // Indexed by the block's own row and column, so clipping hides pixels without shifting
            // the rest.
            uint8_t src = image[4 + size_t(row) * w + col];
            uint8_t& p = graphics.pixels[size_t(py) * graphics.width + size_t(px)];
            p = mode == XorPut ? uint8_t(p ^ src) : mode == OrPut ? uint8_t(p | src) : src;
        }
    }
    changed();
}

void setPaletteEntry(int index, int red, int green, int blue) {
    if (index < 0 || index > 255) return;
    // Components are full 8-bit values, not 6-bit DAC levels, and keep only their low byte: 256
    // becomes 0.
    graphics.palette[index][0] = uint8_t(red);
    graphics.palette[index][1] = uint8_t(green);
    graphics.palette[index][2] = uint8_t(blue);
    changed();
}
