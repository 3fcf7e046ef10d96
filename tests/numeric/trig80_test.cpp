// SPDX-License-Identifier: GPL-3.0-or-later
// The correctly rounded sine, cosine and arctangent against MPFR: a sweep over the arguments
// the draw functions produce and the hard cases, the fast path's error against its proven
// bound, the exact slow path on its own (its retries at more bits too), and non-finite
// arguments. The arguments are made in real80 arithmetic, so the suite runs alike with either
// kind of real80.
//
// TAV_TRIG_ARGUMENTS sets the size of the sweep (10^7 in the suite; `make trig-sweep` 10^9 on
// every core).
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "numeric/trig80.h"
#include "numeric/trig80_vector.h"
#include "tests/mpfr_oracle.h"

namespace {

constexpr real80 Pi = Pi80;
constexpr real80 Nudge = real80FromBits(0xcde32db45b8e16bd, 0x3ff6);  // the real nearest π/1000
constexpr real80 Inf = real80FromBits(uint64_t(1) << 63, 0x7fff);
constexpr real80 QuietNan = real80FromBits(0xc000000000000000, 0x7fff);
constexpr real80 Max = real80FromBits(~uint64_t(0), 0x7ffe);

// The same real: equal with the same sign, or both NaN.
bool same(real80 u, real80 v) { return (isNan80(u) && isNan80(v)) || (u == v && signBit80(u) == signBit80(v)); }
// For messages: near as a double, and exactly as the bits.
std::string text(real80 v) {
    Real80Bits b = bitsOf(v);
    char line[64];
    std::snprintf(line, sizeof line, "%.17g [%04x %016llx]", toDouble(v), unsigned(b.signExponent),
                  (unsigned long long)b.significand);
    return line;
}

// 2^e for e in [-16445, 16383] (subnormal below -16382), exactly.
real80 pow2(int e) {
    if (e >= -16382) return real80FromBits(uint64_t(1) << 63, uint16_t(e + 16383));
    return real80FromBits(uint64_t(1) << (e + 16445), 0);
}

// a + b · scale for two draws a, b in this order (the order of an expression's operands is
// the compiler's, and may differ between the two kinds of real80).
template <class Distribution>
real80 sumOf(std::mt19937_64& random, Distribution& d, real80 scale) {
    double a = d(random), b = d(random);
    return real80(a) + real80(b) * scale;
}

// The next real towards +∞ (up) or -∞ (down) from a finite x.
real80 next(real80 x, bool up) {
    Real80Bits b = bitsOf(x);
    bool negative = b.signExponent >> 15;
    if ((b.signExponent & 0x7fff) == 0x7fff) return x;  // ±∞ stays
    // The magnitude as one ordered integer: the exponent field above the 63 bits below the
    // integer bit (which subnormals have clear and normals set).
    uint64_t field = b.signExponent & 0x7fff, low = b.significand & ~(uint64_t(1) << 63);
    unsigned __int128 order = (unsigned __int128)field << 63 | low;
    if (order == 0) return real80FromBits(1, uint16_t(up ? 0 : 0x8000));  // from ±0
    if (up != negative) ++order;
    else --order;
    uint16_t e = uint16_t(order >> 63);
    uint64_t m = uint64_t(order) & ~(uint64_t(1) << 63);
    if (e == 0x7fff) m = 0;  // past the largest: ∞
    if (e != 0) m |= uint64_t(1) << 63;
    return real80FromBits(m, uint16_t(e | (negative ? 0x8000 : 0)));
}

// What a sweep found: how many arguments, how many results differed from MPFR's, the first few.
struct Tally {
    std::atomic<uint64_t> arguments{0}, misses{0};
    std::mutex lock;
    std::vector<std::string> examples;

    void check(const char* what, real80 x, real80 got, real80 want) {
        if (same(got, want)) return;
        misses.fetch_add(1);
        std::lock_guard<std::mutex> guard(lock);
        if (examples.size() < 20)
            examples.push_back(std::string(what) + "(" + text(x) + ") = " + text(got) + ", MPFR " + text(want));
    }
    std::string report() const {
        std::string r;
        for (const std::string& e : examples) r += "  " + e + "\n";
        return r;
    }
};

// One thread's share of a sweep: each argument through the single-argument functions at once,
// and gathered to go through crSinCosMany and crAngleSinCosMany (the vector path where the
// processor has it) in runs of up to 256, with their lengths varying so that short final
// groups occur.
struct Checker {
    Tally& tally;
    std::vector<real80> sinArgs, sinWant, cosWant;
    std::vector<real80> angleArgs, angleWant, angleSinWant, angleCosWant;
    std::vector<AngleOf> angleHow;
    size_t runLength = 256;

