// The tests' judge of sine, cosine and arctangent: MPFR's correctly rounded values in the
// 80-bit format (64-bit mantissa, its exponent range and subnormals), written here from MPFR's
// own interface, apart from the code under test. (The exact slow path of numeric/trig80 is built
// the same way, MPFR being the standard: the arguments that take it, tiny ones above all, are
// also judged by mathematics in tests/numeric/trig80_test.cpp.)
#pragma once

#include <cstdint>
#include <mpfr.h>

#include "numeric/real80.h"

namespace oracle {

// A real into MPFR, exactly (64 bits hold every real80), without the C library's long double.
inline void setReal(mpfr_ptr v, real80 x) {
    Real80Bits b = bitsOf(x);
    int e = b.signExponent & 0x7FFF;
    bool negative = b.signExponent >> 15;
    if (e == 0x7FFF) {
        if (b.significand << 1) mpfr_set_nan(v);
        else mpfr_set_inf(v, negative ? -1 : 1);
        return;
    }
    mpfr_set_uj_2exp(v, b.significand, (e ? e : 1) - 16383 - 63, MPFR_RNDN);
    if (negative) mpfr_neg(v, v, MPFR_RNDN);
    if (mpfr_zero_p(v) && negative) mpfr_setsign(v, v, 1, MPFR_RNDN);
}

// An MPFR value already rounded to the 80-bit format (64 bits, subnormalized) as that real.
inline real80 getReal(mpfr_srcptr v) {
    bool negative = mpfr_signbit(v);
    uint16_t sign = uint16_t(negative << 15);
    if (mpfr_nan_p(v)) return real80FromBits(0xC000000000000000, 0x7FFF);
    if (mpfr_inf_p(v)) return real80FromBits(0x8000000000000000, uint16_t(sign | 0x7FFF));
    if (mpfr_zero_p(v)) return real80FromBits(0, sign);
    // |v| = 0.1xxx (64 bits) · 2^exp; the significand with its integer bit at 63.
    mpfr_exp_t exp = mpfr_get_exp(v);
    mpfr_t m;
    mpfr_init2(m, 64);
    mpfr_abs(m, v, MPFR_RNDN);
    mpfr_set_exp(m, 64);
    uint64_t significand = mpfr_get_uj(m, MPFR_RNDN);
    mpfr_clear(m);
    long biased = long(exp) - 1 + 16383;
    if (biased <= 0) {  // a denormal: the significand shifted down to the least exponent
        significand >>= 1 - biased;
        biased = 0;
    }
    return real80FromBits(significand, uint16_t(sign | biased));
}

// MPFR's exponent range set to the extended format's for the life of the object.
struct ExtendedRange {
    mpfr_exp_t oldMin = mpfr_get_emin(), oldMax = mpfr_get_emax();
    ExtendedRange() {
        mpfr_set_emin(-16444);  // smallest subnormal 2^-16445 = 0.5 · 2^-16444
        mpfr_set_emax(16384);
    }
    ~ExtendedRange() {
        mpfr_set_emin(oldMin);
        mpfr_set_emax(oldMax);
    }
};

inline real80 rounded(int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t), real80 x) {
    ExtendedRange range;
    mpfr_t v;
    mpfr_init2(v, 64);
    setReal(v, x);
    int t = f(v, v, MPFR_RNDN);
    mpfr_subnormalize(v, t, MPFR_RNDN);
    real80 r = getReal(v);
    mpfr_clear(v);
    return r;
}

inline real80 sin(real80 x) { return rounded(mpfr_sin, x); }
inline real80 cos(real80 x) { return rounded(mpfr_cos, x); }
inline real80 atan(real80 x) { return rounded(mpfr_atan, x); }

// Both at once (one MPFR evaluation); the ternary values come back as t_sin + 4 t_cos, each
// 0 exact, 1 above, 2 below.
inline void sinCos(real80 x, real80& s, real80& c) {
    ExtendedRange range;
    mpfr_t v, sv, cv;
    mpfr_inits2(64, v, sv, cv, (mpfr_ptr)nullptr);
    setReal(v, x);
    int t = mpfr_sin_cos(sv, cv, v, MPFR_RNDN);
    auto ternary = [](int code) { return code == 0 ? 0 : code == 1 ? 1 : -1; };
    mpfr_subnormalize(sv, ternary(t & 3), MPFR_RNDN);
    mpfr_subnormalize(cv, ternary(t >> 2), MPFR_RNDN);
    s = getReal(sv);
    c = getReal(cv);
    mpfr_clears(v, sv, cv, (mpfr_ptr)nullptr);
}

}  // namespace oracle
