// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/poster.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>

#include "draw/stepengine.h"
#include "model/model.h"
#include "pc/graphics.h"

namespace {

// A premultiplied channel moved a / 255 of the way to the colour's, rounded.
inline uint8_t blendChannel(uint8_t was, uint8_t colour, int a) {
    return uint8_t(was + ((int(colour) - int(was)) * a + (colour >= was ? 127 : -127)) / 255);
}

}  // namespace

Poster::Poster(const PosterStyle& s, const DrawRun& r) : style(s), run(r) {
    const real80 screenW = run.maxX + 1, screenH = run.maxY + 1;
    const real80 W = style.width, H = style.height;
    if (W * screenH == H * screenW) {
        // A canvas of the screen's own shape: the screen's pixels, each W / screenW wide.
        scaleX = W / screenW;
        scaleY = H / screenH;
    } else {
        // The screen as it is seen, 4:3 (a mode whose pixels are not square is stretched).
        real80 shownH = screenW * 3 == screenH * 4 ? screenH : screenW * 3 / 4;
        real80 k = style.crop ? std::max(W / screenW, H / shownH) : std::min(W / screenW, H / shownH);
        scaleX = k;
        scaleY = k * shownH / screenH;
    }
    real80 left = (W - screenW * scaleX) / 2, top = (H - screenH * scaleY) / 2;
    // Screen position p covers [p - 1/2, p + 1/2]: its centre lands at (p + 1/2) × scale - 1/2.
    offsetX = scaleX / 2 - 0.5 + left;
    offsetY = scaleY / 2 - 0.5 + top;
    clipLeft = std::max(0, int(std::floor(double(left))));
    clipTop = std::max(0, int(std::floor(double(top))));
    clipRight = std::min(style.width, int(std::ceil(double(left + screenW * scaleX))));
    clipBottom = std::min(style.height, int(std::ceil(double(top + screenH * scaleY))));
    tilesAcross = size_t(style.width + 7) / 8;
    canvas.resize(tilesAcross * 8 * size_t((style.height + 7) / 8) * 8 * 4);
    const uint8_t* b = style.background;
    // Premultiplied: a transparent background is all zero.
    uint8_t pre[4] = {uint8_t(b[0] * b[3] / 255), uint8_t(b[1] * b[3] / 255), uint8_t(b[2] * b[3] / 255), b[3]};
    for (size_t i = 0; i < canvas.size(); i += 4) std::copy(pre, pre + 4, &canvas[i]);
    int processors = int(std::thread::hardware_concurrency());
    threads = style.threads > 0 ? style.threads : std::clamp(processors, 1, 8);
    regionsAcross = (style.width + RegionSide - 1) / RegionSide;
    regions.resize(size_t(regionsAcross) * size_t((style.height + RegionSide - 1) / RegionSide));
}

// The position on the mode's screen, as the plot rule computes it: the view window's scales in
// a zoomed run of a full variant, else the world's 100 units a pixel.
bool Poster::screenPosition(const real80& x, const real80& y, real80& sx, real80& sy) const {
    bool zoomed = run.session.zoomed && run.workDesign.params.drawFunction <= TrickyEasy;
    if (zoomed) {
        const ViewWindow& v = run.workDesign.params.view;
        sx = (x - v.x1) / run.scaleX;
        sy = (y - v.y1) / run.scaleY;
    } else {
        sx = x / 100;
        sy = y / 100;
    }
    return isFinite80(sx) && isFinite80(sy);
}

// The palette colour the plot rule gives the framebuffer for a speed colour.
bool Poster::colourOf(int32_t color, uint8_t rgb[3]) const {
    if (color < 0 || graphics.colors <= 0) return false;
    unsigned index = unsigned(uint16_t(color)) % unsigned(graphics.colors);
    std::copy(graphics.palette[index], graphics.palette[index] + 3, rgb);
    return true;
}

void Poster::plotted(const real80& x, const real80& y, int32_t color) {
    if (!style.points) return;
    real80 sx, sy;
    int32_t px, py;
    uint8_t rgb[3];
    if (!colourOf(color, rgb) || !screenPosition(x, y, sx, sy) || !roundPixel(sx * scaleX + offsetX, px) ||
        !roundPixel(sy * scaleY + offsetY, py))
        return;
    // A square dot of the line width's side, its centre on the pixel (an even side leans right).
    int side = std::max(1, int(std::lround(style.lineWidth)));
    int x0 = px - (side - 1) / 2, y0 = py - (side - 1) / 2;
    for (int yy = std::max(y0, clipTop); yy < std::min(y0 + side, clipBottom); ++yy)
        for (int xx = std::max(x0, clipLeft); xx < std::min(x0 + side, clipRight); ++xx) {
            uint8_t* p = pixel(xx, yy);
            p[0] = rgb[0], p[1] = rgb[1], p[2] = rgb[2], p[3] = 255;
        }
}