    explicit Checker(Tally& t) : tally(t) {}
    ~Checker() {
        flushSinCos();
        flushAngles();
    }
    // An angle made as the draw functions make one (atan q, Pi80 + atan q, or given), judged
    // with MPFR's arctangent and the 80-bit addition.
    void angle(real80 q, AngleOf how) {
        real80 theta = how == AngleOf::Given ? q : oracle::atan(q);
        if (how == AngleOf::PiPlusAtan) theta = Pi80 + theta;
        real80 ws, wc;
        oracle::sinCos(theta, ws, wc);
        angleArgs.push_back(q);
        angleHow.push_back(how);
        angleWant.push_back(theta);
        angleSinWant.push_back(ws);
        angleCosWant.push_back(wc);
        if (angleArgs.size() >= runLength) flushAngles();
    }
    void flushAngles() {
        size_t n = angleArgs.size();
        std::vector<real80> theta(n), s(n), c(n);
        crAngleSinCosMany(angleArgs.data(), angleHow.data(), theta.data(), s.data(), c.data(), n);
        for (size_t k = 0; k < n; ++k) {
            const char* what = angleHow[k] == AngleOf::Atan ? "angle atan" : angleHow[k] == AngleOf::PiPlusAtan
                                                                                  ? "angle pi+atan"
                                                                                  : "angle given";
            tally.check(what, angleArgs[k], theta[k], angleWant[k]);
            tally.check("sin of angle", angleArgs[k], s[k], angleSinWant[k]);
            tally.check("cos of angle", angleArgs[k], c[k], angleCosWant[k]);
        }
        for (auto* v : {&angleArgs, &angleWant, &angleSinWant, &angleCosWant}) v->clear();
        angleHow.clear();
    }
    void sinCos(real80 x) {
        real80 s, c, ws, wc;
        crSinCos(x, s, c);
        oracle::sinCos(x, ws, wc);
        tally.check("sin", x, s, ws);
        tally.check("cos", x, c, wc);
        tally.arguments.fetch_add(1, std::memory_order_relaxed);
        sinArgs.push_back(x);
        sinWant.push_back(ws);
        cosWant.push_back(wc);
        if (sinArgs.size() >= runLength) flushSinCos();
    }
    void atan(real80 x) {
        real80 want = oracle::atan(x);
        tally.check("atan", x, crAtan(x), want);
        tally.arguments.fetch_add(1, std::memory_order_relaxed);
        angle(x, AngleOf::Atan);  // and many at once, as an angle
    }
    void flushSinCos() {
        std::vector<real80> s(sinArgs.size()), c(sinArgs.size());
        crSinCosMany(sinArgs.data(), s.data(), c.data(), sinArgs.size());
        for (size_t k = 0; k < sinArgs.size(); ++k) {
            tally.check("sin (many)", sinArgs[k], s[k], sinWant[k]);
            tally.check("cos (many)", sinArgs[k], c[k], cosWant[k]);
        }
        sinArgs.clear();
        sinWant.clear();
        cosWant.clear();
        runLength = runLength % 13 + 244;
    }
};

// The direction of (dx, dy) as the draw functions compute it (their formula, written again).
real80 direction(real80 dx, real80 dy) {
    if (dx < 0) return Pi + crAtan(dy / dx);
    if (dx > 0) return crAtan(dy / dx);
    return dy >= real80(0) ? Pi / real80(2) : -Pi / real80(2);
}

// One pair as a draw function meets it, in worlds of 640 × 480 to 1024 × 768 pixels: bodies
// on whole pixels as the designer places them or anywhere as they move, now and then nearly
// level or plumb; velocities up to the usual caps. Feeds the quotients to atan and the
// attraction, bounce and nudged angles to sin and cos: five arguments.
void programPair(std::mt19937_64& random, Checker& checker) {
    static const real80 Worlds[][2] = {{63900, 47900}, {79900, 59900}, {102300, 76700}};
    const real80* world = Worlds[random() % 3];
    std::uniform_real_distribution<double> unit(0, 1);
    auto coordinate = [&](real80 size) {
        double a = unit(random), b = unit(random);  // in this order with either kind of real80
        real80 v = size * real80(a) + real80(b) * real80(1e-10);
        return random() % 2 ? real80(100) * real80(storeInt64(v / real80(100))) : v;
    };
    real80 ix = coordinate(world[0]), iy = coordinate(world[1]);
    real80 jx = coordinate(world[0]), jy = coordinate(world[1]);
    switch (random() % 16) {
    case 0: jy = iy + real80(int(random() % 7) - 3); break;
    case 1: jx = ix + real80(int(random() % 7) - 3); break;
    default: break;
    }
    real80 dx = jx - ix, dy = random() % 2 ? jy - iy : iy - jy;
    real80 cap = random() % 2 ? 2000 : 150;
    real80 vx = cap * real80(2 * unit(random) - 1), vy = cap * real80(2 * unit(random) - 1);
    if (dx != 0) checker.atan(dy / dx);
    if (vx != 0) checker.atan(vy / vx);
    for (real80* d : {&dx, &vx}) {
        real80 x = d[0], y = d == &dx ? dy : vy;
        if (x != 0) checker.angle(y / x, x < 0 ? AngleOf::PiPlusAtan : AngleOf::Atan);
        else checker.angle(y >= real80(0) ? Pi / real80(2) : -Pi / real80(2), AngleOf::Given);
    }
    real80 theta = direction(dx, dy), phi = direction(vx, vy);
    checker.sinCos(theta);
    checker.sinCos(Pi + (real80(2) * theta - phi));
    checker.sinCos(theta + Nudge);
}

// Any extended real: random sign, exponent and mantissa (subnormals included).
real80 anyFinite(std::mt19937_64& random) {
    uint64_t mantissa = random();
    uint16_t se = uint16_t(random() % 0x7fff);
    if (se != 0) mantissa |= uint64_t(1) << 63;
    else mantissa &= ~(uint64_t(1) << 63);
    se |= uint16_t(random() % 2 ? 0x8000 : 0);
    return real80FromBits(mantissa, se);
}

// Runs chunk(c) for c in [0, chunks) on up to TAV_TRIG_THREADS threads (4 unless told: the
// suite's other tests run beside it); each chunk seeds its own generator, so the arguments do
// not depend on the number of threads.
template <class F>
void onEveryCore(uint64_t chunks, F chunk) {
    std::atomic<uint64_t> next{0};
    const char* wanted = std::getenv("TAV_TRIG_THREADS");
    unsigned n = wanted ? unsigned(std::strtoul(wanted, nullptr, 10)) : 4;
    unsigned cores = std::thread::hardware_concurrency();
    if (n == 0 || (cores != 0 && n > cores)) n = cores ? cores : 2;
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < n; ++t)
        threads.emplace_back([&] {
            for (uint64_t c; (c = next.fetch_add(1)) < chunks;) chunk(c);
            // MPFR keeps its constants (π for the reductions) and a pool of integers per
            // thread; a thread that ends without freeing them loses them.
            mpfr_free_cache2(MPFR_FREE_LOCAL_CACHE);
        });
    for (std::thread& t : threads) t.join();
}

