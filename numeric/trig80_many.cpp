// SPDX-License-Identifier: GPL-3.0-or-later
// Many arguments at once: the vector kernels (trig80_avx2.cpp) where the processor has AVX2
// and FMA, the single-argument functions for every argument they decline and on other
// processors. Both give the one correctly rounded result, so the path never shows.
#include <atomic>

#include "numeric/trig80.h"
#include "numeric/trig80_vector.h"

namespace trig80::vec {

const Tables& tables() { return vectorTables; }

bool haveAvx2Fma() {
#if TAV_TRIG80_VECTOR
    static const bool have = [] {
        __builtin_cpu_init();  // may run before the constructors that would call it
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    }();
    return have;
#else
    return false;
#endif
}

}  // namespace trig80::vec

namespace {

// -1 until a test or benchmark chooses: then the processor decides.
std::atomic<int> chosenPath{-1};

#if TAV_TRIG80_VECTOR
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

// The kernels read and write reals as 16-byte slots: real80 must lie in memory as they do.
static_assert(sizeof(real80) == sizeof(trig80::vec::Slot) && alignof(real80) >= alignof(uint64_t));
inline const trig80::vec::Slot* slots(const real80* x) { return reinterpret_cast<const trig80::vec::Slot*>(x); }
inline trig80::vec::Slot* slots(real80* x) { return reinterpret_cast<trig80::vec::Slot*>(x); }
#endif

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

void crSinCosMany(const real80* x, real80* s, real80* c, std::size_t n) {
#if TAV_TRIG80_VECTOR
    if (trig80::manyPath() == trig80::ManyPath::Vector) {
        const trig80::vec::Tables& t = trig80::vec::vectorTables;
        uint8_t written[Block / Group];
        for (std::size_t start = 0; start < n; start += Block) {
            std::size_t count = n - start < Block ? n - start : Block;
            trig80::vec::sinCosAvx2(t, slots(x + start), count, slots(s + start), slots(c + start), written);
            finishDeclined(written, count, [&](std::size_t k) { crSinCos(x[start + k], s[start + k], c[start + k]); });
        }
        return;
    }
#endif
    for (std::size_t k = 0; k < n; ++k) crSinCos(x[k], s[k], c[k]);
}

void crAngleSinCosMany(const real80* q, const AngleOf* how, real80* theta, real80* s, real80* c, std::size_t n) {
    static_assert(sizeof(AngleOf) == 1);
    auto single = [&](std::size_t k) {
        if (how[k] == AngleOf::Given) theta[k] = q[k];
        else if (how[k] == AngleOf::PiPlusAtan) theta[k] = Pi80 + crAtan(q[k]);
        else theta[k] = crAtan(q[k]);
        crSinCos(theta[k], s[k], c[k]);
    };
#if TAV_TRIG80_VECTOR
    if (trig80::manyPath() == trig80::ManyPath::Vector) {
        const trig80::vec::Tables& t = trig80::vec::vectorTables;
        uint8_t written[Block / Group];
        for (std::size_t start = 0; start < n; start += Block) {
            std::size_t count = n - start < Block ? n - start : Block;
            trig80::vec::angleSinCosAvx2(t, slots(q + start), reinterpret_cast<const uint8_t*>(how + start), count,
                                         slots(theta + start), slots(s + start), slots(c + start), written);
            finishDeclined(written, count, [&](std::size_t k) { single(start + k); });
        }
        return;
    }
#endif
    for (std::size_t k = 0; k < n; ++k) single(k);
}
