// Many arguments at once: the vector kernels (trig80_avx2.cpp) where the processor has AVX2
// and FMA, the single-argument functions for every argument they decline and on other
// processors. Both give the one correctly rounded result, so the path never shows.
#include <gmp.h>
#include <mpfr.h>

#include <atomic>

#include "numeric/trig80.h"
#include "numeric/trig80_vector.h"

namespace trig80::vec {

namespace {

// The nearest double to v, and the nearest double to what is left.
void splitNearest(mpfr_srcptr v, double& hi, double& lo) {
    mpfr_t rest;
    mpfr_init2(rest, 400);
    hi = mpfr_get_d(v, MPFR_RNDN);
    mpfr_sub_d(rest, v, hi, MPFR_RNDN);
    lo = mpfr_get_d(rest, MPFR_RNDN);
    mpfr_clear(rest);
}

Tables build() {
    Tables t{};
    mpfr_t a, r, pi;
    mpfr_inits2(400, a, r, pi, (mpfr_ptr) nullptr);
    for (int j = 0; j < 1280; ++j) {
        mpfr_const_pi(a, MPFR_RNDN);
        mpfr_mul_ui(a, a, unsigned(j), MPFR_RNDN);
        mpfr_div_2ui(a, a, 9, MPFR_RNDN);
        mpfr_sin(r, a, MPFR_RNDN);
        splitNearest(r, t.sinHi[j], t.sinLo[j]);
    }
    for (int i = 0; i <= 256; ++i) {
        mpfr_set_ui(a, unsigned(i), MPFR_RNDN);
        mpfr_div_2ui(a, a, 8, MPFR_RNDN);
        mpfr_atan(r, a, MPFR_RNDN);
        splitNearest(r, t.atanHi[i], t.atanLo[i]);
    }
    // π/512: a first part of 40 bits, so that k times it is exact for |k| < 2^13.
    mpfr_const_pi(pi, MPFR_RNDN);
    mpfr_div_2ui(r, pi, 9, MPFR_RNDN);
    mpfr_t head;
    mpfr_init2(head, 40);
    mpfr_set(head, r, MPFR_RNDN);
    t.pi512[0] = mpfr_get_d(head, MPFR_RNDN);  // exact
    mpfr_sub(r, r, head, MPFR_RNDN);
    splitNearest(r, t.pi512[1], t.pi512[2]);
    mpfr_clear(head);
    mpfr_div_2ui(r, pi, 1, MPFR_RNDN);
    splitNearest(r, t.halfPi[0], t.halfPi[1]);
    long double pi80 = mpfr_get_ld(pi, MPFR_RNDN);
    t.pi80[0] = double(pi80);
    t.pi80[1] = double(pi80 - t.pi80[0]);  // exact: 64 bits fit two doubles
    mpfr_clears(a, r, pi, (mpfr_ptr) nullptr);
    return t;
}

}  // namespace

const Tables& tables() {
    static const Tables t = build();
    return t;
}

bool haveAvx2Fma() {
    static const bool have = [] {
        __builtin_cpu_init();  // may run before the constructors that would call it
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    }();
    return have;
}

}  // namespace trig80::vec

namespace {

// -1 until a test or benchmark chooses: then the processor decides.
std::atomic<int> chosenPath{-1};

// The kernels' masks cover groups of four.
constexpr std::size_t Group = 4;

// The arguments the kernel left (a clear bit in written) through the single-argument path.
template <class Single>
void finishDeclined(const uint8_t* written, std::size_t n, Single single) {
    for (std::size_t g = 0; g * Group < n; ++g)
        if (written[g] != 0xf)
            for (std::size_t b = 0; b < Group && g * Group + b < n; ++b)
                if (!(written[g] >> b & 1)) single(g * Group + b);
}

// Results in blocks of this many, so that the masks stay on the stack.
constexpr std::size_t Block = 256;

}  // namespace

namespace trig80 {

ManyPath manyPath() {
    int chosen = chosenPath.load(std::memory_order_relaxed);
    if (chosen >= 0) return ManyPath(chosen);
    return vec::haveAvx2Fma() ? ManyPath::Vector : ManyPath::Scalar;
}

bool useManyPath(ManyPath path) {
    if (path == ManyPath::Vector && !vec::haveAvx2Fma()) return false;
    chosenPath.store(int(path), std::memory_order_relaxed);
    return true;
}

}  // namespace trig80

void crSinCosMany(const long double* x, long double* s, long double* c, std::size_t n) {
    if (trig80::manyPath() == trig80::ManyPath::Scalar) {
        for (std::size_t k = 0; k < n; ++k) crSinCos(x[k], s[k], c[k]);
        return;
    }
    const trig80::vec::Tables& t = trig80::vec::tables();
    uint8_t written[Block / Group];
    for (std::size_t start = 0; start < n; start += Block) {
        std::size_t count = n - start < Block ? n - start : Block;
        trig80::vec::sinCosAvx2(t, x + start, count, s + start, c + start, written);
        finishDeclined(written, count, [&](std::size_t k) { crSinCos(x[start + k], s[start + k], c[start + k]); });
    }
}

void crAngleSinCosMany(const long double* q, const AngleOf* how, long double* theta, long double* s, long double* c,
                       std::size_t n) {
    static_assert(sizeof(AngleOf) == 1);
    auto single = [&](std::size_t k) {
        if (how[k] == AngleOf::Given) theta[k] = q[k];
        else if (how[k] == AngleOf::PiPlusAtan) theta[k] = Pi80 + crAtan(q[k]);
        else theta[k] = crAtan(q[k]);
        crSinCos(theta[k], s[k], c[k]);
    };
    if (trig80::manyPath() == trig80::ManyPath::Scalar) {
        for (std::size_t k = 0; k < n; ++k) single(k);
        return;
    }
    const trig80::vec::Tables& t = trig80::vec::tables();
    uint8_t written[Block / Group];
    for (std::size_t start = 0; start < n; start += Block) {
        std::size_t count = n - start < Block ? n - start : Block;
        trig80::vec::angleSinCosAvx2(t, q + start, reinterpret_cast<const uint8_t*>(how + start), count, theta + start,
                                     s + start, c + start, written);
        finishDeclined(written, count, [&](std::size_t k) { single(start + k); });
    }
}
