// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures in fine detail: the same run of a draw function, bit for bit, drawn onto a canvas of
// any size instead of the mode's screen. Each move of a body becomes an anti-aliased line from
// where it was to where it is, in its speed colour (the palette's red, green and blue); or, with
// points, a dot wherever the mode sets a pixel. Positions map onto the canvas as they map onto
// the mode's screen (the view window too), the screen's 4:3 shape fitted into the canvas
// whole (letterboxed) or filling it (cropped).
#pragma once

#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "draw/runstate.h"

struct PosterStyle {
    int width = 0, height = 0;   // the canvas, 1 to MaxPosterSide a side
    double lineWidth = 1;        // canvas pixels: the lines' width, the points' side
    bool points = false;         // dots where the mode sets pixels, instead of lines
    bool crop = false;           // fill the canvas, cutting the screen's edges off
    bool glow = false;           // a faint wide halo under each line
    int threads = 0;             // lines drawn by this many threads at once (0: the processors, up to 8)
    uint8_t background[4] = {0, 0, 0, 255};  // red, green, blue, alpha
};

constexpr int MaxPosterSide = 16384;
constexpr double MaxLineWidth = 64;

// The canvas of one run: set as the run's trail observer, it draws what the run does.
class Poster : public TrailObserver {
public:
    // The mapping from the run's screen (its size, its view window when zoomed) onto the canvas.
    Poster(const PosterStyle& style, const DrawRun& run);
    ~Poster() override { finishDrawing(); }
    Poster(const Poster&) = delete;
    Poster& operator=(const Poster&) = delete;

    void moved(const real80& oldX, const real80& oldY, const real80& newX, const real80& newY,
               const real80& vx, const real80& vy) override;
    void plotted(const real80& x, const real80& y, int32_t color) override;

    // The canvas as 8-bit red, green, blue and alpha, row-major (not premultiplied).
    void picture(std::vector<uint8_t>& rgba);
    int width() const { return style.width; }
    int height() const { return style.height; }

private:
    PosterStyle style;
    const DrawRun& run;
    // Canvas position = screen position × scale + offset, where a whole canvas position is a
    // pixel's centre. With scale 1 and offset 0 it is the screen's own position, unrounded.
    real80 scaleX = 1, scaleY = 1, offsetX = 0, offsetY = 0;
    int clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;  // the screen's pixels on the canvas
    // Premultiplied red, green, blue, alpha in tiles of 8 × 8 pixels, row by row of tiles: a line
    // in any direction stays in few pages of memory.
    std::vector<uint8_t> canvas;
    size_t tilesAcross = 0;
    uint8_t* pixel(int x, int y) {
        return &canvas[((size_t(y >> 3) * tilesAcross + size_t(x >> 3)) << 8) + (size_t(y & 7) << 5) + (size_t(x & 7) << 2)];
    }
    const uint8_t* pixel(int x, int y) const { return const_cast<Poster*>(this)->pixel(x, y); }

    // The lines not yet drawn, each in the regions of the canvas it reaches (squares of
    // RegionSide, whose pixels stay in the processor's cache while it draws there), in the order
    // of the moves. Regions are drawn by several threads at once, each region's lines in that
    // order: the pixels are the same as when drawn one by one, whatever the number of threads.
    static constexpr int RegionSide = 128;
    struct Line {
        double x0, y0, x1, y1;
        uint8_t rgb[3];
        bool glow;  // the faint wide halo under a line, else the line
    };
    std::vector<std::vector<Line>> regions;
    // The lines handed to the drawer, which draws them while the run goes on (one batch at a
    // time, so the canvas sees the batches in order).
    std::vector<std::vector<Line>> drawing;
    std::thread drawer;
    int regionsAcross = 0;
    size_t pendingLines = 0;
    int threads = 1;

    void addLine(const Line& line);
    double halfWidthOf(const Line& line) const;
    // work(0) to work(count - 1), by the poster's threads taking them in turn.
    void inParallel(size_t count, const std::function<void(size_t)>& work) const;
    bool screenPosition(const real80& x, const real80& y, real80& sx, real80& sy) const;
    bool colourOf(int32_t color, uint8_t rgb[3]) const;
    void drawPending();
    void finishDrawing();
    // Draws the line's pixels within columns left to right and rows top to bottom.
    void segment(const Line& line, int left, int top, int right, int bottom);
};
