// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/poster.h"

#include <algorithm>
#include <cmath>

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
    canvas.resize(size_t(style.width) * style.height * 4);
    const uint8_t* b = style.background;
    // Premultiplied: a transparent background is all zero.
    uint8_t pre[4] = {uint8_t(b[0] * b[3] / 255), uint8_t(b[1] * b[3] / 255), uint8_t(b[2] * b[3] / 255), b[3]};
    for (size_t i = 0; i < canvas.size(); i += 4) std::copy(pre, pre + 4, &canvas[i]);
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
            uint8_t* p = &canvas[(size_t(yy) * style.width + xx) * 4];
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
    if (style.glow) segment(x0, y0, x1, y1, rgb, half * 4 + 1, 0.12);
    segment(x0, y0, x1, y1, rgb, half, 1);
}

// An anti-aliased line of half width `halfWidth` from (x0, y0) to (x1, y1), blended in with
// its coverage × strength. The pixels level with the start or behind it belong to the line
// before (its round end): the joints of a trail are not blended twice. From a point to itself
// it is a round dot.
void Poster::segment(double x0, double y0, double x1, double y1, const uint8_t rgb[3], double halfWidth,
                     double strength) {
    double dx = x1 - x0, dy = y1 - y0, length2 = dx * dx + dy * dy;
    if (!std::isfinite(length2)) return;
    bool dot = length2 == 0;  // a round end alone
    double reach = halfWidth + 0.5;
    // A line thinner than a pixel is a fainter pixel-wide one.
    double thin = halfWidth < 0.5 ? 2 * halfWidth : 1;
    if (std::max(std::fabs(x0), std::fabs(x1)) > 1e9 || std::max(std::fabs(y0), std::fabs(y1)) > 1e9) return;
    int left = std::max(clipLeft, int(std::floor(std::min(x0, x1) - reach)));
    int right = std::min(clipRight - 1, int(std::ceil(std::max(x0, x1) + reach)));
    int top = std::max(clipTop, int(std::floor(std::min(y0, y1) - reach)));
    int bottom = std::min(clipBottom - 1, int(std::ceil(std::max(y0, y1) + reach)));
    double inverse = dot ? 0 : 1 / length2;
    for (int py = top; py <= bottom; ++py) {
        double qy = py - y0;
        uint8_t* row = &canvas[size_t(py) * style.width * 4];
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
            uint8_t* p = row + size_t(px) * 4;
            for (int c = 0; c < 3; ++c) p[c] = uint8_t(p[c] + ((int(rgb[c]) - int(p[c])) * a + (rgb[c] >= p[c] ? 127 : -127)) / 255);
            p[3] = uint8_t(p[3] + ((255 - int(p[3])) * a + 127) / 255);
        }
    }
}

void Poster::picture(std::vector<uint8_t>& rgba) const {
    rgba.resize(canvas.size());
    for (size_t i = 0; i < canvas.size(); i += 4) {
        uint8_t a = canvas[i + 3];
        if (a == 255 || a == 0) {
            std::copy(&canvas[i], &canvas[i] + 4, &rgba[i]);
            continue;
        }
        for (int c = 0; c < 3; ++c) rgba[i + c] = uint8_t(std::min(255, (canvas[i + c] * 255 + a / 2) / a));
        rgba[i + 3] = a;
    }
}
