// SPDX-License-Identifier: GPL-3.0-or-later
// What the six draw functions share: the trigonometry of a step, the direction of a vector, the
// speed colour, the wrap of the world, the plot rule and the stop tests. The pulls of the pairs,
// which write the draw state, go in batches through draw/pairbatch.h.
// All arithmetic is 80-bit, in the order of the formulas; the trails depend on the last bits.
// Sine, cosine and arctangent are the correctly rounded ones (numeric/trig80.h), so a trail is
// the same with every C library and processor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "draw/runstate.h"
#include "model/model.h"
#include "model/session.h"
#include "numeric/trig80.h"

constexpr real80 Pi = Pi80;  // the 80-bit value nearest π (numeric/trig80.h)
CHECK_REAL80(Pi, 3.14159265358979323846264338327950288L);
constexpr real80 HalfPi = Pi / 2;  // exact: halving changes only the exponent
// The turn of the acceleration term in "Tricky real", the 80-bit value nearest to π/1000.
constexpr real80 TrickyNudge = real80FromBits(0xCDE32DB45B8E16BD, 0x3FF6);
CHECK_REAL80(TrickyNudge, 0.00314159265358979323846264338327950288L);

// ---- Rules ----

// Round: to the nearest integer, halves to the even one, into 32 bits; false (out untouched)
// when the value is a NaN or does not fit. The x87's own store in its nearest-even mode: the
// same result as roundToInt32, without the library call and the mode switch of a cast.
inline bool roundPixel(real80 v, int32_t& out) {
    // NaN, infinities and values beyond 64 bits store the "integer indefinite", INT64_MIN.
    int64_t r = storeInt64(v);
    if (r < INT32_MIN || r > INT32_MAX) return false;
    out = int32_t(r);
    return true;
}

// ---- The trigonometry of a step ----

// The draw functions' own: correctly rounded. The many-argument forms give the same results as
// the single calls, faster per argument.
// angleSinCosMany: the angles of many pulls (atan q, Pi + atan q, or an angle given, as
// AngleOf says: the rule of directionAngle) with their sines and cosines, all at once.
struct RoundedTrig {
    static real80 atan(real80 q) { return crAtan(q); }
    static void sinCos(real80 x, real80& s, real80& c) { crSinCos(x, s, c); }
    static void sinCosMany(const real80* x, real80* s, real80* c, int n) {
        crSinCosMany(x, s, c, std::size_t(n));
    }
    static void angleSinCosMany(const real80* q, const AngleOf* how, real80* theta, real80* s,
                                real80* c, int n) {
        crAngleSinCosMany(q, how, theta, s, c, std::size_t(n));
    }
};
// Yardsticks for bench/draw_bench, never drawn with: the C library's functions (of long double
// on the x87, of double with the software real), and none at all (results that follow the
// argument at no cost) for the floor of the rest of a pair.
struct LibraryTrig {
#if TAV_X87_REAL
    static real80 atan(real80 q) { return atanl(q); }
    static void sinCos(real80 x, real80& s, real80& c) { sincosl(x, &s, &c); }
#else
    static real80 atan(real80 q) { return __builtin_atan(toDouble(q)); }
    static void sinCos(real80 x, real80& s, real80& c) {
        s = __builtin_sin(toDouble(x));
        c = __builtin_cos(toDouble(x));
    }
#endif
    static void sinCosMany(const real80* x, real80* s, real80* c, int n) {
        for (int k = 0; k < n; ++k) sinCos(x[k], s[k], c[k]);
    }
    static void angleSinCosMany(const real80* q, const AngleOf* how, real80* theta, real80* s,
                                real80* c, int n) {
        for (int k = 0; k < n; ++k) {
            theta[k] = how[k] == AngleOf::Given ? q[k] : how[k] == AngleOf::PiPlusAtan ? Pi + atan(q[k]) : atan(q[k]);
            sinCos(theta[k], s[k], c[k]);
        }
    }
};
struct NoTrig {
    static real80 atan(real80 q) { return q; }
    static void sinCos(real80 x, real80& s, real80& c) { s = c = x; }
    static void sinCosMany(const real80* x, real80* s, real80* c, int n) {
        for (int k = 0; k < n; ++k) s[k] = c[k] = x[k];
    }
    static void angleSinCosMany(const real80* q, const AngleOf*, real80* theta, real80* s,
                                real80* c, int n) {
        for (int k = 0; k < n; ++k) theta[k] = s[k] = c[k] = q[k];
    }
};

// ---- Rules ----

// Direction of (dx, dy) in radians, from -π/2 up to 3π/2; (0, dy) gives ±π/2, minus zero
// counting as zero. The pulls compute theirs in batches (draw/pairbatch.h) by the same rule.
template <class Trig = RoundedTrig>
inline real80 directionAngle(real80 dx, real80 dy) {
    if (dx < 0) return Pi + Trig::atan(dy / dx);
    if (dx > 0) return Trig::atan(dy / dx);
    return dy >= 0 ? HalfPi : -HalfPi;
}
// Round(colorRate × speed + colorOffset) mod colorCount of the run (the remainder takes the
// dividend's sign). False when the value does not fit 32 bits.
bool speedColor(const DrawRun& run, const real80& colorRate, const real80& vx, const real80& vy,
                int32_t& color);
// One wrap into 0..size: above size subtract it, below 0 add it; 0 and size stay.
inline real80 wrapCoordinate(real80 v, real80 size) {
    if (v > size) return v - size;
    if (v < 0) return v + size;
    return v;
}
// Puts a pixel in colours 0 and up; a negative colour is skipped.
void plotSpeedPixel(int32_t px, int32_t py, int32_t color);
// The plot rule of the full variants: when the body has reached another pixel of the
// unzoomed screen, a pixel in its speed colour, inside the zoom window when `zoomed` is set.
// Values that do not fit 32 bits skip the pixel. (The reals by reference: an 80-bit value
// passed by value is stored and loaded again, several cycles each.)
void plotIfMoved(const DrawRun& run, const real80& oldX, const real80& oldY, const real80& newX,
                 const real80& newY, const real80& vx, const real80& vy);
// cos and sin of state.lastAngle: those noted with it, or computed afresh when lastAngle has
// changed since (minus zero counting as an angle of its own).
template <class Trig = RoundedTrig>
inline void lastAngleCosSin(DrawState& state, real80& c, real80& s) {
    AngleTrig& t = state.lastAngleTrig;
    // The same 80 bits: the same angle (and minus zero not plus zero). Compared as bytes, not
    // with the FPU, whose 80-bit loads cost several cycles; values equal in other encodings
    // are merely computed afresh.
    if (std::memcmp(&state.lastAngle, &t.angle, 10) != 0) {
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
