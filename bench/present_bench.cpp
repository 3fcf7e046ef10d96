// SPDX-License-Identifier: GPL-3.0-or-later
// What presenting costs the program. A drawing run polls the devices after every step, so the
// platform tick and the window's present must leave its speed almost as it is headless: compare
// the steps per second of DrawingSteps/window with DrawingSteps/headless (at least 90 %).
//
// The window opens on $DISPLAY when one is set (run it under Xvfb for a real X server), else on
// SDL's offscreen driver.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "bench/fake_drawing.h"
#include "host/window/frontend.h"
#include "pc/frontend.h"
#include "pc/graphics.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/textdisplay.h"

namespace {

bool openWindow() {
    if (!windowFrontend()) return false;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    if (!windowFrontend()->open(error)) return false;
    useFrontend(windowFrontend());
    return true;
}

void closeWindow() {
    windowFrontend()->close();
    useFrontend(nullptr);
}

// The drawing loop as the draw functions run it, on a 640 × 480 screen, in a window or headless.
void drawingSteps(benchmark::State& state, bool window) {
    if (window && !openWindow()) {
        state.SkipWithError("no window");
        return;
    }
    openFakeGraphics(640, 480);
    fakeDrawingSteps(state);
    if (window) closeWindow();
    graphics = GraphicsDevice{};
}

void DrawingSteps_headless(benchmark::State& state) { drawingSteps(state, false); }
void DrawingSteps_window(benchmark::State& state) { drawingSteps(state, true); }
BENCHMARK(DrawingSteps_headless)->MinTime(2.0)->UseRealTime();
BENCHMARK(DrawingSteps_window)->MinTime(2.0)->UseRealTime();

// One device query in an idle menu: the tick that pumps and presents when their time has come.
void PlatformTick_window_text(benchmark::State& state) {
    if (!openWindow()) {
        state.SkipWithError("no window");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(keyWaiting());
    closeWindow();
}
BENCHMARK(PlatformTick_window_text)->UseRealTime();

// A frame with nothing new: the comparison with what is shown (the 4000 bytes of cells, or the
// graphics generation). Each frame waits out the frame limit first, untimed.
void presentUnchanged(benchmark::State& state, bool graphicsMode) {
    if (!openWindow()) {
        state.SkipWithError("no window");
        return;
    }
    textDisplay.cursorVisible = false;  // no blinking cursor: nothing changes at all
    if (graphicsMode) openFakeGraphics(1024, 768);
    windowFrontend()->present();
    for (auto _ : state) {
        state.PauseTiming();
        usleep(17'000);
        state.ResumeTiming();
        windowFrontend()->present();
    }
    closeWindow();
    graphics = GraphicsDevice{};
    textDisplay = TextDisplay{};
}

void PresentUnchanged_text(benchmark::State& state) { presentUnchanged(state, false); }
void PresentUnchanged_graphics(benchmark::State& state) { presentUnchanged(state, true); }
BENCHMARK(PresentUnchanged_text)->Iterations(100);
BENCHMARK(PresentUnchanged_graphics)->Iterations(100);

// A frame in which one text cell changed (the status-line clock every second), until it is in
// the window's surface.
void PresentOneCellChanged_text(benchmark::State& state) {
    if (!openWindow()) {
        state.SkipWithError("no window");
        return;
    }
    textDisplay.cursorVisible = false;
    windowFrontend()->present();
    for (auto _ : state) {
        state.PauseTiming();
        usleep(17'000);
        textDisplay.cells[24 * 160 + 120] ^= 1;
        state.ResumeTiming();
        windowFrontend()->present();
        waitForWindowScaling();  // and its scaling into the window, which has a thread of its own
    }
    closeWindow();
    textDisplay = TextDisplay{};
}
BENCHMARK(PresentOneCellChanged_text)->Iterations(100);

}  // namespace
