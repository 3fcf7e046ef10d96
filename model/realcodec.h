// SPDX-License-Identifier: GPL-3.0-or-later
// 80-bit extended reals in their 10 file bytes, and rounding reals to 32-bit integers.
// This is the only place that knows the x87 layout of a long double.
#pragma once

#include <cfloat>
#include <cstdint>

static_assert(LDBL_MANT_DIG == 64, "reals must be the x87 80-bit extended format");

// Writes the 10 bytes of v, little-endian: 64-bit significand, then sign and exponent.
void encodeReal(long double v, uint8_t* out);
// Reads 10 bytes into v without passing them through the FPU, so every bit pattern survives.
void decodeReal(const uint8_t* in, long double& v);

// Rounds v to the nearest integer, halves to the even neighbour. Returns false (out untouched)
// when v is a NaN or the result does not fit a 32-bit signed integer.
bool roundToInt32(long double v, int32_t& out);
