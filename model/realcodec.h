// SPDX-License-Identifier: GPL-3.0-or-later
// 80-bit extended reals in their 10 file bytes, and rounding reals to 32-bit integers.
// A real80 holds its value in memory as the files do (numeric/real80.h), so the codec copies.
#pragma once

#include <bit>
#include <cstdint>

#include "numeric/real80.h"

static_assert(std::endian::native == std::endian::little, "the 10 file bytes are copied as a real80 holds them");

// Writes the 10 bytes of v, little-endian: 64-bit significand, then sign and exponent.
void encodeReal(real80 v, uint8_t* out);
// Reads 10 bytes into v without passing them through the FPU, so every bit pattern survives.
void decodeReal(const uint8_t* in, real80& v);

// Rounds v to the nearest integer, halves to the even neighbour. Returns false (out untouched)
// when v is a NaN or the result does not fit a 32-bit signed integer.
bool roundToInt32(real80 v, int32_t& out);
