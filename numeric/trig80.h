// SPDX-License-Identifier: GPL-3.0-or-later
// Correctly rounded sine, cosine and arctangent of 80-bit extended reals.
//
// Every finite argument gives the exact value rounded to the nearest 64-bit-mantissa extended
// real, ties to even (the exact value of a non-zero argument is never a tie). Non-finite
// arguments give what the C library's sinl, cosl and atanl give on x86-64, invalid encodings
// (unnormals, pseudo-infinities, pseudo-NaNs) the default NaN. The results do not depend on
// the C library, the processor or the path taken: they are the one correctly rounded value.
//
// How: a fast path in 128-bit fixed point with a proven error bound, then a rounding test; the
// rare arguments the test cannot decide go to an exact evaluation in multiprecision fixed point
// (trig80_exact.cpp). Integer arithmetic throughout (the vector kernels' doubles on x86-64 give
// the same results), so every machine and both kinds of real80 give the same bits. The error
// analyses are beside the code they bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "numeric/real80.h"

// ---- The functions ----

// sin x and cos x, both correctly rounded.
void crSinCos(real80 x, real80& s, real80& c);
// sin x, correctly rounded.
real80 crSin(real80 x);
// cos x, correctly rounded.
real80 crCos(real80 x);
// arctan x in [-π/2, π/2], correctly rounded.
real80 crAtan(real80 x);

// ---- Many arguments at once ----
//
// The same correctly rounded results as the calls above, for n arguments: s[k], c[k] from
// crSinCos(x[k]). An output may be its input array (the same places), not a shifted part of
// it. Faster per argument than one call each; the path (vector or scalar) is chosen at run
// time from the processor, and every path gives the same results.
void crSinCosMany(const real80* x, real80* s, real80* c, std::size_t n);

// Angles made from arctangents, and their sines and cosines, many at once: for each k,
// theta[k] = atan q[k] (AngleOf::Atan), the 80-bit value nearest Pi80 + atan q[k]
// (AngleOf::PiPlusAtan: one rounding of the exact sum, as an 80-bit addition gives it), or
// q[k] itself (AngleOf::Given); then s[k], c[k] = sin and cos of theta[k]. Every arctangent,
// sine and cosine correctly rounded. theta, s and c must not overlap q.
constexpr real80 Pi80 = real80FromBits(0xc90fdaa22168c235, 0x4000);  // the 80-bit value nearest π
enum class AngleOf : uint8_t { Atan, PiPlusAtan, Given };
void crAngleSinCosMany(const real80* q, const AngleOf* how, real80* theta, real80* s, real80* c, std::size_t n);

// ---- What the tests and benchmarks look at ----

// How many results so far came from the exact slow path (all threads).
uint64_t crSlowPathResults();

namespace trig80 {

// The path of crSinCosMany and crAngleSinCosMany: AVX2 and FMA vectors, or the single-argument
// functions one by one. The processor decides unless a test or benchmark has chosen; choosing
// the vector path fails (false) on a processor without it.
enum class ManyPath { Scalar, Vector };
ManyPath manyPath();
bool useManyPath(ManyPath path);

// A fast-path value before rounding: ±mag · 2^-scale, within `bound` units of 2^-scale of the
// exact value. Mostly Q2.126 (scale 126); a sine next to a multiple of π carries a larger scale.
struct Fixed {
    unsigned __int128 mag = 0;
    bool negative = false;
    int scale = 126;
    unsigned bound = 0;
};

// The proven bounds of the fast path in Q2.126 (the analysis in trig80.cpp).
constexpr unsigned SinCosErrorBound = 8;
constexpr unsigned AtanErrorBound = 8;

// The fast path's sin x and cos x before rounding, each within its bound of the exact value;
// false for the arguments it does not take (|x| < 2^-33, |x| >= 2^20, non-finite, invalid).
bool fastSinCos(real80 x, Fixed& s, Fixed& c);
// The fast path's arctan x before rounding, within its bound; false for |x| < 2^-33 and
// non-finite x.
bool fastAtan(real80 x, Fixed& a);
// The rounding test: the nearest extended real to every value within f.bound of f, when they
// all round alike (then true); false when the interval holds a rounding boundary.
bool roundFixed(const Fixed& f, real80& out);

// The exact slow path on its own (trig80_exact.cpp), correctly rounded for every finite x.
// firstLimbs: the precision of the first evaluation in 64-bit limbs (2, 3, 4, 6, 10, 18, 34 or
// 66, one of them the integer part; the tests start low to make the retries happen).
constexpr int ExactFirstLimbs = 4;
void exactSinCos(real80 x, real80& s, real80& c, int firstLimbs = ExactFirstLimbs);
real80 exactSin(real80 x);
real80 exactCos(real80 x);
real80 exactAtan(real80 x, int firstLimbs = ExactFirstLimbs);
// How many evaluations so far were not decided and went on at more bits (all threads).
uint64_t exactRetries();
// One evaluation of the exact path at `limbs` limbs (one of them the integer part), before
// rounding, for |x| >= 2^-33: the magnitude (limbs from the lowest), its sign, and the bound
// on its error in units of its last limb's lowest bit.
struct ExactValue {
    std::vector<uint64_t> limbs;
    bool negative;
    uint64_t bound;
};
ExactValue exactSinValue(real80 x, int limbs);
ExactValue exactCosValue(real80 x, int limbs);
ExactValue exactAtanValue(real80 x, int limbs);

// The real mantissa · 2^exponent (mantissa with its top bit set, a normal result).
inline real80 assembled(uint64_t mantissa, int exponent, bool negative) {
    return real80FromBits(mantissa, uint16_t((exponent + 63 + 16383) | (negative ? 0x8000 : 0)));
}

}  // namespace trig80
