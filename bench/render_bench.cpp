// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of a batch render against the bare draw loop: steps per second of renderSystem (the
// graphics set-up, the run's state, the step count and the stop check, no picture written)
// and of the draw function's step alone in a loop, on the same system for the same steps.
// The two should stay within 5 % of each other. And a poster of 3840 × 2160 (tav render --size)
// against the plain render of the same steps: at most twice its time, with the PNG written (the
// fast system's poster is about 20 MB of it), so that is measured on its own too.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "batch/render.h"
#include "draw/drawrun.h"
#include "draw/fullvariants.h"
#include "draw/quickvariants.h"
#include "draw/stepengine.h"
#include "formats/png.h"
#include "model/session.h"
#include "model/model.h"
#include "pc/graphics.h"
#include "pc/random.h"

namespace {

// Two suns and eight planets spread over 800 × 600, as the designer would place them.
SystemDesign makeSystem(uint8_t drawFunction) {
    SystemDesign d;
    seedRandom(4242);
    for (int k = 0; k < 10; ++k) {
        Body& b = d.bodies[k];
        bool sun = k < 2;
        b.mass = sun ? 10000.0 : 40.0;
        b.radius = sun ? 100.0 : 40.0;
        b.x = WorldPerPixel * (10 + randomBelow(780));
        b.y = WorldPerPixel * (10 + randomBelow(580));
        b.vx = (real80)randomBelow(1000) / 10 - 50;
        b.vy = (real80)randomBelow(1000) / 10 - 50;
    }
    d.lastBody = 9;
    d.planetCount = 8;
    d.params.g = 1e4;
    d.params.radiusRatio = 100;
    d.params.maxPlanetVelocity = 2000;
    d.params.colorRate = 0.5;
    d.params.dt = 1;
    d.params.videoMode = 10;
    d.params.drawFunction = drawFunction;
    d.params.lockSuns = 'Y';
    return d;
}

constexpr uint64_t StepsPerRun = 20000;

void renderSteps(benchmark::State& state, uint8_t drawFunction) {
    RenderRequest request;
    request.design = makeSystem(drawFunction);
    request.steps = StepsPerRun;
    std::string error;
    for (auto _ : state) {
        if (renderSystem(request, error) != RenderResult::Done) state.SkipWithError(error.c_str());
    }
    state.counters["steps/s"] = benchmark::Counter(double(state.iterations() * StepsPerRun), benchmark::Counter::kIsRate);
}

void bareLoop(benchmark::State& state, uint8_t drawFunction) {
    SystemDesign d = makeSystem(drawFunction);
    DrawStep step = drawStepOf(drawFunction);
    for (auto _ : state) {
        // A fresh program's run, as a render has: the screen, the working copy, the run's state.
        Session session;
        session.settings.design = d;
        DrawRun run(session);
        openRunScreen(run);
        run.workDesign = d;
        prepareDrawRun(run);
        for (uint64_t n = 0; n < StepsPerRun; ++n) step(run);
        benchmark::DoNotOptimize(graphics.pixels.data());
    }
    state.counters["steps/s"] = benchmark::Counter(double(state.iterations() * StepsPerRun), benchmark::Counter::kIsRate);
}

constexpr uint64_t PosterSteps = 200000;

// The same system and steps drawn plain or onto a 3840 × 2160 canvas, no file written.
void posterOrPlain(benchmark::State& state, uint8_t drawFunction, bool poster) {
    RenderRequest request;
    request.design = makeSystem(drawFunction);
    request.steps = PosterSteps;
    request.poster = poster;
    request.posterStyle.width = 3840;
    request.posterStyle.height = 2160;
    std::string error;
    for (auto _ : state) {
        if (renderSystem(request, error) != RenderResult::Done) state.SkipWithError(error.c_str());
    }
    state.counters["steps/s"] = benchmark::Counter(double(state.iterations() * PosterSteps), benchmark::Counter::kIsRate);
}

// The poster's picture of the fast system written as PNG, into a file thrown away.
void posterPng(benchmark::State& state) {
    PosterStyle style;
    style.width = 3840;
    style.height = 2160;
    std::vector<uint8_t> rgba;
    drawPoster(makeSystem(Real), false, PosterSteps, style, rgba);
    for (auto _ : state) {
        std::FILE* f = std::tmpfile();
        if (!f || !writeRgbaPng(f, style.width, style.height, rgba.data())) state.SkipWithError("not written");
        if (f) std::fclose(f);
    }
}

int registerAll() {
    benchmark::RegisterBenchmark("PosterPng3840x2160/Real", posterPng)->Unit(benchmark::kMillisecond);
    for (auto [name, value] : {std::pair<const char*, uint8_t>{"Real", Real}, {"Quick2", Quick2}}) {
        uint8_t v = value;
        benchmark::RegisterBenchmark((std::string("Plain200k/") + name).c_str(),
                                     [v](benchmark::State& s) { posterOrPlain(s, v, false); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("Poster3840x2160/") + name).c_str(),
                                     [v](benchmark::State& s) { posterOrPlain(s, v, true); })
            ->Unit(benchmark::kMillisecond);
    }
    const std::pair<const char*, uint8_t> functions[] = {{"Real", Real}, {"TrickyEasy", TrickyEasy}, {"Quick1", Quick1}};
    for (auto [name, value] : functions) {
        uint8_t v = value;
        benchmark::RegisterBenchmark((std::string("Render/") + name).c_str(), [v](benchmark::State& s) { renderSteps(s, v); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BareDrawLoop/") + name).c_str(), [v](benchmark::State& s) { bareLoop(s, v); })
            ->Unit(benchmark::kMillisecond);
    }
    return 0;
}
const int registered = registerAll();

}  // namespace
