// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the draw functions: steps per second and nanoseconds per pair interaction for a
// small system (2 suns, 8 planets), a full one (10 suns, 91 planets) and the Quick variants
// with 101 bodies, each beside the same step on the scalar path of the correctly rounded
// functions (as on a processor without AVX2 and FMA), with the C library's sincosl and atanl
// ("libc") and with no trigonometry at all ("floor"), and a table of the ratios at the end; the
// many-argument functions per argument; the 80-bit
// operations a pair cannot avoid; and the stop test with its platform tick, which must stay
// small beside a step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "draw/drawrun.h"
#include "draw/fullvariants.h"
#include "draw/quickvariants.h"
#include "draw/stepengine.h"
#include "model/model.h"
#include "numeric/trig80.h"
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
        b.mass = sun ? 10000.0 : 40.0;
        b.radius = sun ? 100.0 : 40.0;
        b.x = WorldPerPixel * (10 + randomBelow(780));
        b.y = WorldPerPixel * (10 + randomBelow(580));
        b.vx = (real80)randomBelow(1000) / 10 - 100;
        b.vy = (real80)randomBelow(1000) / 10 - 100;
    }
    d.lastBody = uint8_t(n - 1);
    d.planetCount = uint8_t(planets);
    d.params.g = decimal80("1e25");
    d.params.radiusRatio = 100;
    d.params.maxPlanetVelocity = 2000;
    d.params.colorRate = decimal80("0.02");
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

// ns per pair of every step benchmark by name, and the table of ratios printed at the end.
struct Ratios {
    std::map<std::string, double> nsPerPair;
    ~Ratios() {
        if (nsPerPair.empty()) return;
        std::printf("\n%-28s %8s %8s %8s %8s %8s %8s %8s\n", "ns per pair", "rounded", "scalar", "libc", "floor",
                    "r/libc", "r/floor", "s/libc");
        for (const auto& [name, ns] : nsPerPair) {
            if (name.size() < 8 || name.compare(name.size() - 8, 8, "/rounded") != 0) continue;
            std::string base = name.substr(0, name.size() - 8);
            auto scalar = nsPerPair.find(base + "/rounded-scalar");
            auto libc = nsPerPair.find(base + "/libc"), floor = nsPerPair.find(base + "/floor");
            if (libc == nsPerPair.end() || floor == nsPerPair.end()) continue;
            double sc = scalar == nsPerPair.end() ? 0 : scalar->second;
            std::printf("%-28s %8.1f %8.1f %8.1f %8.1f %8.2f %8.2f %8.2f\n", base.c_str(), ns, sc, libc->second,
                        floor->second, ns / libc->second, ns / floor->second, sc / libc->second);
        }
    }
} ratios;

void runSteps(benchmark::State& state, void (*stepFn)(const DrawRun&), const SystemDesign& d, bool quick,
              const std::string& name) {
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
    ratios.nsPerPair[name] = elapsedNs / (double(state.iterations()) * double(pairs));
}

const SystemDesign Small = makeSystem(2, 8, 'Y');
const SystemDesign Full = makeSystem(10, 91, 'Y');
const SystemDesign QuickSystem = makeSystem(10, 91, 'N');

struct Variant {
    const char* name;
    uint8_t drawFunction;
    void (*step)(const DrawRun&);
    bool quick;
};

const Variant Variants[] = {
    {"Real", Real, stepReal, false},
    {"Easy", Easy, stepEasy, false},
    {"TrickyReal", TrickyReal, stepTrickyReal, false},
    {"TrickyEasy", TrickyEasy, stepTrickyEasy, false},
    {"Quick1", Quick1, stepQuick1, true},
    {"Quick2", Quick2, stepQuick2, true},
};

// Each variant and system four times in a row: the draw function's own step, the same on the
// scalar path, with the C library's trigonometry, and with none.
int registerSteps() {
    for (const Variant& v : Variants) {
        struct Kind {
            const char* suffix;
            void (*step)(const DrawRun&);
            bool scalarPath = false;  // the rounded step on the scalar path, as without AVX2 and FMA
        };
        auto yardstick = [&](bool library) {
            return v.quick ? quickStepYardstick(v.drawFunction, library) : fullStepYardstick(v.drawFunction, library);
        };
        const Kind kinds[] = {{"/rounded", v.step},
                              {"/rounded-scalar", v.step, true},
                              {"/libc", yardstick(true)},
                              {"/floor", yardstick(false)}};
        struct Sized {
            const char* name;
            const SystemDesign* system;
        };
        std::vector<Sized> systems;
        if (v.quick) systems = {{"/101bodies", &QuickSystem}};
        else systems = {{"/2suns8planets", &Small}, {"/10suns91planets", &Full}};
        for (const Sized& sys : systems)
            for (const Kind& k : kinds) {
                std::string name = std::string("Step/") + v.name + sys.name + k.suffix;
                auto step = k.step;
                const SystemDesign* system = sys.system;
                bool quick = v.quick, scalar = k.scalarPath;
                benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& s) {
                    trig80::ManyPath before = trig80::manyPath();
                    if (scalar) trig80::useManyPath(trig80::ManyPath::Scalar);
                    runSteps(s, step, *system, quick, name.substr(5));
                    trig80::useManyPath(before);
                });
            }
    }
    return 0;
}
const int registered = registerSteps();

