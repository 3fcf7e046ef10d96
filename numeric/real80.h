// SPDX-License-Identifier: GPL-3.0-or-later
// The program's one real type, `real80`: an 80-bit extended real, rounded as the x87 rounds
// with the program's control word (64-bit significand, round to nearest, ties to even).
//
// Where long double is the x87 format (x86-64, x86) `real80` is long double: the hardware's
// arithmetic, unchanged. Everywhere else, and on x86 too when built with TAV_SOFT_REAL (the
// CMake option), it is the software real of numeric/softreal80.h, which gives the same bits for
// every operation. Both lay a value out as the x87 does, in 10 bytes: the 64-bit significand
// (integer bit explicit) then 16 bits of sign and biased exponent, little-endian, so the codecs,
// the byte copies and the byte compares are the same on both.
//
// Code that carries reals uses the functions below instead of the C library's long double ones
// (sqrtl, fabsl, strtold, printf's %L...), so that it reads the same on both paths.
#pragma once

#include <cfloat>
#include <cstdint>
#include <string>

#include "numeric/softreal80.h"

#if !defined(TAV_SOFT_REAL) && (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
#define TAV_X87_REAL 1
using real80 = long double;
#else
#define TAV_X87_REAL 0
using real80 = SoftReal80;
#endif

static_assert(sizeof(real80) == 16 && alignof(real80) >= 8, "a real: 10 bytes of value in 16");

#if LDBL_MANT_DIG == 64 && (defined(__x86_64__) || defined(__i386__))
#include <bit>
// The 10 bytes of an x87 long double (its padding is not part of them).
constexpr Real80Bits longDoubleBits(long double v) {
    struct Padded {
        uint64_t significand;
        uint16_t signExponent;
        uint16_t pad[3];
    };
    Padded p = std::bit_cast<Padded>(v);
    return {p.significand, p.signExponent};
}
// A constant written as its bit pattern, checked against the compiler's reading of its decimal
// wherever the compiler has the x87 format to read it in. (clang reads no long double's bytes
// at compile time: there the values are compared, on the x87 path.)
#if !defined(__clang__)
#define CHECK_REAL80(constant, literal) \
    static_assert(bitsOf(constant) == longDoubleBits(literal), #constant " is not the 80-bit " #literal)
#elif !defined(TAV_SOFT_REAL)
#define CHECK_REAL80(constant, literal) static_assert((constant) == (literal), #constant " is not " #literal)
#else
#define CHECK_REAL80(constant, literal) static_assert(true)
#endif
#else
#define CHECK_REAL80(constant, literal) static_assert(true)
#endif

// The nearest real to a whole decimal text ("0.02"): the portable way to write a constant that
// a double does not hold exactly, where it need not be constexpr.
inline real80 decimal80(const char* text);

#if TAV_X87_REAL
#include <cmath>
#include <cstdio>
#include <cstdlib>

// The 10 bytes as two fields.
constexpr Real80Bits bitsOf(real80 v) { return longDoubleBits(v); }
// The real with these 10 bytes; every pattern, non-canonical ones too, arrives unchanged.
constexpr real80 real80FromBits(uint64_t significand, uint16_t signExponent) {
    struct Padded {
        uint64_t significand;
        uint16_t signExponent;
        uint16_t pad[3];
    };
    return std::bit_cast<real80>(Padded{significand, signExponent, {0, 0, 0}});
}

inline real80 sqrt80(real80 v) { return __builtin_sqrtl(v); }
inline real80 fabs80(real80 v) { return __builtin_fabsl(v); }
inline real80 trunc80(real80 v) { return __builtin_truncl(v); }
inline bool isFinite80(real80 v) { return __builtin_isfinite(v); }
inline bool isNan80(real80 v) { return __builtin_isnan(v); }
inline bool isInf80(real80 v) { return __builtin_isinf(v); }
inline bool signBit80(real80 v) { return __builtin_signbit(v); }
// The x87's store to a 64-bit integer (fistp): to the nearest, ties to even; the "integer
// indefinite" INT64_MIN for NaNs, infinities, invalid encodings and values beyond 64 bits.
inline int64_t storeInt64(real80 v) {
    long long r;
    __asm__("fistpll %0" : "=m"(r) : "t"(v) : "st");
    return r;
}
inline double toDouble(real80 v) { return double(v); }

// strtold: the nearest real to a decimal or hexadecimal text, "inf" and "nan" as it reads them;
// *end (when given) after the last character read.
inline real80 parseReal80(const char* text, char** end) { return std::strtold(text, end); }
// printf's %.<precision>Le, %.<precision>Lf and %.<precision>Lg (conversion 'e', 'f' or 'g'),
// correctly rounded from the exact value.
inline std::string formatReal80(real80 v, char conversion, int precision) {
    char format[8] = {'%', '.', '*', 'L', conversion, 0};
    int n = std::snprintf(nullptr, 0, format, precision, v);
    std::string s(size_t(n), '\0');
    std::snprintf(s.data(), size_t(n) + 1, format, precision, v);
    return s;
}
#else
constexpr Real80Bits bitsOf(real80 v) { return {v.significand, v.signExponent}; }
constexpr real80 real80FromBits(uint64_t significand, uint16_t signExponent) {
    return SoftReal80::fromBits(significand, signExponent);
}
inline real80 sqrt80(real80 v) { return softSqrt(v); }
constexpr real80 fabs80(real80 v) { return softFabs(v); }
inline real80 trunc80(real80 v) { return softTrunc(v); }
constexpr bool isFinite80(real80 v) { return softIsFinite(v); }
constexpr bool isNan80(real80 v) { return softIsNan(v); }
constexpr bool isInf80(real80 v) { return softreal::kindOf(v) == softreal::Kind::Infinite; }
constexpr bool signBit80(real80 v) { return v.signExponent >> 15; }
constexpr int64_t storeInt64(real80 v) { return softStoreInt64(v); }
constexpr double toDouble(real80 v) { return softToDouble(v); }
inline real80 parseReal80(const char* text, char** end) { return softParse(text, end); }
inline std::string formatReal80(real80 v, char conversion, int precision) {
    return softFormat(v, conversion, precision);
}
#endif

inline real80 decimal80(const char* text) { return parseReal80(text, nullptr); }
