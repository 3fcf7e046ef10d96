// What the six draw functions share: the trigonometry of a step, the direction of a vector, the
// speed colour, the wrap of the world, the plot rule and the stop tests. The pulls of the pairs,
// which write the draw state, go in batches through draw/pairbatch.h.
// All arithmetic is 80-bit, in the order of the formulas; the trails depend on the last bits.
// Sine, cosine and arctangent are the correctly rounded ones (numeric/trig80.h), so a trail is
// the same with every C library and processor.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "draw/runstate.h"
#include "model/model.h"
#include "model/session.h"
#include "numeric/trig80.h"

constexpr long double Pi = 3.14159265358979323846264338327950288L;
constexpr long double HalfPi = Pi / 2;  // exact: halving changes only the exponent
// The turn of the acceleration term in "Tricky real", the 80-bit value nearest to π/1000.
constexpr long double TrickyNudge = 0.00314159265358979323846264338327950288L;

// ---- Rules ----

// Round: to the nearest integer, halves to the even one, into 32 bits; false (out untouched)
// when the value is a NaN or does not fit. The FPU's own store in its nearest-even mode: the
// same result as roundToInt32, without the library call and the mode switch of a cast.
inline bool roundPixel(long double v, int32_t& out) {
    long long r;
    __asm__("fistpll %0" : "=m"(r) : "t"(v) : "st");
    // NaN, infinities and values beyond 64 bits store the "integer indefinite", INT64_MIN.
    if (r < -2147483648LL || r > 2147483647LL) return false;
    out = int32_t(r);
    return true;
}

// ---- The trigonometry of a step ----

// The draw functions' own: correctly rounded. The many-argument forms give the same results as
// the single calls, faster per argument.
struct RoundedTrig {
    static long double atan(long double q) { return crAtan(q); }
    static void sinCos(long double x, long double& s, long double& c) { crSinCos(x, s, c); }
    static void atanMany(const long double* q, long double* out, int n) { crAtanMany(q, out, std::size_t(n)); }
    static void sinCosMany(const long double* x, long double* s, long double* c, int n) {
        crSinCosMany(x, s, c, std::size_t(n));
    }
};
// Yardsticks for bench/draw_bench, never drawn with: the C library's functions, and none at
// all (results that follow the argument at no cost) for the floor of the rest of a pair.
struct LibraryTrig {
    static long double atan(long double q) { return atanl(q); }
    static void sinCos(long double x, long double& s, long double& c) { sincosl(x, &s, &c); }
    static void atanMany(const long double* q, long double* out, int n) {
        for (int k = 0; k < n; ++k) out[k] = atanl(q[k]);
    }
    static void sinCosMany(const long double* x, long double* s, long double* c, int n) {
        for (int k = 0; k < n; ++k) sinCos(x[k], s[k], c[k]);
    }
};
struct NoTrig {
    static long double atan(long double q) { return q; }
    static void sinCos(long double x, long double& s, long double& c) { s = c = x; }
    static void atanMany(const long double* q, long double* out, int n) {
        for (int k = 0; k < n; ++k) out[k] = q[k];
    }
    static void sinCosMany(const long double* x, long double* s, long double* c, int n) {
        for (int k = 0; k < n; ++k) s[k] = c[k] = x[k];
    }
};

// ---- Rules ----

// Direction of (dx, dy) in radians, from -π/2 up to 3π/2; (0, dy) gives ±π/2, minus zero
// counting as zero. The pulls compute theirs in batches (draw/pairbatch.h) by the same rule.
template <class Trig = RoundedTrig>
inline long double directionAngle(long double dx, long double dy) {
    if (dx < 0) return Pi + Trig::atan(dy / dx);
    if (dx > 0) return Trig::atan(dy / dx);
    return dy >= 0 ? HalfPi : -HalfPi;
}
// Round(colorRate × speed + colorOffset) mod colorCount of the run (the remainder takes the
// dividend's sign). False when the value does not fit 32 bits.
bool speedColor(const DrawRun& run, long double colorRate, long double vx, long double vy, int32_t& color);
// One wrap into 0..size: above size subtract it, below 0 add it; 0 and size stay.
inline long double wrapCoordinate(long double v, long double size) {
    if (v > size) return v - size;
    if (v < 0) return v + size;
    return v;
}
// Puts a pixel in colours 0 and up; a negative colour is skipped.
void plotSpeedPixel(int32_t px, int32_t py, int32_t color);
// The plot rule of the full variants: when the body has reached another pixel of the
// unzoomed screen, a pixel in its speed colour, inside the zoom window when `zoomed` is set.
// Values that do not fit 32 bits skip the pixel.
void plotIfMoved(const DrawRun& run, long double oldX, long double oldY, long double newX, long double newY,
                 long double vx, long double vy);
// cos and sin of state.lastAngle: those noted with it, or computed afresh when lastAngle has
// changed since (minus zero counting as an angle of its own).
template <class Trig = RoundedTrig>
inline void lastAngleCosSin(DrawState& state, long double& c, long double& s) {
    AngleTrig& t = state.lastAngleTrig;
    if (!(state.lastAngle == t.angle) || std::signbit(state.lastAngle) != std::signbit(t.angle)) {
        t.angle = state.lastAngle;
        Trig::sinCos(t.angle, t.sin, t.cos);
    }
    c = t.cos;
    s = t.sin;
}

// ---- Stop tests, after each complete step (each counts the step in run.steps) ----
//
// Each first reports the end of a step to the pace control (pc/pace.h), which may wait.

// Reads the buttons into lastButtons; true when (buttons AND 5) is 1 or 4 ("Real", "Easy",
// "Tricky real"), or when a key is waiting (not read).
bool fullStopTest(DrawRun& run);
// The same with any of left and middle: (buttons AND 5) != 0 ("Tricky easy").
bool trickyEasyStopTest(DrawRun& run);
// A key is waiting (Quick variants; the mouse is not read).
bool quickStopTest(DrawRun& run);