void Poster::moved(const real80& oldX, const real80& oldY, const real80& newX, const real80& newY,
                   const real80& vx, const real80& vy) {
    if (style.points) return;
    int32_t color;
    uint8_t rgb[3];
    if (!speedColor(run, run.workDesign.params.colorRate, vx, vy, color) || !colourOf(color, rgb)) return;
    real80 ax, ay, bx, by;
    if (!screenPosition(oldX, oldY, ax, ay) || !screenPosition(newX, newY, bx, by)) return;
    double x0 = double(ax * scaleX + offsetX), y0 = double(ay * scaleY + offsetY);
    double x1 = double(bx * scaleX + offsetX), y1 = double(by * scaleY + offsetY);
    // A move across the world's edge is a wrap, not a line across the screen, and a move of more
    // than a sixteenth of the screen is a hop (as the first Quick version makes them), not a
    // trail: the trail starts again with a round end where the body is.
    bool wrapped = fabs80(newX - oldX) > run.worldWidth / 2 || fabs80(newY - oldY) > run.worldHeight / 2;
    real80 hop = (run.maxX + 1) / 16.0;
    if (wrapped || fabs80(bx - ax) > hop || fabs80(by - ay) > hop) x0 = x1, y0 = y1;
    if (style.glow) addLine({x0, y0, x1, y1, {rgb[0], rgb[1], rgb[2]}, true});
    addLine({x0, y0, x1, y1, {rgb[0], rgb[1], rgb[2]}, false});
    // About 10 MB of lines (hundreds for each region of a 4K canvas, so that its pixels are
    // loaded once for many lines), two batches at a time.
    if (pendingLines >= 1 << 18) drawPending();
}

double Poster::halfWidthOf(const Line& line) const {
    return line.glow ? style.lineWidth * 2 + 1 : style.lineWidth / 2;
}

void Poster::addLine(const Line& line) {
    double reach = halfWidthOf(line) + 0.5;
    double left = std::min(line.x0, line.x1) - reach, right = std::max(line.x0, line.x1) + reach;
    double top = std::min(line.y0, line.y1) - reach, bottom = std::max(line.y0, line.y1) + reach;
    // Not a number, or a line that ends too far away to be drawn exactly: nothing at all.
    if (!(left > -1e9 && right < 1e9 && top > -1e9 && bottom < 1e9)) return;
    int x0 = std::max(clipLeft, int(std::floor(left))), x1 = std::min(clipRight - 1, int(std::ceil(right)));
    int y0 = std::max(clipTop, int(std::floor(top))), y1 = std::min(clipBottom - 1, int(std::ceil(bottom)));
    if (x0 > x1 || y0 > y1) return;
    for (int ry = y0 / RegionSide; ry <= y1 / RegionSide; ++ry)
        for (int rx = x0 / RegionSide; rx <= x1 / RegionSide; ++rx) {
            regions[size_t(ry) * size_t(regionsAcross) + size_t(rx)].push_back(line);
            ++pendingLines;
        }
}

void Poster::drawPending() {
    if (pendingLines == 0) return;
    finishDrawing();
    drawing.resize(regions.size());
    std::swap(regions, drawing);
    pendingLines = 0;
    drawer = std::thread([this] {
        // Each region's lines in their order, the regions in any order: they share no pixel.
        inParallel(drawing.size(), [this](size_t r) {
            if (drawing[r].empty()) return;
            int left = int(r % size_t(regionsAcross)) * RegionSide, top = int(r / size_t(regionsAcross)) * RegionSide;
            int right = std::min(clipRight, left + RegionSide) - 1, bottom = std::min(clipBottom, top + RegionSide) - 1;
            for (const Line& line : drawing[r]) segment(line, std::max(left, clipLeft), std::max(top, clipTop), right, bottom);
            drawing[r].clear();
        });
    });
}

void Poster::finishDrawing() {
    if (drawer.joinable()) drawer.join();
}