uint64_t sweepSize() {
    const char* v = std::getenv("TAV_TRIG_ARGUMENTS");
    return v ? std::strtoull(v, nullptr, 10) : 10000000;
}

// The real nearest k·π/2^shift.
real80 nearestMultipleOfPi(long long k, int shift) {
    mpfr_t v;
    mpfr_init2(v, 320);
    mpfr_const_pi(v, MPFR_RNDN);
    mpfr_mul_si(v, v, long(k), MPFR_RNDN);
    mpfr_div_2ui(v, v, unsigned(shift), MPFR_RNDN);
    real80 r = oracle::nearest(v);
    mpfr_clear(v);
    return r;
}
real80 nearestMultipleOfHalfPi(long long k) { return nearestMultipleOfPi(k, 1); }

// The arguments where a rounding or a range decision is made: multiples of π/2 and the
// fast path's table edges with the ulps around them, thresholds, powers of two, subnormals.
std::vector<real80> hardCases() {
    std::vector<real80> c;
    auto around = [&](real80 x, int ulps) {
        real80 up = x, down = x;
        c.push_back(x);
        for (int k = 0; k < ulps; ++k) {
            up = next(up, true);
            down = next(down, false);
            c.push_back(up);
            c.push_back(down);
        }
    };
    for (long long k = -3; k <= 9; ++k) around(nearestMultipleOfHalfPi(k), 1000);
    for (long long k = 16; k < 700000; k = k * 3 / 2 + 1) around(nearestMultipleOfHalfPi(k), 50);
    for (int quadrant = 0; quadrant <= 8; ++quadrant) {
        real80 base = nearestMultipleOfHalfPi(quadrant);
        for (int i = 0; i <= 402; ++i)
            for (real80 edge : {real80(i) / real80(512), (real80(i) + real80(0.5)) / real80(512)}) {
                around(base + edge, 8);
                around(base - edge, 8);
            }
    }
    for (int i = 0; i <= 1024; ++i)
        for (real80 edge : {real80(i) / real80(1024), (real80(i) + real80(0.5)) / real80(1024)}) {
            around(edge, 8);
            if (edge != real80(0)) around(real80(1) / edge, 8);
        }
    // The vector kernels' edges: where k = rint(x · 512/π) changes, next to the zeros where
    // they decline below 2^-40, their atan table's edges and range limits, the edges of the
    // double range the 80-bit values are split into.
    for (long long k = -1400; k <= 4300; ++k)
        around(nearestMultipleOfPi(k, 10), k % 512 == 0 ? 64 : 2);  // kπ/1024: odd k are the edges
    for (int quadrant = -2; quadrant <= 8; ++quadrant)
        for (real80 r : {pow2(-40), pow2(-39), pow2(-41)}) {
            around(nearestMultipleOfHalfPi(quadrant) + r, 2);
            around(nearestMultipleOfHalfPi(quadrant) - r, 2);
        }
    for (int i = 0; i <= 256; ++i)
        for (real80 edge : {(real80(i) + real80(0.5)) / real80(256), real80(i) / real80(256)}) {
            around(edge, 2);
            if (edge != real80(0)) around(real80(1) / edge, 2);
        }
    for (real80 t : {real80(40), pow2(-300), pow2(300), pow2(-900), pow2(1000), pow2(-1022), pow2(1023)}) {
        around(t, 8);
        around(-t, 8);
    }
    for (real80 t : {pow2(-33), pow2(20), pow2(63), pow2(64), real80(1), pow2(-16382)}) {
        around(t, 64);
        around(-t, 64);
    }
    for (int e = -16445; e <= 16383; e += e < 64 ? 1 : 7) {
        around(pow2(e), 1);
        around(-pow2(e), 1);
    }
    around(Max, 4);
    around(-Max, 4);
    around(pow2(-16445), 4);
    c.push_back(real80(0));
    c.push_back(-real80(0));
    return c;
}

