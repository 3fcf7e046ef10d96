// Correctly rounded sine, cosine and arctangent of 80-bit extended reals.
//
// Every finite argument gives the exact value rounded to the nearest 64-bit-mantissa extended
// real, ties to even (the exact value of a non-zero argument is never a tie). Non-finite
// arguments give what the C library's sinl, cosl and atanl give. The results do not depend on
// the C library, the processor or the path taken: they are the one correctly rounded value.
//
// How: a fast path in 128-bit fixed point with a proven error bound, then a rounding test; the
// rare arguments the test cannot decide go to an exact evaluation with MPFR. The error
// analysis is in trig80.cpp, beside the code it bounds. Includes nothing of the program.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- The functions ----

// sin x and cos x, both correctly rounded.
void crSinCos(long double x, long double& s, long double& c);
// sin x, correctly rounded.
long double crSin(long double x);
// cos x, correctly rounded.
long double crCos(long double x);
// arctan x in [-π/2, π/2], correctly rounded.
long double crAtan(long double x);

// ---- Many arguments at once ----
//
// The same correctly rounded results as the calls above, for n arguments: s[k], c[k] from
// crSinCos(x[k]). An output may be its input array (the same places), not a shifted part of
// it. Faster per argument than one call each; the path (vector or scalar) is chosen at run
// time from the processor, and every path gives the same results.
void crSinCosMany(const long double* x, long double* s, long double* c, std::size_t n);

// Angles made from arctangents, and their sines and cosines, many at once: for each k,
// theta[k] = atan q[k] (AngleOf::Atan), the 80-bit value nearest Pi80 + atan q[k]
// (AngleOf::PiPlusAtan: one rounding of the exact sum, as an 80-bit addition gives it), or
// q[k] itself (AngleOf::Given); then s[k], c[k] = sin and cos of theta[k]. Every arctangent,
// sine and cosine correctly rounded. theta, s and c must not overlap q.
constexpr long double Pi80 = 3.14159265358979323846264338327950288L;  // the 80-bit value nearest π
enum class AngleOf : uint8_t { Atan, PiPlusAtan, Given };
void crAngleSinCosMany(const long double* q, const AngleOf* how, long double* theta, long double* s, long double* c,
                       std::size_t n);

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
// false for the arguments it does not take (|x| < 2^-33, |x| >= 2^20, non-finite).
bool fastSinCos(long double x, Fixed& s, Fixed& c);
// The fast path's arctan x before rounding, within its bound; false for |x| < 2^-33 and
// non-finite x.
bool fastAtan(long double x, Fixed& a);
// The rounding test: the nearest extended real to every value within f.bound of f, when they
// all round alike (then true); false when the interval holds a rounding boundary.
bool roundFixed(const Fixed& f, long double& out);

// The exact slow path on its own (MPFR, correctly rounded, subnormals as the format has them).
long double exactSin(long double x);
long double exactCos(long double x);
long double exactAtan(long double x);

}  // namespace trig80