// Operands that change on every iteration, in the range a pair sees, so nothing folds away.
struct Operands {
    real80 a = decimal80("12345.678"), b = decimal80("678.9");
    const real80 growA = decimal80("1.0000001"), stepA = decimal80("0.37");
    const real80 shrinkB = decimal80("0.9999999"), stepB = decimal80("0.11");
    void next() {
        a = a * growA + stepA;
        b = b * shrinkB + stepB;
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
        benchmark::DoNotOptimize(LibraryTrig::atan(o.b / o.a));
        o.next();
    }
}
BENCHMARK(Unavoidable_Atan);

// The angles of a pair: directionAngle gives -π/2 .. 3π/2.
struct Angles {
    real80 theta = -1.5;
    const real80 step = decimal80("0.0123"), end = decimal80("4.7");
    void next() {
        theta += step;
        if (theta > end) theta = -1.5;
    }
};

void Unavoidable_SinCos(benchmark::State& state) {
    Angles a;
    for (auto _ : state) {
        real80 c, s;
        LibraryTrig::sinCos(a.theta, s, c);
        benchmark::DoNotOptimize(c);
        benchmark::DoNotOptimize(s);
        a.next();
    }
}
BENCHMARK(Unavoidable_SinCos);

// The same operands through the correctly rounded functions the draw functions call.
void Rounded_Atan(benchmark::State& state) {
    Operands o;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RoundedTrig::atan(o.b / o.a));
        o.next();
    }
}
BENCHMARK(Rounded_Atan);

void Rounded_SinCos(benchmark::State& state) {
    Angles a;
    for (auto _ : state) {
        real80 c, s;
        RoundedTrig::sinCos(a.theta, s, c);
        benchmark::DoNotOptimize(c);
        benchmark::DoNotOptimize(s);
        a.next();
    }
}
BENCHMARK(Rounded_SinCos);

// The exact slow path on its own, for what the rounding tests leave to it (about one result
// in 10^5 of the draw functions'; the huge arguments no drawing meets too): the same angles
// and quotients at its first precision.
void Exact_SinCos(benchmark::State& state) {
    Angles a;
    for (auto _ : state) {
        real80 c, s;
        trig80::exactSinCos(a.theta, s, c);
        benchmark::DoNotOptimize(c);
        benchmark::DoNotOptimize(s);
        a.next();
    }
}
BENCHMARK(Exact_SinCos);

void Exact_Atan(benchmark::State& state) {
    Operands o;
    for (auto _ : state) {
        benchmark::DoNotOptimize(trig80::exactAtan(o.b / o.a));
        o.next();
    }
}
BENCHMARK(Exact_Atan);

// Many at once, as the draw functions call them: per argument, in runs of 4, 16 and 100, on
// the vector path (where the processor has it) and on the scalar one; the sines and cosines of
// angles, and the angles of pulls (an arctangent, half of them plus π) with theirs.
void manyArguments(benchmark::State& state, bool angles, trig80::ManyPath path) {
    trig80::ManyPath before = trig80::manyPath();
    if (!trig80::useManyPath(path)) {
        state.SkipWithError("no vector path on this processor");
        return;
    }
    size_t n = size_t(state.range(0));
    std::vector<real80> x(n), theta(n), s(n), c(n);
    std::vector<AngleOf> how(n);
    Angles a;
    Operands o;
    for (size_t k = 0; k < n; ++k) {
        x[k] = angles ? o.b / o.a : a.theta;
        how[k] = k % 2 ? AngleOf::PiPlusAtan : AngleOf::Atan;
        a.next();
        o.next();
    }
    for (auto _ : state) {
        if (angles) RoundedTrig::angleSinCosMany(x.data(), how.data(), theta.data(), s.data(), c.data(), int(n));
        else RoundedTrig::sinCosMany(x.data(), s.data(), c.data(), int(n));
        benchmark::DoNotOptimize(s.data());
        benchmark::ClobberMemory();
    }
    state.counters["ns/argument"] = benchmark::Counter(double(state.iterations()) * double(n),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    trig80::useManyPath(before);
}
void Rounded_SinCosMany_Vector(benchmark::State& s) { manyArguments(s, false, trig80::ManyPath::Vector); }
void Rounded_AngleSinCosMany_Vector(benchmark::State& s) { manyArguments(s, true, trig80::ManyPath::Vector); }
void Rounded_SinCosMany_Scalar(benchmark::State& s) { manyArguments(s, false, trig80::ManyPath::Scalar); }
void Rounded_AngleSinCosMany_Scalar(benchmark::State& s) { manyArguments(s, true, trig80::ManyPath::Scalar); }
BENCHMARK(Rounded_SinCosMany_Vector)->Arg(4)->Arg(16)->Arg(100);
BENCHMARK(Rounded_AngleSinCosMany_Vector)->Arg(4)->Arg(16)->Arg(100);
BENCHMARK(Rounded_SinCosMany_Scalar)->Arg(16);
BENCHMARK(Rounded_AngleSinCosMany_Scalar)->Arg(16);

void Unavoidable_Sqrt(benchmark::State& state) {
    Operands o;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sqrt80(o.a));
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