TEST(Trig80, ProgramArgumentsUniformAndHardCasesAllCorrectlyRounded) {
    Tally tally;
    const uint64_t pairs = sweepSize() / 5, chunkPairs = 1 << 14;
    onEveryCore((pairs + chunkPairs - 1) / chunkPairs, [&](uint64_t chunk) {
        std::mt19937_64 random(0x7a11ull + chunk);
        Checker checker(tally);
        for (uint64_t k = chunk * chunkPairs; k < pairs && k < (chunk + 1) * chunkPairs; ++k)
            programPair(random, checker);
        // Beside the pairs: uniform angles of the program's range and any extended real.
        std::uniform_real_distribution<double> angle(-4.7, 14.2);
        for (int k = 0; k < 64; ++k) {
            real80 x = sumOf(random, angle, pow2(-50));
            checker.sinCos(x);
            checker.atan(x * real80(1e7));
            checker.sinCos(anyFinite(random));
            checker.atan(anyFinite(random));
        }
    });
    std::vector<real80> hard = hardCases();
    onEveryCore((hard.size() + 4095) / 4096, [&](uint64_t chunk) {
        Checker checker(tally);
        for (size_t k = chunk * 4096; k < hard.size() && k < (chunk + 1) * 4096; ++k) {
            checker.sinCos(hard[k]);
            checker.atan(hard[k]);
            checker.angle(hard[k], AngleOf(k % 3));
        }
    });
    std::printf("%llu arguments (%zu hard cases), each one by one and many at once (%s path), %llu misses, "
                "%llu results from the slow path\n",
                (unsigned long long)tally.arguments.load(), hard.size(),
                trig80::manyPath() == trig80::ManyPath::Vector ? "vector" : "scalar", (unsigned long long)tally.misses.load(),
                (unsigned long long)crSlowPathResults());
    EXPECT_GE(tally.arguments.load(), sweepSize());
    EXPECT_EQ(tally.misses.load(), 0u) << tally.report();
}

// The fast path's values before rounding, against MPFR at 300 bits: never beyond the bound the
// analysis proves for each (8 units of 2^-126 mostly; next to multiples of π/2 a bound in the
// value's own last place).
TEST(Trig80, FastPathErrorStaysWithinTheProvenBound) {
    mpfr_t exact, got, x;
    mpfr_inits2(300, exact, got, x, (mpfr_ptr)nullptr);
    double worstSinCos = 0, worstAtan = 0;
    int beyond = 0;  // values outside their own bound
    auto error = [&](const trig80::Fixed& f) {
        mpfr_set_ui(got, 0, MPFR_RNDN);
        mpfr_set_ui(got, uint64_t(f.mag >> 64), MPFR_RNDN);
        mpfr_mul_2ui(got, got, 64, MPFR_RNDN);
        mpfr_add_ui(got, got, uint64_t(f.mag), MPFR_RNDN);
        mpfr_div_2si(got, got, f.scale, MPFR_RNDN);
        if (f.negative) mpfr_neg(got, got, MPFR_RNDN);
        mpfr_sub(got, got, exact, MPFR_RNDN);
        mpfr_mul_2si(got, got, f.scale, MPFR_RNDN);
        // In units of the value's last place; beyond its own bound counts double.
        double units = fabs(mpfr_get_d(got, MPFR_RNDN));
        if (units > f.bound) ++beyond;
        return f.bound > 0 ? units / f.bound * 8 : 0;
    };
    std::mt19937_64 random(99);
    std::uniform_real_distribution<double> angle(-4.7, 14.2), exponent(-33, 62);
    std::vector<real80> args = hardCases();
    args.resize(100000);  // the multiples of π/2 and the table edges
    for (int k = 0; k < 30000; ++k) {
        double a = angle(random), e = exponent(random);
        args.push_back(real80(a) * (real80(1) + pow2(-40) * real80(e)));
        double power = exponent(random), sign = angle(random);
        args.push_back(real80(std::copysign(std::exp2(power), sign)));
    }
    int taken = 0;
    for (real80 a : args) {
        trig80::Fixed s, c, t;
        oracle::toMpfr(x, a);
        if (trig80::fastSinCos(a, s, c)) {
            ++taken;
            mpfr_sin(exact, x, MPFR_RNDN);
            worstSinCos = std::max(worstSinCos, error(s));
            mpfr_cos(exact, x, MPFR_RNDN);
            worstSinCos = std::max(worstSinCos, error(c));
        }
        if (trig80::fastAtan(a, t)) {
            mpfr_atan(exact, x, MPFR_RNDN);
            worstAtan = std::max(worstAtan, error(t));
        }
    }
    mpfr_clears(exact, got, x, (mpfr_ptr)nullptr);
    std::printf("worst fast-path error, in eighths of each value's bound: sin/cos %.3f, atan %.3f\n",
                worstSinCos, worstAtan);
    EXPECT_GT(taken, 120000);
    EXPECT_EQ(beyond, 0);
    EXPECT_LE(worstSinCos, 8);
    EXPECT_LE(worstAtan, 8);
}

// Next to a multiple of π/2 the fast path still decides (the small sine in floating form);
// beyond 2^20 it does not reduce, and the exact path answers. Both answer right.
TEST(Trig80, MultiplesOfHalfPiFastAndLargeArgumentsExact) {
    struct Case {
        real80 x;
        bool slow;
    };
    real80 pi = nearestMultipleOfHalfPi(2), halfPi = nearestMultipleOfHalfPi(1);
    const Case cases[] = {
        {pi, false},      {next(pi, true), false},  {halfPi, false},      {-halfPi, false},
        {nearestMultipleOfHalfPi(7), false},        {nearestMultipleOfHalfPi(-3), false},
        {pow2(20), true}, {real80(-3e6), true},     {real80(1e300), true},
    };
    for (const Case& k : cases) {
        uint64_t before = crSlowPathResults();
        real80 s, c;
        crSinCos(k.x, s, c);
        EXPECT_EQ(crSlowPathResults() - before, k.slow ? 2u : 0u) << text(k.x);
        EXPECT_TRUE(same(s, oracle::sin(k.x))) << text(k.x);
        EXPECT_TRUE(same(c, oracle::cos(k.x))) << text(k.x);
        EXPECT_TRUE(same(crSin(k.x), s));
        EXPECT_TRUE(same(crCos(k.x), c));
    }
}

