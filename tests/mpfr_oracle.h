// SPDX-License-Identifier: GPL-3.0-or-later
// The tests' judge of sine, cosine and arctangent: MPFR's correctly rounded values in the
// 80-bit format (64-bit mantissa, its exponent range and subnormals), written here from MPFR's
// own interface, apart from the code under test (which has no MPFR in it). Reals go in and out
// by their bits, so the judge reads the same with either kind of real80 and on every machine.
#pragma once

#include <mpfr.h>

#include "numeric/real80.h"

namespace oracle {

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

// v = x exactly (v has at least 64 bits); NaNs and invalid encodings as NaN.
inline void toMpfr(mpfr_ptr v, real80 x) {
    Real80Bits b = bitsOf(x);
    int biased = b.signExponent & 0x7fff;
    bool negative = b.signExponent >> 15;
    if (biased == 0x7fff || (biased != 0 && !(b.significand >> 63))) {
        if (biased == 0x7fff && b.significand == uint64_t(1) << 63) mpfr_set_inf(v, negative ? -1 : 1);
        else mpfr_set_nan(v);
        return;
    }
    mpfr_set_uj(v, b.significand, MPFR_RNDN);
    mpfr_mul_2si(v, v, (biased == 0 ? 1 : biased) - 16383 - 63, MPFR_RNDN);  // exact
    if (negative) mpfr_neg(v, v, MPFR_RNDN);
}

// The real v holds, v already rounded to the format (64 bits, subnormalised); NaN as the
// default NaN.
inline real80 fromMpfr(mpfr_srcptr v) {
    bool negative = mpfr_signbit(v) != 0;
    uint16_t sign = negative ? 0x8000 : 0;
    if (mpfr_nan_p(v)) return real80FromBits(0xc000000000000000, 0xffff);
    if (mpfr_inf_p(v)) return real80FromBits(uint64_t(1) << 63, uint16_t(sign | 0x7fff));
    if (mpfr_zero_p(v)) return real80FromBits(0, sign);
    mpfr_exp_t e = mpfr_get_exp(v);  // |v| in [2^(e-1), 2^e)
    mpfr_t m;
    mpfr_init2(m, 64);
    mpfr_abs(m, v, MPFR_RNDN);
    mpfr_mul_2si(m, m, long(64 - e), MPFR_RNDN);  // in [2^63, 2^64), an integer
    uint64_t mantissa = mpfr_get_uj(m, MPFR_RNDN);
    mpfr_clear(m);
    long biased = long(e) - 1 + 16383;
    if (biased <= 0) {  // subnormal: exact, since v was subnormalised
        mantissa >>= 1 - biased;
        biased = 0;
    }
    return real80FromBits(mantissa, uint16_t(sign | biased));
}

// x rounded to the format: to 64 bits, then subnormalised (t the ternary value of v).
inline real80 finish(mpfr_ptr v, int t) {
    mpfr_subnormalize(v, t, MPFR_RNDN);
    return fromMpfr(v);
}

inline real80 rounded(int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t), real80 x) {
    ExtendedRange range;
    mpfr_t v;
    mpfr_init2(v, 64);
    toMpfr(v, x);
    int t = f(v, v, MPFR_RNDN);
    real80 r = finish(v, t);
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
    toMpfr(v, x);
    int t = mpfr_sin_cos(sv, cv, v, MPFR_RNDN);
    auto ternary = [](int code) { return code == 0 ? 0 : code == 1 ? 1 : -1; };
    s = finish(sv, ternary(t & 3));
    c = finish(cv, ternary(t >> 2));
    mpfr_clears(v, sv, cv, (mpfr_ptr)nullptr);
}

// The real nearest v (MPFR at any precision), for arguments made exactly.
inline real80 nearest(mpfr_srcptr v) {
    ExtendedRange range;
    mpfr_t r;
    mpfr_init2(r, 64);
    int t = mpfr_set(r, v, MPFR_RNDN);
    real80 x = finish(r, t);
    mpfr_clear(r);
    return x;
}

}  // namespace oracle
