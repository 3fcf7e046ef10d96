// The tests' judge of sine, cosine and arctangent: MPFR's correctly rounded values in the
// 80-bit format (64-bit mantissa, its exponent range and subnormals), written here from MPFR's
// own interface, apart from the code under test. (The exact slow path of numeric/trig80 is built
// the same way, MPFR being the standard: the arguments that take it, tiny ones above all, are
// also judged by mathematics in tests/numeric/trig80_test.cpp.)
#pragma once

#include <mpfr.h>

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

inline long double rounded(int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t), long double x) {
    ExtendedRange range;
    mpfr_t v;
    mpfr_init2(v, 64);
    mpfr_set_ld(v, x, MPFR_RNDN);
    int t = f(v, v, MPFR_RNDN);
    mpfr_subnormalize(v, t, MPFR_RNDN);
    long double r = mpfr_get_ld(v, MPFR_RNDN);
    mpfr_clear(v);
    return r;
}

inline long double sin(long double x) { return rounded(mpfr_sin, x); }
inline long double cos(long double x) { return rounded(mpfr_cos, x); }
inline long double atan(long double x) { return rounded(mpfr_atan, x); }

// Both at once (one MPFR evaluation); the ternary values come back as t_sin + 4 t_cos, each
// 0 exact, 1 above, 2 below.
inline void sinCos(long double x, long double& s, long double& c) {
    ExtendedRange range;
    mpfr_t v, sv, cv;
    mpfr_inits2(64, v, sv, cv, (mpfr_ptr)nullptr);
    mpfr_set_ld(v, x, MPFR_RNDN);
    int t = mpfr_sin_cos(sv, cv, v, MPFR_RNDN);
    auto ternary = [](int code) { return code == 0 ? 0 : code == 1 ? 1 : -1; };
    mpfr_subnormalize(sv, ternary(t & 3), MPFR_RNDN);
    mpfr_subnormalize(cv, ternary(t >> 2), MPFR_RNDN);
    s = mpfr_get_ld(sv, MPFR_RNDN);
    c = mpfr_get_ld(cv, MPFR_RNDN);
    mpfr_clears(v, sv, cv, (mpfr_ptr)nullptr);
}

}  // namespace oracle