// The rounding test on values made to sit where it must refuse: at a rounding boundary (a
// half, which takes the slow path) and far from one, across a power of two.
TEST(Trig80, RoundingTestDecidesOnlyClearOfBoundaries) {
    using u128 = unsigned __int128;
    const u128 One = u128(1) << 126;  // 1.0; its last place as a 64-bit mantissa is 2^63 units
    const u128 Ulp = u128(1) << 63, Half = Ulp / 2;
    struct Case {
        u128 mag;
        unsigned bound;
        bool decided;
        real80 value;
    };
    const real80 Next = real80FromBits(0x8000000000000001, 0x3fff), Below = real80FromBits(~uint64_t(0), 0x3ffe);
    const Case cases[] = {
        {One + Half, 8, false, 0},          // a tie between 1 and the next: undecided
        {One + Half + 8, 8, false, 0},      // the bound reaches the half
        {One + Half + 9, 8, true, Next},    // just clear of it
        {One + Half - 9, 8, true, 1},
        {One + 3, 8, true, 1},              // straddles 1 from above: both ends round to 1
        {One - 3, 8, true, 1},              // and from below
        {One - Half / 2 - 8, 8, false, 0},  // a half below 1, where the last place is halved
        {One - Half / 2 - 9, 8, true, Below},
        {u128(1) << 64, 0, false, 0},       // too few bits to decide
    };
    for (const Case& k : cases) {
        real80 out = -7;
        trig80::Fixed f{k.mag, true, 126, k.bound};
        EXPECT_EQ(trig80::roundFixed(f, out), k.decided) << double(k.mag - One);
        if (k.decided) {
            EXPECT_TRUE(same(out, -k.value)) << double(k.mag - One);
        }
    }
}

// Tiny arguments against mathematics rather than MPFR (whose 80-bit recipe the exact path
// shares): for 0 < |x| <= 2^-33, |sin x - x| < |x|^3/6 and |atan x - x| < |x|^3/3 stay below
// a quarter of x's last place (even where the places halve below a power of two), and
// 1 - cos x < x^2/2 <= 2^-67, below half of 1's last place from below (2^-65): so sin x and
// atan x round to x and cos x to 1, on every path.
TEST(Trig80, TinyArgumentsRoundToThemselvesAndOne) {
    std::vector<real80> tiny;
    for (real80 x : hardCases())
        if (x != real80(0) && fabs80(x) <= pow2(-33)) tiny.push_back(x);
    ASSERT_GT(tiny.size(), 30000u);
    std::vector<real80> s(tiny.size()), c(tiny.size()), theta(tiny.size()), as(tiny.size()), ac(tiny.size());
    std::vector<AngleOf> atan(tiny.size(), AngleOf::Atan);
    crSinCosMany(tiny.data(), s.data(), c.data(), tiny.size());
    crAngleSinCosMany(tiny.data(), atan.data(), theta.data(), as.data(), ac.data(), tiny.size());
    size_t wrong = 0;
    for (size_t k = 0; k < tiny.size(); ++k) {
        real80 x = tiny[k], ss, cc;
        crSinCos(x, ss, cc);
        bool same = ss == x && cc == 1 && crAtan(x) == x && s[k] == x && c[k] == 1 && theta[k] == x &&
                    as[k] == x && ac[k] == 1 && signBit80(ss) == signBit80(x) && signBit80(theta[k]) == signBit80(x);
        if (!same && ++wrong <= 5) ADD_FAILURE() << "x = " << text(x);
    }
    EXPECT_EQ(wrong, 0u);
}

