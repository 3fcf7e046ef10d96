// SPDX-License-Identifier: GPL-3.0-or-later
// One 128-by-64-bit division for the trigonometry's integer arithmetic, inside numeric/ only.
#pragma once

#include <cstdint>

#include "numeric/softreal80.h"

namespace trig80 {

// floor((hi · 2^64 + lo) / divisor) for hi < divisor (so the quotient fits 64 bits), and the
// remainder. On x86-64 the processor's divq; in WebAssembly two 32-bit digits by a shifted
// divisor (the compiler's 128-bit division is a library routine there, several times slower);
// elsewhere the compiler's.
inline uint64_t divide128(uint64_t hi, uint64_t lo, uint64_t divisor, uint64_t& remainder) {
#if defined(__x86_64__)
    uint64_t quotient;
    __asm__("divq %4" : "=a"(quotient), "=d"(remainder) : "a"(lo), "d"(hi), "rm"(divisor) : "cc");
    return quotient;
#elif defined(__wasm__)
    int s = __builtin_clzll(divisor);  // hi < divisor: the shifted dividend still fits
    uint64_t top = s ? (hi << s) | (lo >> (64 - s)) : hi;
    uint64_t quotient = softreal::divideByHalves(top, lo << s, divisor << s, remainder);
    remainder >>= s;
    return quotient;
#else
    unsigned __int128 dividend = (unsigned __int128)hi << 64 | lo;
    remainder = uint64_t(dividend % divisor);
    return uint64_t(dividend / divisor);
#endif
}

}  // namespace trig80
