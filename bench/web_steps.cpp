// SPDX-License-Identifier: GPL-3.0-or-later
// The draw step's speed as the page's WebAssembly runs it, under node (make web-steps): for
// each example, a fixed number of steps of "Redraw" timed several times, the median in steps a
// second, and a check sum of the picture so that two builds can be seen to draw the same.
//
//   node build-web/web_steps.js examples/VUVUVA87.DAT [steps] [repeats] [stop]
//
// With "stop" each step is followed by the stop test, as in a drawing (no front-end: it reads
// the clock and finds no key).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "batch/systemsource.h"
#include "draw/drawrun.h"
#include "draw/stepengine.h"
#include "model/session.h"
#include "pc/graphics.h"

namespace {

// Steps a second of `steps` steps of the record's drawing from its start, and the picture's sum.
double stepsPerSecond(const SystemDesign& design, long steps, bool stopTest, uint32_t& sum) {
    Session session;
    session.settings.design = design;
    session.redrawRequested = true;
    DrawRun run(session);
    openGraphics(run);
    prepareDrawRun(run);
    DrawStep step = run.workDesign.lastBody < MaxBodies ? drawStepOf(run.workDesign.params.drawFunction) : nullptr;
    auto start = std::chrono::steady_clock::now();
    for (long n = 0; n < steps; ++n) {
        if (step) step(run);
        if (stopTest) fullStopTest(run);
        else ++run.steps;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    sum = 0;
    for (uint8_t pixel : graphics.pixels) sum = sum * 31 + pixel;
    closeGraphics();
    return steps / std::max(seconds, 1e-9);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: web_steps ARCHIVE [STEPS] [REPEATS]\n");
        return 2;
    }
    long steps = argc > 2 ? std::atol(argv[2]) : 50000;
    int repeats = argc > 3 ? std::atoi(argv[3]) : 3;
    bool stopTest = argc > 4 && std::string(argv[4]) == "stop";
    for (long record = 0;; ++record) {
        SystemSource source;
        source.archive = argv[1];
        source.record = record;
        LoadedSystem loaded;
        std::string error;
        if (!loadSystemFrom(source, loaded, error)) break;
        std::vector<double> rates;
        uint32_t sum = 0;
        for (int k = 0; k < repeats; ++k) rates.push_back(stepsPerSecond(loaded.design, steps, stopTest, sum));
        std::sort(rates.begin(), rates.end());
        std::printf("example %2ld: %8.0f steps/s (median of %d), picture %08x\n", record, rates[rates.size() / 2],
                    repeats, sum);
        std::fflush(stdout);
    }
    return 0;
}