// Non-finite arguments give what the C library gives on x86-64 (the table; checked against
// sinl, cosl and atanl where real80 is its long double), invalid encodings the default NaN
// (the x87's answer to an invalid operand; the C library's sign varies with its inner path),
// on every path; signed zeros keep their sign.
TEST(Trig80, NonFiniteInvalidAndSignedZerosAsTheCLibrary) {
    struct Case {
        Real80Bits in, sinCos, atan;
    };
    const Real80Bits Indefinite{0xc000000000000000, 0xffff};
    const Case cases[] = {
        {{0x8000000000000000, 0x7fff}, Indefinite, {0xc90fdaa22168c235, 0x3fff}},  // +∞
        {{0x8000000000000000, 0xffff}, Indefinite, {0xc90fdaa22168c235, 0xbfff}},  // -∞
        {{0xc000000000000001, 0x7fff}, {0xc000000000000001, 0x7fff}, {0xc000000000000001, 0x7fff}},  // quiet NaN
        {{0xc000000000000005, 0xffff}, {0xc000000000000005, 0xffff}, {0xc000000000000005, 0xffff}},
        {{0x8000000000000001, 0x7fff}, {0xc000000000000001, 0x7fff}, {0xc000000000000001, 0x7fff}},  // signalling: quietened
        {{0x8000000000000007, 0xffff}, {0xc000000000000007, 0xffff}, {0xc000000000000007, 0xffff}},
        {{0x0000000000000000, 0x7fff}, Indefinite, Indefinite},  // pseudo-infinity
        {{0x4000000000000000, 0x7fff}, Indefinite, Indefinite},  // pseudo-NaN
        {{0x0000000000001234, 0x1234}, Indefinite, Indefinite},  // unnormals
        {{0x7fffffffffffffff, 0x3fff}, Indefinite, Indefinite},
    };
    auto bitsSame = [](real80 v, Real80Bits b) {
        Real80Bits got = bitsOf(v);
        return got.significand == b.significand && got.signExponent == b.signExponent;
    };
    for (const Case& k : cases) {
        real80 x = real80FromBits(k.in.significand, k.in.signExponent);
        real80 s, c, many[3], theta[1], as[1], ac[1];
        crSinCos(x, s, c);
        crSinCosMany(&x, &many[0], &many[1], 1);
        AngleOf given = AngleOf::Given;
        crAngleSinCosMany(&x, &given, theta, as, ac, 1);
        many[2] = crAtan(x);
        std::string what = "x = " + std::to_string(k.in.signExponent) + ":" + std::to_string(k.in.significand);
        EXPECT_TRUE(bitsSame(s, k.sinCos) && bitsSame(c, k.sinCos)) << what;
        EXPECT_TRUE(bitsSame(many[0], k.sinCos) && bitsSame(many[1], k.sinCos)) << what;
        EXPECT_TRUE(bitsSame(as[0], k.sinCos) && bitsSame(ac[0], k.sinCos)) << what;
        EXPECT_TRUE(bitsSame(many[2], k.atan)) << what;
#if TAV_X87_REAL
        bool invalid = !(k.in.significand >> 63);
        if (!invalid) {
            EXPECT_TRUE(bitsSame(sinl(x), k.sinCos) && bitsSame(cosl(x), k.sinCos) && bitsSame(atanl(x), k.atan))
                << what;
        }
#endif
    }
    for (real80 z : {real80(0), -real80(0)}) {
        real80 s, c;
        crSinCos(z, s, c);
        EXPECT_TRUE(bitsOf(s).signExponent == bitsOf(z).signExponent && s == z);
        EXPECT_TRUE(same(c, real80(1)));
        EXPECT_TRUE(same(crAtan(z), z));
    }
}

// The exact path on its own against MPFR, for every kind of argument: the hard cases, any
// finite real (most of them huge, so the reduction reaches deep into 2/π), the real nearest
// k·π/2 for k up to 2^1000 (results of a fraction of their ulp), and the program's angles;
// every tenth also from the lowest precision, so that nearly every one retries at more bits.
TEST(Trig80, ExactPathCorrectlyRoundedWithItsRetries) {
    std::vector<real80> args;
    for (real80 x : hardCases())
        if (isFinite80(x)) args.push_back(x);
    std::mt19937_64 random(23);
    std::uniform_real_distribution<double> angle(-4.7, 14.2);
    for (int k = 0; k < 40000; ++k) {
        args.push_back(anyFinite(random));
        args.push_back(sumOf(random, angle, pow2(-50)));
    }
    mpfr_t multiple;
    mpfr_init2(multiple, 1400);
    for (int k = 0; k < 4000; ++k) {
        mpfr_const_pi(multiple, MPFR_RNDN);
        mpfr_mul_ui(multiple, multiple, unsigned(random() >> 1), MPFR_RNDN);
        mpfr_mul_2si(multiple, multiple, long(random() % 1000), MPFR_RNDN);
        args.push_back(oracle::nearest(multiple));
    }
    mpfr_clear(multiple);
    // From the first precision, then from 64 bits (every tenth argument).
    Tally tally;
    uint64_t retries[2] = {};
    std::atomic<uint64_t> lowStarts{0};
    for (int pass = 0; pass < 2; ++pass) {
        const int first = pass == 0 ? trig80::ExactFirstLimbs : 2;
        uint64_t before = trig80::exactRetries();
        onEveryCore((args.size() + 4095) / 4096, [&](uint64_t chunk) {
            for (size_t k = chunk * 4096; k < args.size() && k < (chunk + 1) * 4096; ++k) {
                if (pass == 1 && k % 10 != 0) continue;
                real80 x = args[k], s, c, ws, wc;
                oracle::sinCos(x, ws, wc);
                trig80::exactSinCos(x, s, c, first);
                tally.check("exact sin", x, s, ws);
                tally.check("exact cos", x, c, wc);
                tally.check("exact atan", x, trig80::exactAtan(x, first), oracle::atan(x));
                tally.arguments.fetch_add(1, std::memory_order_relaxed);
                if (pass == 1 && !(fabs80(x) < pow2(-33))) lowStarts.fetch_add(1);  // tiny ones need no evaluation
            }
        });
        retries[pass] = trig80::exactRetries() - before;
    }
    std::printf("exact path: %llu arguments (sin and cos, atan), %llu misses; retries at more bits: %llu from the first "
                "precision, %llu from 64 bits (%llu arguments)\n",
                (unsigned long long)tally.arguments.load(), (unsigned long long)tally.misses.load(),
                (unsigned long long)retries[0], (unsigned long long)retries[1], (unsigned long long)lowStarts.load());
    EXPECT_EQ(tally.misses.load(), 0u) << tally.report();
    // From 64 bits nothing is decided: both evaluations of each argument retry at least once.
    EXPECT_GE(retries[1], 2 * lowStarts.load());
}

