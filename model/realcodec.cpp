// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/realcodec.h"

#include <cmath>
#include <cstring>

#if LDBL_MANT_DIG == 64
void encodeReal(long double v, uint8_t* out) { std::memcpy(out, &v, 10); }

void decodeReal(const uint8_t* in, long double& v) {
    v = 0;  // clears the padding bytes beyond the 10 that hold the value
    std::memcpy(&v, in, 10);
}
#else
// Both formats have a 15-bit exponent with the same bias; the x87's significand shows its
// integer bit and keeps 63 of the 112 fraction bits.
void encodeReal(long double v, uint8_t* out) {
    unsigned __int128 bits;
    std::memcpy(&bits, &v, 16);
    uint16_t signExponent = uint16_t(bits >> 112);
    unsigned exponent = signExponent & 0x7FFF;
    unsigned __int128 fraction = bits & ((unsigned __int128)1 << 112) - 1;
    uint64_t significand;
    if (exponent == 0x7FFF) {
        significand = uint64_t(1) << 63 | uint64_t(fraction >> 49) | (fraction != 0 ? uint64_t(1) << 62 : 0);
    } else {
        // To nearest, ties to even; a carry out of the significand moves the exponent up.
        unsigned __int128 full = exponent ? fraction | (unsigned __int128)1 << 112 : fraction;
        unsigned __int128 kept = full >> 49, rest = full & (((unsigned __int128)1 << 49) - 1);
        unsigned __int128 half = (unsigned __int128)1 << 48;
        if (rest > half || (rest == half && (kept & 1))) ++kept;
        if (kept >> 64) kept >>= 1, ++signExponent;
        significand = uint64_t(kept);
        if (exponent == 0 && (significand >> 63)) ++signExponent;  // a subnormal rounded up to the normals
    }
    std::memcpy(out, &significand, 8);
    std::memcpy(out + 8, &signExponent, 2);
}

void decodeReal(const uint8_t* in, long double& v) {
    uint64_t significand;
    uint16_t signExponent;
    std::memcpy(&significand, in, 8);
    std::memcpy(&signExponent, in + 8, 2);
    unsigned exponent = signExponent & 0x7FFF;
    unsigned __int128 fraction = (unsigned __int128)(significand & ~(uint64_t(1) << 63)) << 49;
    if (exponent != 0 && exponent != 0x7FFF && !(significand >> 63)) fraction = 0;  // an unnormal reads as zero fraction
    if (exponent == 0 && (significand >> 63)) exponent = 1;  // a pseudo-denormal is the normal it stands for
    unsigned __int128 bits = (unsigned __int128)((signExponent & 0x8000) | exponent) << 112 | fraction;
    std::memcpy(&v, &bits, 16);
}
#endif

bool roundToInt32(long double v, int32_t& out) {
    // rintl rounds in the current mode, which the program never changes from nearest-even.
    long double r = rintl(v);
    if (!(r >= -2147483648.0L && r <= 2147483647.0L)) return false;  // also false for NaN
    out = int32_t(r);
    return true;
}
