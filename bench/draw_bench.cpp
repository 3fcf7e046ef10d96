// Speed of the draw functions: steps per second and nanoseconds per pair interaction for a
// small system (2 suns, 8 planets), a full one (10 suns, 91 planets) and the Quick variants
// with 101 bodies; the 80-bit operations a pair cannot avoid; and the stop test with its
// platform tick, which must stay small beside a step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "draw/drawrun.h"
#include "draw/fullvariants.h"
#include "draw/quickvariants.h"
#include "draw/stepengine.h"
#include "model/model.h"
#include "pc/graphics.h"
#include "pc/random.h"

namespace {

// A system like one the designer makes: suns spread over an 800 × 600 screen, planets
// launched with small velocities, default parameters.
SystemDesign makeSystem(int suns, int planets, char lockSuns) {
    SystemDesign d;
    seedRandom(12345);
    int n = suns + planets;
    for (int k = 0; k < n; ++k) {
        Body& b = d.bodies[k];
        bool sun = k < suns;
        b.mass = sun ? 10000.0L : 40.0L;
        b.radius = sun ? 100.0L : 40.0L;
        b.x = WorldPerPixel * (10 + randomBelow(780));
        b.y = WorldPerPixel * (10 + randomBelow(580));
        b.vx = (long double)randomBelow(1000) / 10 - 100;
        b.vy = (long double)randomBelow(1000) / 10 - 100;
    }
    d.lastBody = uint8_t(n - 1);
    d.planetCount = uint8_t(planets);
    d.params.g = 1e25L;
    d.params.radiusRatio = 100;
    d.params.maxPlanetVelocity = 2000;
    d.params.colorRate = 0.02L;
    d.params.dt = 1;
    d.params.videoMode = 10;
    d.params.drawFunction = Real;
    d.params.lockSuns = uint8_t(lockSuns);
    return d;
}

constexpr int StepsPerRestart = 500;

// A run of d set up as a drawing run sets it up: its stored video mode (800 × 600 in 256
// colours), not zoomed.
void prepare(DrawRun& run, const SystemDesign& d) {
    run.session.settings.design = d;
    openRunScreen(run);
    run.workDesign = d;
    prepareDrawRun(run);
}

void runSteps(benchmark::State& state, void (*stepFn)(const DrawRun&), const SystemDesign& d, bool quick) {
    Session session;
    DrawRun run(session);
    prepare(run, d);
    int suns = run.sunCount, bodies = d.lastBody + 1;
    // Pairs per step: each moving body meets every sun but itself (full), or every body but
    // itself (Quick).
    long long pairs = 0;
    for (int i = run.firstMoving; i < bodies; ++i) pairs += quick ? bodies - 1 : (i < suns ? suns - 1 : suns);
    auto start = std::chrono::steady_clock::now();
    // The system starts over every StepsPerRestart steps, so every run measures the same
    // stretch of motion (bounces, which cost more, come and go as the bodies move).
    int sinceRestart = 0;
    for (auto _ : state) {
        if (++sinceRestart == StepsPerRestart) {
            sinceRestart = 0;
            run.workDesign = d;
            run.state = DrawState{};
        }
        stepFn(run);
    }
    double elapsedNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    state.counters["steps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["pairs/step"] = double(pairs);
    state.counters["ns/pair"] = elapsedNs / (double(state.iterations()) * double(pairs));
}

const SystemDesign Small = makeSystem(2, 8, 'Y');
const SystemDesign Full = makeSystem(10, 91, 'Y');
const SystemDesign QuickSystem = makeSystem(10, 91, 'N');

struct Variant {
    const char* name;
    void (*step)(const DrawRun&);
    bool quick;
};

const Variant Variants[] = {
    {"Real", stepReal, false},           {"Easy", stepEasy, false},
    {"TrickyReal", stepTrickyReal, false}, {"TrickyEasy", stepTrickyEasy, false},
    {"Quick1", stepQuick1, true},        {"Quick2", stepQuick2, true},
};

int registerSteps() {
    for (const Variant& v : Variants) {
        if (v.quick) {
            benchmark::RegisterBenchmark((std::string("Step/") + v.name + "/101bodies").c_str(),
                                         [v](benchmark::State& s) { runSteps(s, v.step, QuickSystem, true); });
            continue;
        }
        benchmark::RegisterBenchmark((std::string("Step/") + v.name + "/2suns8planets").c_str(),
                                     [v](benchmark::State& s) { runSteps(s, v.step, Small, false); });
        benchmark::RegisterBenchmark((std::string("Step/") + v.name + "/10suns91planets").c_str(),
                                     [v](benchmark::State& s) { runSteps(s, v.step, Full, false); });
    }
    return 0;
}
const int registered = registerSteps();

// Operands that change on every iteration, in the range a pair sees, so nothing folds away.
struct Operands {
    long double a = 12345.678L, b = 678.9L;
    void next() {
        a = a * 1.0000001L + 0.37L;
        b = b * 0.9999999L + 0.11L;
    }
};

void Unavoidable_Division(benchmark::State& state) {
    Operands o;
    for (auto _ : state) {
        benchmark::DoNotOptimize(o.a / o.b);
        o.next();
    }
}
BENCHMARK(Unavoidable_Division);

void Unavoidable_Atan(benchmark::State& state) {
    Operands o;
    for (auto _ : state) {
        benchmark::DoNotOptimize(atanl(o.b / o.a));
        o.next();
    }
}
BENCHMARK(Unavoidable_Atan);

// The angles of a pair: directionAngle gives -π/2 .. 3π/2.
void Unavoidable_SinCos(benchmark::State& state) {
    long double theta = -1.5L;
    for (auto _ : state) {
        long double c = cosl(theta), s = sinl(theta);
        benchmark::DoNotOptimize(c);
        benchmark::DoNotOptimize(s);
        theta += 0.0123L;
        if (theta > 4.7L) theta = -1.5L;
    }
}
BENCHMARK(Unavoidable_SinCos);

void Unavoidable_Sqrt(benchmark::State& state) {
    Operands o;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sqrtl(o.a));
        o.next();
    }
}
BENCHMARK(Unavoidable_Sqrt);

// The stop test of the full variants, with the two platform ticks of its device queries.
void StopTest_Full(benchmark::State& state) {
    Session session;
    DrawRun run(session);
    for (auto _ : state) benchmark::DoNotOptimize(fullStopTest(run));
}
BENCHMARK(StopTest_Full);

}  // namespace
