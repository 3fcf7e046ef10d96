// SPDX-License-Identifier: GPL-3.0-or-later
// The pace of drawing runs: the step rate a paced run keeps against the one asked for, and the
// processor time it costs, for a small system (2 suns, 3 planets) drawn by "Real" through its
// stop test, as a window run is (a front-end that paces, whose waits sleep). Each setting runs
// for two seconds of real time; "cpu%" is the process's processor time over that time.
#include <benchmark/benchmark.h>
#include <poll.h>

#include <ctime>

#include "draw/drawrun.h"
#include "draw/fullvariants.h"
#include "draw/stepengine.h"
#include "model/model.h"
#include "pc/frontend.h"
#include "pc/pace.h"
#include "pc/random.h"

namespace {

SystemDesign smallSystem() {
    SystemDesign d;
    seedRandom(4242);
    for (int k = 0; k < 5; ++k) {
        Body& b = d.bodies[k];
        bool sun = k < 2;
        b.mass = sun ? 10000.0 : 40.0;
        b.radius = sun ? 100.0 : 40.0;
        b.x = WorldPerPixel * (200 + randomBelow(400));
        b.y = WorldPerPixel * (150 + randomBelow(300));
        b.vx = sun ? 0 : (real80)randomBelow(100) - 50;
        b.vy = sun ? 0 : (real80)randomBelow(100) - 50;
    }
    d.lastBody = 4;
    d.planetCount = 3;
    d.params.g = decimal80("1e25");
    d.params.radiusRatio = 100;
    d.params.maxPlanetVelocity = 2;
    d.params.colorRate = 0.5;
    d.params.dt = 1;
    d.params.videoMode = 10;
    d.params.drawFunction = Real;
    d.params.lockSuns = 'Y';
    return d;
}

void nothing() {}
void sleepFor(int timeoutMs) { poll(nullptr, 0, timeoutMs); }

double seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void pacedRun(benchmark::State& state, long rate) {
    Frontend watched = activeFrontend();
    watched.pumpEvents = nothing;
    watched.present = nothing;
    watched.waitForEvent = sleepFor;
    watched.pacesDrawing = true;
    useFrontend(&watched);
    Session session;
    DrawRun run(session);
    SystemDesign d = smallSystem();
    session.settings.design = d;
    openRunScreen(run);
    run.workDesign = d;
    prepareDrawRun(run);
    setDrawingPace(rate);
    restartPace();
    constexpr double RunSeconds = 2;
    for (auto _ : state) {
        // The rate counts the steps after the first, which starts the schedule, up to the
        // end of the last: the time the run took for them.
        stepReal(run);
        fullStopTest(run);
        double wall0 = seconds(CLOCK_MONOTONIC), cpu0 = seconds(CLOCK_PROCESS_CPUTIME_ID), wall = 0;
        long long steps = 0;
        do {
            stepReal(run);
            fullStopTest(run);
            ++steps;
            wall = seconds(CLOCK_MONOTONIC) - wall0;
        } while (wall < RunSeconds);
        double cpu = seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
        state.counters["asked/s"] = rate == FullSpeed ? 0 : double(rate);
        state.counters["steps/s"] = double(steps) / wall;
        if (rate != FullSpeed) state.counters["kept%"] = 100.0 * double(steps) / wall / double(rate);
        state.counters["cpu%"] = 100.0 * cpu / wall;
    }
    setDrawingPace(DefaultPace);
    useFrontend(nullptr);
}

int registerPaces() {
    for (long rate : {5L, 100L, 2000L, 20000L, 200000L, FullSpeed})
        benchmark::RegisterBenchmark(rate == FullSpeed ? "Paced/full" : ("Paced/" + std::to_string(rate)).c_str(),
                                     [rate](benchmark::State& s) { pacedRun(s, rate); })
            ->Iterations(1)
            ->Unit(benchmark::kSecond);
    return 0;
}

const int registered = registerPaces();

}  // namespace
