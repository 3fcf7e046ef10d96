// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/poster.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "draw/stepengine.h"
#include "model/model.h"
#include "pc/graphics.h"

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
    bands = style.threads > 0 ? style.threads : std::clamp(processors, 1, 8);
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
    double half = style.lineWidth / 2;
    // A move across the world's edge is a wrap, not a line across the screen, and a move of more
    // than a sixteenth of the screen is a hop (as the first Quick version makes them), not a
    // trail: the trail starts again with a round end where the body is.
    bool wrapped = fabs80(newX - oldX) > run.worldWidth / 2 || fabs80(newY - oldY) > run.worldHeight / 2;
    real80 hop = (run.maxX + 1) / 16.0;
    if (wrapped || fabs80(bx - ax) > hop || fabs80(by - ay) > hop) x0 = x1, y0 = y1;
    if (style.glow) pending.push_back({x0, y0, x1, y1, half * 4 + 1, 0.12, {rgb[0], rgb[1], rgb[2]}});
    pending.push_back({x0, y0, x1, y1, half, 1, {rgb[0], rgb[1], rgb[2]}});
    if (pending.size() >= 1 << 15) drawPending();
}

void Poster::drawPending() {
    if (pending.empty()) return;
    int rows = clipBottom - clipTop;
    if (bands <= 1 || rows < 64) {
        for (const Line& line : pending) segment(line, clipTop, clipBottom - 1);
    } else {
        // Bands of whole tiles, so that no two threads write into one tile.
        int tileRows = (rows + 7) / 8, per = (tileRows + bands - 1) / bands;
        std::vector<std::thread> workers;
        for (int b = 0; b < bands; ++b) {
            int first = clipTop + b * per * 8, last = std::min(clipBottom, first + per * 8) - 1;
            if (first > last) break;
            workers.emplace_back([this, first, last] {
                for (const Line& line : pending) segment(line, first, last);
            });
        }
        for (std::thread& w : workers) w.join();
    }
    pending.clear();
}

// An anti-aliased line of half width `halfWidth` from (x0, y0) to (x1, y1), blended in with
// its coverage × strength. The pixels level with the start or behind it belong to the line
// before (its round end): the joints of a trail are not blended twice. From a point to itself
// it is a round dot.
void Poster::segment(const Line& line, int firstRow, int lastRow) {
    const double x0 = line.x0, y0 = line.y0, x1 = line.x1, y1 = line.y1, halfWidth = line.halfWidth;
    const double strength = line.strength;
    const uint8_t* rgb = line.rgb;
    double dx = x1 - x0, dy = y1 - y0, length2 = dx * dx + dy * dy;
    if (!std::isfinite(length2)) return;
    bool dot = length2 == 0;  // a round end alone
    double reach = halfWidth + 0.5;
    // A line thinner than a pixel is a fainter pixel-wide one.
    double thin = halfWidth < 0.5 ? 2 * halfWidth : 1;
    if (std::max(std::fabs(x0), std::fabs(x1)) > 1e9 || std::max(std::fabs(y0), std::fabs(y1)) > 1e9) return;
    int top = std::max(firstRow, int(std::floor(std::min(y0, y1) - reach)));
    int bottom = std::min(lastRow, int(std::ceil(std::max(y0, y1) + reach)));
    double inverse = dot ? 0 : 1 / length2;
    for (int py = top; py <= bottom; ++py) {
        double qy = py - y0;
        // The part of the line within reach of this row lies between the points of it whose
        // height is py ± reach: only the pixels beside that part are looked at.
        double from = 0, to = 1;
        if (dy != 0) {
            double a = (qy - reach) / dy, b = (qy + reach) / dy;
            from = std::max(0.0, std::min(a, b));
            to = std::min(1.0, std::max(a, b));
            if (from > to) continue;
        }
        double xa = x0 + from * dx, xb = x0 + to * dx;
        int left = std::max(clipLeft, int(std::floor(std::min(xa, xb) - reach)));
        int right = std::min(clipRight - 1, int(std::ceil(std::max(xa, xb) + reach)));
        for (int px = left; px <= right; ++px) {
            double qx = px - x0;
            double t = dot ? 1 : (qx * dx + qy * dy) * inverse;
            if (t <= 0) continue;
            if (t > 1) t = 1;
            double ex = qx - t * dx, ey = qy - t * dy;
            double d2 = ex * ex + ey * ey;
            if (d2 >= reach * reach) continue;
            double cover = std::min(1.0, reach - std::sqrt(d2)) * thin * strength;
            int a = int(cover * 255 + 0.5);
            if (a <= 0) continue;
            uint8_t* p = pixel(px, py);
            for (int c = 0; c < 3; ++c) p[c] = uint8_t(p[c] + ((int(rgb[c]) - int(p[c])) * a + (rgb[c] >= p[c] ? 127 : -127)) / 255);
            p[3] = uint8_t(p[3] + ((255 - int(p[3])) * a + 127) / 255);
        }
    }
}

void Poster::picture(std::vector<uint8_t>& rgba) {
    drawPending();
    rgba.resize(size_t(style.width) * style.height * 4);
    uint8_t* out = rgba.data();
    for (int y = 0; y < style.height; ++y)
        for (int x = 0; x < style.width; ++x, out += 4) {
            const uint8_t* p = pixel(x, y);
            uint8_t a = p[3];
            if (a == 255 || a == 0) {
                std::copy(p, p + 4, out);
                continue;
            }
            for (int c = 0; c < 3; ++c) out[c] = uint8_t(std::min(255, (p[c] * 255 + a / 2) / a));
            out[3] = a;
        }
}
