// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/icon.h"

#include <algorithm>
#include <cmath>

namespace {

struct Colour {
    double r, g, b;  // 0..1
};

constexpr Colour rgb(uint32_t hex) {
    return {((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0};
}

// The PC's colours the icon uses.
constexpr Colour Blue = rgb(0x0000AA), DeepBlue = rgb(0x000055), Yellow = rgb(0xFFFF55), Brown = rgb(0xAA5500),
                 LightRed = rgb(0xFF5555), LightCyan = rgb(0x55FFFF), LightGreen = rgb(0x55FF55),
                 White = rgb(0xFFFFFF);

// The length of (x, y) (std::hypot guards against overflow at several times the cost).
double length(double x, double y) { return std::sqrt(x * x + y * y); }

Colour mix(Colour a, Colour b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// A colour with its coverage, composed front over back.
struct Paint {
    Colour colour{0, 0, 0};
    double alpha = 0;
};

void over(Paint& back, Colour colour, double alpha) {
    if (alpha <= 0) return;
    alpha = std::min(alpha, 1.0);
    double a = alpha + back.alpha * (1 - alpha);
    auto channel = [&](double front, double behind) { return (front * alpha + behind * back.alpha * (1 - alpha)) / a; };
    back.colour = {channel(colour.r, back.colour.r), channel(colour.g, back.colour.g), channel(colour.b, back.colour.b)};
    back.alpha = a;
}

// The picture in unit coordinates (0..1 across and down).
struct Scene {
    double pixel;                   // one pixel of the icon, in units
    double cx = 0.5, cy = 0.5;      // the orbit's centre
    double a = 0.38, b = 0.2;       // its half axes
    double dx, dy, nx, ny;          // its major axis (towards the far end) and the normal to it
    double sunX, sunY, sunRadius = 0.12;
    double planetX, planetY, planetRadius = 0.065;

    explicit Scene(int size) : pixel(1.0 / size) {
        const double tilt = -30.0 * M_PI / 180.0;  // the far end up and to the right
        dx = std::cos(tilt), dy = std::sin(tilt), nx = -dy, ny = dx;
        double focus = std::sqrt(a * a - b * b);
        sunX = cx - focus * dx, sunY = cy - focus * dy;
        const double at = -70.0 * M_PI / 180.0;  // the planet, on the upper arc
        double px = a * std::cos(at), py = b * std::sin(at);
        planetX = cx + px * dx + py * nx, planetY = cy + px * dy + py * ny;
    }

    Paint at(double u, double v) const {
        Paint paint;
        // The rounded square, blue fading to deep blue downwards.
        const double margin = 0.03, corner = 0.2, half = 0.5 - margin - corner;
        double ex = std::max(std::abs(u - 0.5) - half, 0.0), ey = std::max(std::abs(v - 0.5) - half, 0.0);
        if (ex * ex + ey * ey > corner * corner) return paint;
        over(paint, mix(Blue, DeepBlue, std::clamp((v - margin) / (1 - 2 * margin), 0.0, 1.0)), 1);
        // A few stars where there are pixels enough for them.
        if (pixel <= 1.0 / 48) {
            const double stars[][2] = {{0.78, 0.2}, {0.2, 0.3}, {0.82, 0.74}, {0.55, 0.86}, {0.36, 0.14}};
            for (const auto& s : stars)
                if (length(u - s[0], v - s[1]) < 0.014) over(paint, White, 0.85);
        }
        // The sun's glow.
        double toSun = length(u - sunX, v - sunY), glow = 0.09;
        if (toSun > sunRadius && toSun < sunRadius + glow) {
            double t = 1 - (toSun - sunRadius) / glow;
            over(paint, Yellow, 0.45 * t * t);
        }
        // The orbit: a ring around the ellipse, red where the planet runs fast near the sun,
        // through yellow to cyan at the slow far end.
        double x = (u - cx) * dx + (v - cy) * dy, y = (u - cx) * nx + (v - cy) * ny;
        double r = length(x / a, y / b);
        double gradient = length(x / (a * a), y / (b * b)) / std::max(r, 1e-9);
        double fromOrbit = std::abs(r - 1) / gradient, halfWidth = std::max(0.028, 0.75 * pixel);
        if (fromOrbit < halfWidth) {
            double t = std::clamp((x / a + 1) / 2, 0.0, 1.0);
            Colour colour = t < 0.4 ? mix(LightRed, Yellow, t / 0.4) : mix(Yellow, LightCyan, (t - 0.4) / 0.6);
            over(paint, colour, 1);
        }
        // The sun: yellow, browner towards its rim.
        if (toSun < sunRadius) over(paint, mix(Yellow, Brown, (toSun / sunRadius) * (toSun / sunRadius) * (toSun / sunRadius) * 0.6), 1);
        // The planet, set off from the orbit by a rim of the sky's colour.
        double toPlanet = length(u - planetX, v - planetY);
        double rim = std::max(0.025, 0.8 * pixel);
        if (toPlanet < planetRadius + rim) over(paint, mix(Blue, DeepBlue, v), 1);
        if (toPlanet < planetRadius) over(paint, LightGreen, 1);
        return paint;
    }
};

}  // namespace

Picture drawIcon(int size) {
    Picture icon;
    icon.width = icon.height = size;
    icon.rgba.assign(size_t(size) * size * 4, 0);
    const Scene scene(size);
    constexpr int Samples = 4;  // 4 × 4 samples a pixel smooth the edges
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double r = 0, g = 0, b = 0, a = 0;  // premultiplied sums
            for (int sy = 0; sy < Samples; ++sy)
                for (int sx = 0; sx < Samples; ++sx) {
                    Paint p = scene.at((x + (sx + 0.5) / Samples) / size, (y + (sy + 0.5) / Samples) / size);
                    r += p.colour.r * p.alpha, g += p.colour.g * p.alpha, b += p.colour.b * p.alpha, a += p.alpha;
                }
            uint8_t* out = &icon.rgba[(size_t(y) * size + x) * 4];
            const double n = Samples * Samples;
            out[3] = uint8_t(std::lround(a / n * 255));
            if (a > 0) {
                out[0] = uint8_t(std::lround(std::min(r / a, 1.0) * 255));
                out[1] = uint8_t(std::lround(std::min(g / a, 1.0) * 255));
                out[2] = uint8_t(std::lround(std::min(b / a, 1.0) * 255));
            }
        }
    return icon;
}