// The exact path's values before rounding, at every precision, against MPFR at 256 bits more:
// never beyond the bound its analysis gives (which the retries rely on even where a result
// rounds right anyway).
TEST(Trig80, ExactPathErrorStaysWithinItsBound) {
    std::mt19937_64 random(37);
    std::uniform_real_distribution<double> angle(-4.7, 14.2), exponent(-33, 80);
    std::vector<real80> args;
    for (int k = 0; k < 400; ++k) {
        real80 x = anyFinite(random);
        if (!(fabs80(x) < pow2(-33))) args.push_back(x);
        args.push_back(sumOf(random, angle, pow2(-50)));
        double e = exponent(random), sign = angle(random);
        args.push_back(real80(std::copysign(std::exp2(e), sign)));
        args.push_back(nearestMultipleOfHalfPi((long long)(random() % 2000) - 1000));
    }
    double worst = 0;  // the largest error as a share of its bound
    size_t values = 0;
    for (int limbs : {2, 3, 4, 6, 10, 18, 34, 66}) {
        const int F = 64 * (limbs - 1);
        mpfr_t x, exact, got;
        mpfr_inits2(F + 320, x, exact, got, (mpfr_ptr)nullptr);
        auto share = [&](const trig80::ExactValue& v) {
            mpfr_set_ui(got, 0, MPFR_RNDN);
            for (size_t i = v.limbs.size(); i-- > 0;) {
                mpfr_mul_2ui(got, got, 64, MPFR_RNDN);
                mpfr_add_ui(got, got, v.limbs[i], MPFR_RNDN);  // exact at this precision
            }
            if (v.negative) mpfr_neg(got, got, MPFR_RNDN);
            mpfr_mul_2si(exact, exact, F, MPFR_RNDN);
            mpfr_sub(got, got, exact, MPFR_RNDN);
            ++values;
            return std::fabs(mpfr_get_d(got, MPFR_RNDN)) / double(v.bound);
        };
        size_t count = limbs >= 34 ? args.size() / 8 : args.size();
        for (size_t k = 0; k < count; ++k) {
            oracle::toMpfr(x, args[k]);
            mpfr_sin(exact, x, MPFR_RNDN);
            worst = std::max(worst, share(trig80::exactSinValue(args[k], limbs)));
            mpfr_cos(exact, x, MPFR_RNDN);
            worst = std::max(worst, share(trig80::exactCosValue(args[k], limbs)));
            mpfr_atan(exact, x, MPFR_RNDN);
            worst = std::max(worst, share(trig80::exactAtanValue(args[k], limbs)));
        }
        mpfr_clears(x, exact, got, (mpfr_ptr)nullptr);
    }
    std::printf("exact path: %zu values at 8 precisions, the worst error %.3f of its bound\n", values, worst);
    EXPECT_LT(worst, 1);
}

// Each precision of the exact path as the first: the same results at 64 · 2 to 64 · 65 bits
// of fraction (fewer arguments where the evaluations are slow).
TEST(Trig80, ExactPathAtEveryPrecision) {
    std::mt19937_64 random(31);
    std::vector<real80> args;
    std::uniform_real_distribution<double> angle(-4.7, 14.2);
    for (int k = 0; k < 1000; ++k) {
        args.push_back(anyFinite(random));
        args.push_back(sumOf(random, angle, pow2(-50)));
        args.push_back(nearestMultipleOfHalfPi((long long)(random() % 2000) - 1000));
    }
    struct Step {
        int limbs;
        size_t count;
    };
    const Step steps[] = {{3, 3000}, {6, 3000}, {10, 3000}, {18, 3000}, {34, 1500}, {66, 600}};
    Tally tally;
    for (const Step& step : steps) {
        onEveryCore(step.count, [&](uint64_t k) {
            real80 x = args[k], s, c, ws, wc;
            oracle::sinCos(x, ws, wc);
            trig80::exactSinCos(x, s, c, step.limbs);
            tally.check("exact sin", x, s, ws);
            tally.check("exact cos", x, c, wc);
            tally.check("exact atan", x, trig80::exactAtan(x, step.limbs), oracle::atan(x));
            tally.arguments.fetch_add(1, std::memory_order_relaxed);
        });
    }
    EXPECT_EQ(tally.misses.load(), 0u) << tally.report();
}

