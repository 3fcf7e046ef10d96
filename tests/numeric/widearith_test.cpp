// SPDX-License-Identifier: GPL-3.0-or-later
// The software real's 128-bit products, quotients and shifts from halves (the WebAssembly
// build's), against the compiler's 128-bit arithmetic: random operands and the edges of every
// half (all ones, the top bit alone, a quotient digit whose first estimate is too large, shifts
// of 0, 63, 64 and 127).
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "numeric/softreal80.h"

namespace {

using softreal::U128;

std::vector<uint64_t> edges() {
    return {0, 1, 2, 0xFFFFFFFF, 0x100000000, 0xFFFFFFFF00000000, 0x80000000, 0x8000000000000000,
            0x8000000000000001, 0x80000000FFFFFFFF, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFE, 0x7FFFFFFFFFFFFFFF,
            0x8000000100000000, 0xFFFFFFFE00000001};
}

TEST(WideArithmetic, ProductsFromHalvesAreTheFullProducts) {
    std::mt19937_64 rng(2026);
    std::vector<uint64_t> values = edges();
    for (int k = 0; k < 2000; ++k) values.push_back(rng() >> (rng() % 64));
    for (uint64_t a : values)
        for (uint64_t b : edges()) {
            ASSERT_TRUE(softreal::multiplyByHalves(a, b) == U128(a) * b) << a << " * " << b;
            ASSERT_TRUE(softreal::multiplyByHalves(b, a) == U128(a) * b) << b << " * " << a;
        }
    for (int k = 0; k < 200000; ++k) {
        uint64_t a = rng(), b = rng();
        ASSERT_TRUE(softreal::multiplyByHalves(a, b) == U128(a) * b) << a << " * " << b;
    }
}

TEST(WideArithmetic, QuotientsFromHalvesAreTheFullQuotients) {
    std::mt19937_64 rng(87);
    auto check = [](uint64_t hi, uint64_t lo, uint64_t d) {
        U128 n = (U128(hi) << 64) | lo;
        uint64_t r = 0, q = softreal::divideByHalves(hi, lo, d, r);
        ASSERT_EQ(q, uint64_t(n / d)) << hi << ":" << lo << " / " << d;
        ASSERT_EQ(r, uint64_t(n % d)) << hi << ":" << lo << " % " << d;
    };
    for (uint64_t d : edges()) {
        if (!(d >> 63)) continue;
        for (uint64_t hi : {uint64_t(0), uint64_t(1), d - 1, d >> 1, d - 0x100000000})
            for (uint64_t lo : edges()) check(hi, lo, d);
    }
    for (int k = 0; k < 200000; ++k) {
        uint64_t d = rng() | (uint64_t(1) << 63);
        // A divisor with a small top half makes the first estimates too large most often.
        if (k % 4 == 0) d = (uint64_t(0x80000000) << 32) | (rng() & 0xFFFFFFFF);
        uint64_t hi = rng() % d, lo = rng();
        if (k % 8 == 1) hi = d - 1;
        check(hi, lo, d);
    }
}

TEST(WideArithmetic, ShiftsFromHalvesAreTheFullShifts) {
    std::mt19937_64 rng(1987);
    for (int k = 0; k < 2000; ++k) {
        U128 v = (U128(rng()) << 64) | rng();
        if (k % 3 == 0) v >>= rng() % 128;
        for (int n = 0; n < 128; ++n) {
            ASSERT_TRUE(softreal::shiftLeftByHalves(v, n) == v << n) << n;
            ASSERT_TRUE(softreal::shiftRightByHalves(v, n) == v >> n) << n;
        }
    }
}

}  // namespace
