// Many arguments at once: for now one call of the single-argument functions each.
#include "numeric/trig80.h"

void crAtanMany(const long double* q, long double* out, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) out[k] = crAtan(q[k]);
}

void crSinCosMany(const long double* x, long double* s, long double* c, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) crSinCos(x[k], s[k], c[k]);
}