// The vector kernels' double-double values before rounding, against MPFR at 300 bits: within
// the bound their analysis proves (below 2^-86 for sin and cos, 2^-87 for atan; the rounding
// test assumes 2^-80), and deciding nearly every argument of the program's kind.
TEST(Trig80, VectorKernelsErrorWithinTheProvenBound) {
#if !TAV_TRIG80_VECTOR
    GTEST_SKIP() << "no vector kernels on this machine";
#else
    if (!trig80::vec::haveAvx2Fma()) GTEST_SKIP() << "no AVX2 and FMA here";
    const trig80::vec::Tables& t = trig80::vec::tables();
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> angle(-4.7, 14.2), exponent(-60, 60);
    std::vector<real80> args = hardCases();
    args.resize(60000);
    size_t programKind = 0;
    for (int k = 0; k < 100000; ++k) {
        args.push_back(sumOf(random, angle, pow2(-50)));
        double e = exponent(random), sign = angle(random), a = angle(random);
        args.push_back(real80(std::copysign(std::exp2(e), sign)) * (real80(1) + pow2(-30) * real80(a)));
        programKind += 2;
    }
    mpfr_t x, exact, got;
    mpfr_inits2(300, x, exact, got, (mpfr_ptr)nullptr);
    auto relative = [&](double hi, double lo) {
        mpfr_set_d(got, hi, MPFR_RNDN);
        mpfr_add_d(got, got, lo, MPFR_RNDN);
        mpfr_sub(got, got, exact, MPFR_RNDN);
        mpfr_div(got, got, exact, MPFR_RNDN);
        return fabs(mpfr_get_d(got, MPFR_RNDN));
    };
    double worstSinCos = 0, worstAtan = 0;
    size_t sinCosDecided = 0, atanDecided = 0, programSinCos = 0, programAtan = 0;
    for (size_t k = 0; k + 4 <= args.size(); k += 4) {
        double hi[4], lo[4], sh[4], sl[4], ch[4], cl[4], ah[4], al[4];
        for (int b = 0; b < 4; ++b) {
            hi[b] = toDouble(args[k + b]);
            lo[b] = toDouble(args[k + b] - real80(hi[b]));
        }
        unsigned sc = trig80::vec::sinCosPairsAvx2(t, hi, lo, sh, sl, ch, cl);
        unsigned at = trig80::vec::atanPairsAvx2(t, hi, lo, ah, al);
        for (int b = 0; b < 4; ++b) {
            bool program = k + b >= args.size() - programKind;
            mpfr_set_d(x, hi[b], MPFR_RNDN);
            mpfr_add_d(x, x, lo[b], MPFR_RNDN);
            if (sc >> b & 1) {
                ++sinCosDecided;
                programSinCos += program;
                mpfr_sin(exact, x, MPFR_RNDN);
                worstSinCos = std::max(worstSinCos, relative(sh[b], sl[b]));
                mpfr_cos(exact, x, MPFR_RNDN);
                worstSinCos = std::max(worstSinCos, relative(ch[b], cl[b]));
            }
            if (at >> b & 1) {
                ++atanDecided;
                programAtan += program;
                mpfr_atan(exact, x, MPFR_RNDN);
                worstAtan = std::max(worstAtan, relative(ah[b], al[b]));
            }
        }
    }
    mpfr_clears(x, exact, got, (mpfr_ptr)nullptr);
    std::printf("vector kernels: worst relative error sin/cos 2^%.2f over %zu, atan 2^%.2f over %zu\n",
                std::log2(worstSinCos), sinCosDecided, std::log2(worstAtan), atanDecided);
    EXPECT_LT(worstSinCos, 0x1p-86);
    EXPECT_LT(worstAtan, 0x1p-87);
    // The angles lie in the kernel's range, the quotients too: nearly all decided.
    EXPECT_GT(double(programSinCos), 0.49 * double(programKind));  // half are angles
    EXPECT_GT(double(programAtan), 0.999 * double(programKind));
#endif
}

// The two paths of crSinCosMany and crAngleSinCosMany give the same results as the single
// calls, for every count around the kernels' groups of four and chunks of 64 and blocks of
// 256, with arguments the kernels decline mixed in, angles of every kind, and the outputs of
// crSinCosMany written over its inputs.
TEST(Trig80, ManyAtOnceEveryPathEveryCountInPlace) {
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> angle(-4.7, 14.2);
    std::vector<real80> pool;
    for (int k = 0; k < 700; ++k) {
        double a = angle(random), b = angle(random);
        pool.push_back(real80(a) * (real80(1) + pow2(-40) * real80(b)));
    }
    const real80 odd[] = {real80(0), -real80(0), Inf,        -Inf,          QuietNan, real80(1e-300), pow2(-16445),
                          real80(1e30), real80(-3e6), nearestMultipleOfHalfPi(2), pow2(-41)};
    for (size_t k = 0; k < pool.size(); k += 37) pool[k] = odd[(k / 37) % (sizeof odd / sizeof odd[0])];
    std::vector<AngleOf> how(pool.size());
    for (size_t k = 0; k < how.size(); ++k) how[k] = AngleOf((k * 7 / 3) % 3);
    const trig80::ManyPath paths[] = {trig80::ManyPath::Scalar, trig80::ManyPath::Vector};
    for (trig80::ManyPath path : paths) {
        if (!trig80::useManyPath(path)) continue;  // no vector path on this processor
        for (size_t n : {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 63, 64, 65, 255, 256, 257, 600}) {
            std::vector<real80> s(n), c(n), inPlace(pool.begin(), pool.begin() + long(n)), cosInPlace(n);
            crSinCosMany(pool.data(), s.data(), c.data(), n);
            crSinCosMany(inPlace.data(), inPlace.data(), cosInPlace.data(), n);
            std::vector<real80> theta(n), as(n), ac(n);
            crAngleSinCosMany(pool.data(), how.data(), theta.data(), as.data(), ac.data(), n);
            for (size_t k = 0; k < n; ++k) {
                real80 ws, wc;
                crSinCos(pool[k], ws, wc);
                EXPECT_TRUE(same(s[k], ws) && same(c[k], wc))
                    << "path " << int(path) << " n " << n << " k " << k << " x " << text(pool[k]);
                EXPECT_TRUE(same(inPlace[k], ws) && same(cosInPlace[k], wc))
                    << "in place, path " << int(path) << " n " << n << " k " << k;
                real80 a = crAtan(pool[k]);
                real80 wt = how[k] == AngleOf::Atan ? a : how[k] == AngleOf::PiPlusAtan ? Pi80 + a : pool[k];
                crSinCos(wt, ws, wc);
                EXPECT_TRUE(same(theta[k], wt) && same(as[k], ws) && same(ac[k], wc))
                    << "angles, path " << int(path) << " n " << n << " k " << k << " how " << int(how[k]);
            }
        }
    }
    trig80::useManyPath(trig80::vec::haveAvx2Fma() ? trig80::ManyPath::Vector : trig80::ManyPath::Scalar);
}

}  // namespace
