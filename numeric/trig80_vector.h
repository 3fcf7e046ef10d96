// SPDX-License-Identifier: GPL-3.0-or-later
// The vector fast path of crSinCosMany and crAngleSinCosMany: double-double arithmetic, four
// arguments at a time with AVX2 and FMA. Inside numeric/ only (and its tests): the callers
// use trig80.h. The error analysis heads trig80_avx2.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

// The kernels exist on x86-64 only (chosen at run time where the processor has AVX2 and FMA).
#if defined(__x86_64__)
#define TAV_TRIG80_VECTOR 1
#else
#define TAV_TRIG80_VECTOR 0
#endif

namespace trig80::vec {

// An 80-bit real as real80 lays it out in memory, 16 bytes apart: the 64-bit significand,
// then the sign and exponent in the low 16 bits of the next 8 bytes (the rest padding). The
// kernels read and write reals through this record only, so that no header of the program is
// compiled with AVX2 (an inline function of one could otherwise run on a processor without it).
struct Slot {
    uint64_t significand;
    uint64_t signExponent;
};

// The constants and tables the kernels read (trig80_tables.cpp, generated).
struct Tables {
    double sinHi[1280], sinLo[1280];  // sin(jπ/512), j = 0..1279 (a turn and a quarter), as a double-double
    double atanHi[257], atanLo[257];  // atan(i/256), i = 0..256
    double pi512[3];                  // π/512 = [0] + [1] + [2] to 2^-153; [0] has 40 bits
    double halfPi[2];                 // π/2 to 2^-107
    double pi80[2];                   // the 80-bit π (the one nearest π) exactly, as hi + lo
};
extern const Tables vectorTables;
const Tables& tables();

// The proven relative error bound of the kernels' double-double results (before rounding).
constexpr double ErrorBound = 0x1p-80;

// n arguments, their correctly rounded results written to the same
// places of the outputs (which may be the inputs). written[g] (for g < (n + 3) / 4) has bit b
// set when result 4g + b
// was written; a clear bit means the argument is outside the kernel's range or the rounding
// test could not decide, and the caller takes the scalar path for it (its outputs untouched).
void sinCosAvx2(const Tables& t, const Slot* x, std::size_t n, Slot* s, Slot* c, uint8_t* written);

// θ and the sine and cosine of θ for n angles given as q[k] and how[k]: θ = atan q (how 0),
// the 80-bit value nearest π80 + atan q (1), or q itself (2); every atan, sum, sine and cosine
// correctly rounded. written as above (θ, s and c of a lane written together, or none).
void angleSinCosAvx2(const Tables& t, const Slot* q, const uint8_t* how, std::size_t n, Slot* theta, Slot* s, Slot* c,
                     uint8_t* written);

// The same kernels on arguments given as exact pairs x = hi + lo of doubles, with their
// results as pairs before rounding, for the tests of the error bound: bit k set when result k
// is within ErrorBound and passed the rounding test.
unsigned sinCosPairsAvx2(const Tables& t, const double* xHi, const double* xLo, double* sHi, double* sLo, double* cHi,
                         double* cLo);
unsigned atanPairsAvx2(const Tables& t, const double* qHi, const double* qLo, double* aHi, double* aLo);

// The processor has AVX2 and FMA.
bool haveAvx2Fma();

}  // namespace trig80::vec