// An anti-aliased line of half width `halfWidth` from (x0, y0) to (x1, y1), blended in with
// its coverage × strength. The pixels level with the start or behind it belong to the line
// before (its round end): the joints of a trail are not blended twice. From a point to itself
// it is a round dot. Beside the line a pixel's distance from it is linear along the row, so
// only the pixels past the end need a square root.
void Poster::segment(const Line& line, int firstColumn, int firstRow, int lastColumn, int lastRow) {
    const double x0 = line.x0, y0 = line.y0, x1 = line.x1, y1 = line.y1, halfWidth = halfWidthOf(line);
    const uint8_t r = line.rgb[0], g = line.rgb[1], b = line.rgb[2];
    double dx = x1 - x0, dy = y1 - y0, length2 = dx * dx + dy * dy;
    bool dot = length2 == 0;  // a round end alone
    const double reach = halfWidth + 0.5, reach2 = reach * reach;
    // A line thinner than a pixel is a fainter pixel-wide one; coverage 1 is an alpha of 255.
    const double scale = (halfWidth < 0.5 ? 2 * halfWidth : 1) * (line.glow ? 0.12 : 1) * 255;
    int top = std::max(firstRow, int(std::floor(std::min(y0, y1) - reach)));
    int bottom = std::min(lastRow, int(std::ceil(std::max(y0, y1) + reach)));
    if (top > bottom) return;
    const double inverse = dot ? 0 : 1 / length2, tStep = dx * inverse;
    // The distance from the line's axis, signed, and its change from one pixel to the next.
    const double inverseLength = dot ? 0 : 1 / std::sqrt(length2), eStep = dy * inverseLength;
    for (int py = top; py <= bottom; ++py) {
        const double qy = py - y0;
        // The part of the line within reach of this row lies between the points of it whose
        // height is py ± reach: only the pixels beside that part are looked at.
        double from = 0, to = 1;
        if (dy != 0) {
            double a = (qy - reach) / dy, c = (qy + reach) / dy;
            from = std::max(0.0, std::min(a, c));
            to = std::min(1.0, std::max(a, c));
            if (from > to) continue;
        }
        double xa = x0 + from * dx, xb = x0 + to * dx;
        int left = std::max(firstColumn, int(std::floor(std::min(xa, xb) - reach)));
        int right = std::min(lastColumn, int(std::ceil(std::max(xa, xb) + reach)));
        // A dot is its round end alone: t is 1 everywhere.
        const double tRow = dot ? 1 : qy * dy * inverse, eRow = -qy * dx * inverseLength;
        const double ey = qy - dy, ey2 = ey * ey;
        // Closer still: the pixels beside the line (0 < t < 1, nearer its axis than reach) and
        // those round its end, found from where those bounds cross the row, a pixel to spare
        // for the rounding; each pixel is still tested below.
        double lo = INFINITY, hi = -INFINITY;
        if (!dot) {
            double sideLo = -INFINITY, sideHi = INFINITY;
            if (eStep != 0) {
                double a = (-reach - eRow) / eStep, c = (reach - eRow) / eStep;
                sideLo = std::min(a, c), sideHi = std::max(a, c);
            } else if (std::fabs(eRow) >= reach) {
                sideLo = INFINITY;
            }
            if (tStep != 0) {
                double a = -tRow / tStep, c = (1 - tRow) / tStep;
                sideLo = std::max(sideLo, std::min(a, c)), sideHi = std::min(sideHi, std::max(a, c));
            } else if (tRow <= 0 || tRow >= 1) {
                sideLo = INFINITY;
            }
            if (sideLo <= sideHi) lo = sideLo, hi = sideHi;
        }
        if (ey2 < reach2) {
            double h = std::sqrt(reach2 - ey2);
            lo = std::min(lo, dx - h), hi = std::max(hi, dx + h);
        }
        if (!(lo <= hi)) continue;
        left = int(std::max(double(left), std::floor(lo + x0) - 1));
        right = int(std::min(double(right), std::ceil(hi + x0) + 1));
        for (int px = left; px <= right; ++px) {
            const double qx = px - x0;
            const double t = tRow + qx * tStep;
            if (t <= 0) continue;
            double distance;
            if (t < 1) {
                distance = std::fabs(eRow + qx * eStep);
                if (distance >= reach) continue;
            } else {
                double ex = qx - dx, d2 = ex * ex + ey2;
                if (d2 >= reach2) continue;
                distance = std::sqrt(d2);
            }
            int a = int(std::min(1.0, reach - distance) * scale + 0.5);
            if (a <= 0) continue;
            uint8_t* p = pixel(px, py);
            p[0] = blendChannel(p[0], r, a);
            p[1] = blendChannel(p[1], g, a);
            p[2] = blendChannel(p[2], b, a);
            p[3] = uint8_t(p[3] + ((255 - int(p[3])) * a + 127) / 255);
        }
    }
}

void Poster::picture(std::vector<uint8_t>& rgba) {
    drawPending();
    finishDrawing();
    rgba.resize(size_t(style.width) * style.height * 4);
    // Rows of tiles side by side; each tile's row of eight pixels is copied whole.
    inParallel(size_t(style.height + 7) / 8, [this, &rgba](size_t tileRow) {
        int firstRow = int(tileRow) * 8;
        for (int y = firstRow; y < std::min(style.height, firstRow + 8); ++y) {
            uint8_t* out = &rgba[size_t(y) * size_t(style.width) * 4];
            for (int x = 0; x < style.width; x += 8) {
                int n = std::min(8, style.width - x);
                std::memcpy(out, pixel(x, y), size_t(n) * 4);
                for (uint8_t* end = out + n * 4; out < end; out += 4) {
                    uint8_t a = out[3];
                    if (a == 255 || a == 0) continue;
                    for (int c = 0; c < 3; ++c) out[c] = uint8_t(std::min(255, (out[c] * 255 + a / 2) / a));
                }
            }
        }
    });
}

void Poster::inParallel(size_t count, const std::function<void(size_t)>& work) const {
    std::atomic<size_t> next{0};
    auto run = [&] {
        for (size_t k; (k = next++) < count;) work(k);
    };
    std::vector<std::thread> workers;
    for (int t = 1; t < threads && size_t(t) < count; ++t) workers.emplace_back(run);
    run();
    for (std::thread& w : workers) w.join();
}
