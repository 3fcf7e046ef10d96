// The trigonometry of a build that has neither MPFR nor the x86 vector unit (the browser's), for
// now: the C library's sinl, cosl and atanl, NOT correctly rounded, so its trails can part from
// the native program's in the last bits. It goes when numeric/trig80.cpp's exact path no
// longer needs MPFR; only cmake/web.cmake builds it.
#include <cmath>

#include "numeric/trig80.h"

void crSinCos(long double x, long double& s, long double& c) {
    s = sinl(x);
    c = cosl(x);
}
long double crSin(long double x) { return sinl(x); }
long double crCos(long double x) { return cosl(x); }
long double crAtan(long double x) { return atanl(x); }

void crSinCosMany(const long double* x, long double* s, long double* c, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) crSinCos(x[k], s[k], c[k]);
}

void crAngleSinCosMany(const long double* q, const AngleOf* how, long double* theta, long double* s, long double* c,
                       std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) {
        theta[k] = how[k] == AngleOf::Atan ? atanl(q[k]) : how[k] == AngleOf::PiPlusAtan ? Pi80 + atanl(q[k]) : q[k];
        crSinCos(theta[k], s[k], c[k]);
    }
}

uint64_t crSlowPathResults() { return 0; }
