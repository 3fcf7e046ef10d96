// SPDX-License-Identifier: GPL-3.0-or-later
// The constants of the correctly rounded trigonometry. They are generated: numeric/
// trig80_tables.cpp is written by tests/tools/trig80_tables.cpp from MPFR (`make trig-tables`),
// and the suite checks that the committed file is what the generator writes. Inside numeric/
// only (and its tests); the vector kernels' tables are declared in trig80_vector.h.
#pragma once

#include <cstdint>

namespace trig80 {

// Q2.126 fixed point: an unsigned 128-bit magnitude M stands for M · 2^-126.
using Q126 = unsigned __int128;
constexpr Q126 Q(uint64_t hi, uint64_t lo) { return (Q126(hi) << 64) | lo; }

constexpr int SinTableLast = 402;    // sin and cos of i/512 up to π/4 + 2^-38
constexpr int AtanTableLast = 1024;  // atan of i/1024 up to 1

// The fixed-point fast path's tables, each entry the nearest Q2.126 value to the exact one.
struct FixedTables {
    Q126 sinAt[SinTableLast + 1], cosAt[SinTableLast + 1];
    Q126 atanAt[AtanTableLast + 1];
    Q126 halfPi;            // π/2 in Q2.126
    uint64_t halfPi190[3];  // π/2 · 2^190, the nearest integer, limbs from the lowest
    uint64_t twoOverPi64;   // 2/π · 2^64, the nearest integer
};
extern const FixedTables fixedTables;

// The exact path's constants, truncated, 64 bits a limb from the top: 2/π's bits (2/π < 1, so
// limb j holds the bits of weight 2^-(64 j + 1) .. 2^-(64 j + 64)), enough for the largest
// argument's reduction at the highest precision; π/2 with its integer part 1 in limb 0.
constexpr int TwoOverPiLimbs = 328;
constexpr int HalfPiLimbs = 68;
extern const uint64_t twoOverPiBits[TwoOverPiLimbs];
extern const uint64_t halfPiBits[HalfPiLimbs];

}  // namespace trig80
