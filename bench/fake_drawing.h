// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in drawing for the front-end benchmarks: a 256-colour graphics screen with a fixed
// palette, and about one step of a ten-body system, two suns pulling on ten bodies that each
// leave a pixel. (The C library's trigonometry: only the pixels matter here.)
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include <benchmark/benchmark.h>

#include "pc/graphics.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"

inline void openFakeGraphics(int width, int height) {
    graphics.active = true;
    graphics.width = width;
    graphics.height = height;
    graphics.colors = 256;
    graphics.pixels.assign(size_t(width) * height, 0);
    for (int i = 0; i < 256; ++i) {
        graphics.palette[i][0] = uint8_t(i);
        graphics.palette[i][1] = uint8_t(255 - i);
        graphics.palette[i][2] = uint8_t(i * 7);
    }
    ++graphics.generation;
}

struct FakeBodies {
    long double x[10], y[10], vx[10], vy[10];
    FakeBodies() {
        for (int i = 0; i < 10; ++i) x[i] = 5000 + i * 3000, y[i] = 10000 + i * 2000, vx[i] = 30, vy[i] = -10 + i;
    }
};

// One step in a 64000 × 48000 world, its pixels spread over the screen whatever its size.
inline void fakeStep(FakeBodies& b) {
    const long double sunX[2] = {20000, 44000}, sunY[2] = {24000, 24000};
    int w = graphics.width, h = graphics.height;
    for (int i = 0; i < 10; ++i) {
        for (int s = 0; s < 2; ++s) {
            long double dx = sunX[s] - b.x[i], dy = sunY[s] - b.y[i];
            long double d2 = dx * dx + dy * dy + 1, angle = atan2l(dy, dx), a = 4e6L / d2;
            b.vx[i] += a * cosl(angle);
            b.vy[i] += a * sinl(angle);
        }
        b.x[i] = fmodl(b.x[i] + b.vx[i] + 64000, 64000);
        b.y[i] = fmodl(b.y[i] + b.vy[i] + 48000, 48000);
        size_t px = size_t(lrintl(b.x[i] * w / 64000)) % size_t(w), py = size_t(lrintl(b.y[i] * h / 48000)) % size_t(h);
        graphics.pixels[py * size_t(w) + px] = uint8_t(i * 20 + 30);
    }
    ++graphics.generation;
}

// The drawing loop as the draw functions run it, on the graphics screen opened: a step, then
// the mouse and the keyboard.
inline void fakeDrawingSteps(benchmark::State& state) {
    FakeBodies b;
    for (auto _ : state) {
        fakeStep(b);
        benchmark::DoNotOptimize(mouseButtonState());
        benchmark::DoNotOptimize(keyWaiting());
    }
    state.SetItemsProcessed(state.iterations());
}
