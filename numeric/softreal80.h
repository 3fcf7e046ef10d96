// SPDX-License-Identifier: GPL-3.0-or-later
// A software 80-bit extended real, bit for bit the x87 with the control word the program runs
// with: a 64-bit significand, round to nearest with ties to even, every exception masked.
//
// What it gives as the x87 gives it: + - * / and sqrt correctly rounded, gradual underflow
// (denormal results rounded once, at their own precision), overflow to infinity; pseudo-
// denormals read as the denormals they stand for; unnormals, pseudo-infinities and pseudo-NaNs
// are invalid operands (the default NaN, and unordered); a NaN operand comes back quiet (of two,
// the one with the larger significand); the default NaN ("real indefinite") for an invalid
// operation; ordered compares (a NaN compares unequal to everything); the store to a 64-bit
// integer with the "integer indefinite". The layout is the x87's (see numeric/real80.h).
//
// The arithmetic is inline and constexpr here; the decimal conversions are in softreal80.cpp.
// The numeric/real80.h functions are the way in for the program; the soft* names are for that
// header and the tests.
#pragma once

#include <cstdint>
#include <string>

// The two fields of an 80-bit real's 10 bytes.
struct Real80Bits {
    uint64_t significand;    // bytes 0-7: the integer bit is bit 63
    uint16_t signExponent;   // bytes 8-9: sign in bit 15, exponent biased by 16383
    constexpr bool operator==(const Real80Bits&) const = default;
};

namespace softreal {

using U128 = unsigned __int128;
constexpr int Bias = 16383;
constexpr uint16_t MaxExponent = 0x7FFF;
constexpr uint64_t IntegerBit = uint64_t(1) << 63;
constexpr uint64_t QuietBit = uint64_t(1) << 62;
constexpr uint64_t Half = uint64_t(1) << 63;  // half a unit of the last place, in the low 64 bits

constexpr int leadingZeros64(uint64_t v) { return v ? __builtin_clzll(v) : 64; }
constexpr int leadingZeros128(U128 v) {
    uint64_t hi = uint64_t(v >> 64);
    return hi ? __builtin_clzll(hi) : 64 + leadingZeros64(uint64_t(v));
}

// a · b in full, from four 32 × 32-bit products.
constexpr U128 multiplyByHalves(uint64_t a, uint64_t b) {
    uint64_t a0 = uint32_t(a), a1 = a >> 32, b0 = uint32_t(b), b1 = b >> 32;
    uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    uint64_t mid = (p00 >> 32) + uint32_t(p01) + uint32_t(p10);
    uint64_t hi = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
    return (U128(hi) << 64) | ((mid << 32) | uint32_t(p00));
}
// floor((hi · 2^64 + lo) / d) for a d with its top bit set and hi < d (the quotient fits 64
// bits), and the remainder: two 32-bit quotient digits, each estimated from d's top half and
// corrected (at most twice), as in Knuth's algorithm D.
constexpr uint64_t divideByHalves(uint64_t hi, uint64_t lo, uint64_t d, uint64_t& remainder) {
    uint64_t d1 = d >> 32, d0 = uint32_t(d);
    auto digit = [&](uint64_t top, uint64_t next) {  // next: the dividend's next 32 bits
        uint64_t q = top / d1, r = top - q * d1;
        while ((q >> 32) || q * d0 > ((r << 32) | next)) {
            --q;
            r += d1;
            if (r >> 32) break;
        }
        return q;
    };
    uint64_t q1 = digit(hi, lo >> 32);
    uint64_t rest = ((hi << 32) | (lo >> 32)) - q1 * d;  // below d, so the high bits cancel
    uint64_t q0 = digit(rest, uint32_t(lo));
    remainder = ((rest << 32) | uint32_t(lo)) - q0 * d;
    return (q1 << 32) | q0;
}

// v << n and v >> n for 0 <= n < 128, from 64-bit halves.
constexpr U128 shiftLeftByHalves(U128 v, int n) {
    uint64_t hi = uint64_t(v >> 64), lo = uint64_t(v);
    if (n >= 64) return U128(lo << (n - 64)) << 64;
    if (n == 0) return v;
    return (U128((hi << n) | (lo >> (64 - n))) << 64) | (lo << n);
}
constexpr U128 shiftRightByHalves(U128 v, int n) {
    uint64_t hi = uint64_t(v >> 64), lo = uint64_t(v);
    if (n >= 64) return hi >> (n - 64);
    if (n == 0) return v;
    return (U128(hi >> n) << 64) | ((lo >> n) | (hi << (64 - n)));
}

// The four for the operations. WebAssembly has no 64 × 64 → 128-bit multiply or 128 / 64-bit
// divide; its compiler calls the 128-bit routines (__multi3, __udivti3), which the halves
// beat several times over; it also calls a routine for a 128-bit shift by a variable count.
constexpr U128 shiftLeft(U128 v, int n) {
#if defined(__wasm__)
    return shiftLeftByHalves(v, n);
#else
    return v << n;
#endif
}
constexpr U128 shiftRight(U128 v, int n) {
#if defined(__wasm__)
    return shiftRightByHalves(v, n);
#else
    return v >> n;
#endif
}
constexpr U128 multiplyWide(uint64_t a, uint64_t b) {
#if defined(__wasm__)
    return multiplyByHalves(a, b);
#else
    return U128(a) * b;
#endif
}
// The x86-64 has the instruction for the quotient; arm64 and WebAssembly have none, and the
// halves beat the compiler's routine.
constexpr uint64_t divideWide(uint64_t hi, uint64_t lo, uint64_t d, uint64_t& remainder) {
#if defined(__x86_64__)
    if (!__builtin_is_constant_evaluated()) {
        uint64_t q, r;
        __asm__("divq %4" : "=a"(q), "=d"(r) : "a"(lo), "d"(hi), "rm"(d) : "cc");
        remainder = r;
        return q;
    }
#endif
    return divideByHalves(hi, lo, d, remainder);
}

}  // namespace softreal

struct SoftReal80 {
    uint64_t significand = 0;
    uint16_t signExponent = 0;

    SoftReal80() = default;
    static constexpr SoftReal80 fromBits(uint64_t s, uint16_t se) {
        SoftReal80 r;
        r.significand = s;
        r.signExponent = se;
        return r;
    }
    // Exact, as the x87's integer loads.
    constexpr SoftReal80(int v) : SoftReal80(fromInt64(v)) {}
    constexpr SoftReal80(long v) : SoftReal80(fromInt64(v)) {}
    constexpr SoftReal80(long long v) : SoftReal80(fromInt64(v)) {}
    constexpr SoftReal80(unsigned v) : SoftReal80(fromUint64(v, false)) {}
    constexpr SoftReal80(unsigned long v) : SoftReal80(fromUint64(v, false)) {}
    constexpr SoftReal80(unsigned long long v) : SoftReal80(fromUint64(v, false)) {}
    // Exact, as the x87's load of a double (a signalling NaN comes in quiet).
    constexpr SoftReal80(double v) : SoftReal80(fromDouble(v)) {}
    // The x87's truncating stores (a cast): toward zero, the integer indefinite when out of range.
    constexpr explicit operator long long() const { return toInt64(false); }
    constexpr explicit operator long() const { return toInt64(false); }
    constexpr explicit operator int() const {
        int64_t v = toInt64(false);
        return v >= INT32_MIN && v <= INT32_MAX ? int(v) : INT32_MIN;
    }
    constexpr explicit operator double() const;

    constexpr bool negative() const { return signExponent >> 15; }
    constexpr int exponentField() const { return signExponent & softreal::MaxExponent; }

    static constexpr SoftReal80 fromUint64(uint64_t m, bool negative) {
        if (m == 0) return fromBits(0, uint16_t(negative << 15));
        int z = softreal::leadingZeros64(m);
        return fromBits(m << z, uint16_t((negative << 15) | (softreal::Bias + 63 - z)));
    }
    static constexpr SoftReal80 fromInt64(int64_t v) {
        return fromUint64(v < 0 ? 0 - uint64_t(v) : uint64_t(v), v < 0);
    }
    static constexpr SoftReal80 fromDouble(double v);
    // round: nearest even (the store) or toward zero (the cast).
    constexpr int64_t toInt64(bool nearest) const;
};

namespace softreal {

// ---- Classes ----

enum class Kind : uint8_t { Zero, Finite, Infinite, QuietNan, SignallingNan, Invalid };

constexpr Kind kindOf(SoftReal80 v) {
    int e = v.exponentField();
    uint64_t m = v.significand;
    if (e == MaxExponent) {
        if (!(m & IntegerBit)) return Kind::Invalid;  // pseudo-infinity, pseudo-NaN
        if (m == IntegerBit) return Kind::Infinite;
        return m & QuietBit ? Kind::QuietNan : Kind::SignallingNan;
    }
    if (e == 0) return m ? Kind::Finite : Kind::Zero;  // a denormal or pseudo-denormal
    return m & IntegerBit ? Kind::Finite : Kind::Invalid;  // an unnormal
}
constexpr bool isNanKind(Kind k) { return k == Kind::QuietNan || k == Kind::SignallingNan || k == Kind::Invalid; }

constexpr SoftReal80 DefaultNan = SoftReal80::fromBits(IntegerBit | QuietBit, 0xFFFF);
constexpr SoftReal80 infinity(bool negative) { return SoftReal80::fromBits(IntegerBit, uint16_t((negative << 15) | MaxExponent)); }
constexpr SoftReal80 zero(bool negative) { return SoftReal80::fromBits(0, uint16_t(negative << 15)); }
constexpr SoftReal80 quiet(SoftReal80 v) { return SoftReal80::fromBits(v.significand | QuietBit, v.signExponent); }

// The result of an operation with a NaN or invalid operand: an invalid operand gives the
// default NaN; of two NaNs the one with the larger significand (a quiet one before a signalling
// one), quietened.
constexpr SoftReal80 nanResult(SoftReal80 a, Kind ka, SoftReal80 b, Kind kb) {
    if (ka == Kind::Invalid || kb == Kind::Invalid) return DefaultNan;
    bool na = isNanKind(ka), nb = isNanKind(kb);
    if (na && nb) {
        if (ka != kb) return quiet(ka == Kind::QuietNan ? a : b);
        if (a.significand != b.significand) return quiet(a.significand > b.significand ? a : b);
        return quiet(a.negative() ? b : a);
    }
    return quiet(na ? a : b);
}

// A finite non-zero value as significand with its integer bit set and an unbiased-style
// exponent field that may drop below 1 (denormals, pseudo-denormals).
struct Unpacked {
    uint64_t m;
    int e;  // biased: value = m * 2^(e - Bias - 63)
    bool negative;
};
constexpr Unpacked unpack(SoftReal80 v) {
    int e = v.exponentField();
    uint64_t m = v.significand;
    if (e == 0) e = 1;
    int z = leadingZeros64(m);
    return {m << z, e - z, v.negative()};
}

// sig (bit 127 set, sticky bits jammed into bit 0) · 2^(e - Bias - 127), rounded to nearest
// even: denormal below the normal range, infinity above it.
constexpr SoftReal80 roundPack(bool negative, int e, U128 sig) {
    if (e <= 0) {
        int shift = 1 - e;
        sig = shift >= 128 ? U128(sig != 0) : shiftRight(sig, shift) | U128(shiftLeft(sig, 128 - shift) != 0);
        e = 0;
    }
    uint64_t hi = uint64_t(sig >> 64), lo = uint64_t(sig);
    if (lo > Half || (lo == Half && (hi & 1))) {
        ++hi;
        if (hi == 0) {
            hi = IntegerBit;
            ++e;
        } else if (e == 0 && (hi & IntegerBit)) {
            e = 1;
        }
    }
    if (e >= MaxExponent) return infinity(negative);
    return SoftReal80::fromBits(hi, uint16_t((negative << 15) | e));
}
constexpr SoftReal80 normalized(const Unpacked& u) { return roundPack(u.negative, u.e, U128(u.m) << 64); }

// ---- The operations ----

// Both normal (the integer bit set, the exponent neither 0 nor all ones): the common case.
constexpr bool bothNormal(SoftReal80 a, SoftReal80 b) {
    unsigned ea = a.exponentField(), eb = b.exponentField();
    return ea - 1 < MaxExponent - 1u && eb - 1 < MaxExponent - 1u && (a.significand & b.significand & IntegerBit);
}

// hi:lo (hi's integer bit set) · 2^(e - Bias - 63) rounded to nearest even, for a result that
// stays normal or overflows (e >= 1).
constexpr SoftReal80 roundNormal(bool negative, int e, uint64_t hi, uint64_t lo) {
    if (lo > Half || (lo == Half && (hi & 1))) {
        if (++hi == 0) {
            hi = IntegerBit;
            ++e;
        }
    }
    if (e >= MaxExponent) return infinity(negative);
    return SoftReal80::fromBits(hi, uint16_t((negative << 15) | e));
}

// The sum of two normal reals whose exact sum needs no denormal: false when it might.
constexpr bool addNormal(SoftReal80 a, SoftReal80 b, SoftReal80& out) {
    uint64_t ma = a.significand, mb = b.significand;
    int ea = a.exponentField(), eb = b.exponentField();
    bool na = a.negative(), nb = b.negative();
    if (eb > ea || (eb == ea && mb > ma)) {
        uint64_t tm = ma;
        ma = mb;
        mb = tm;
        int te = ea;
        ea = eb;
        eb = te;
        bool tn = na;
        na = nb;
        nb = tn;
    }
    int d = ea - eb;
    // Below a quarter of a's last place (less than half of it below a power of two): a itself.
    if (d > 65) {
        out = SoftReal80::fromBits(ma, uint16_t((na << 15) | ea));
        return true;
    }
    U128 big = U128(ma) << 63, small = U128(mb) << 63;
    if (d < 64) small = shiftRight(small, d);
    else small = U128(mb >> (d - 63)) | ((mb & ((uint64_t(1) << (d - 63)) - 1)) != 0);
    U128 sum;
    if (na == nb) {
        sum = big + small;
    } else {
        sum = big - small;
        if (sum == 0) {
            out = zero(false);
            return true;
        }
    }
    int z = leadingZeros128(sum);
    int e = ea + 1 - z;
    if (e < 1) return false;
    sum = shiftLeft(sum, z);
    out = roundNormal(na, e, uint64_t(sum >> 64), uint64_t(sum));
    return true;
}

constexpr SoftReal80 add(SoftReal80 a, SoftReal80 b, bool subtract) {
    if (subtract) b.signExponent ^= 0x8000;
    if (bothNormal(a, b)) {
        SoftReal80 r;
        if (addNormal(a, b, r)) return r;
    }
    Kind ka = kindOf(a), kb = kindOf(b);
    if (isNanKind(ka) || isNanKind(kb)) {
        if (subtract) b.signExponent ^= 0x8000;  // a NaN keeps its own sign
        return nanResult(a, ka, b, kb);
    }
    if (ka == Kind::Infinite || kb == Kind::Infinite) {
        if (ka == Kind::Infinite && kb == Kind::Infinite && a.negative() != b.negative()) return DefaultNan;
        return infinity(ka == Kind::Infinite ? a.negative() : b.negative());
    }
    if (ka == Kind::Zero && kb == Kind::Zero) return zero(a.negative() && b.negative());
    if (kb == Kind::Zero) return normalized(unpack(a));
    if (ka == Kind::Zero) return normalized(unpack(b));
    Unpacked x = unpack(a), y = unpack(b);
    if (y.e > x.e || (y.e == x.e && y.m > x.m)) {
        Unpacked t = x;
        x = y;
        y = t;
    }
    U128 big = U128(x.m) << 63, small = U128(y.m) << 63;
    int d = x.e - y.e;
    if (d >= 127) small = small != 0;
    else if (d > 0) small = shiftRight(small, d) | U128(shiftLeft(small, 128 - d) != 0);
    U128 s;
    if (x.negative == y.negative) {
        s = big + small;
    } else {
        s = big - small;
        if (s == 0) return zero(false);
    }
    int z = leadingZeros128(s);
    return roundPack(x.negative, x.e + 1 - z, shiftLeft(s, z));
}

constexpr SoftReal80 multiply(SoftReal80 a, SoftReal80 b) {
    if (bothNormal(a, b)) {
        U128 p = multiplyWide(a.significand, b.significand);  // 2^126 <= p < 2^128
        int top = int(p >> 127);
        int e = a.exponentField() + b.exponentField() - Bias + top;
        if (e >= 1) {
            p <<= 1 - top;
            return roundNormal(a.negative() != b.negative(), e, uint64_t(p >> 64), uint64_t(p));
        }
    }
    Kind ka = kindOf(a), kb = kindOf(b);
    if (isNanKind(ka) || isNanKind(kb)) return nanResult(a, ka, b, kb);
    bool negative = a.negative() != b.negative();
    if (ka == Kind::Infinite || kb == Kind::Infinite) {
        if (ka == Kind::Zero || kb == Kind::Zero) return DefaultNan;
        return infinity(negative);
    }
    if (ka == Kind::Zero || kb == Kind::Zero) return zero(negative);
    Unpacked x = unpack(a), y = unpack(b);
    U128 p = multiplyWide(x.m, y.m);
    int z = leadingZeros128(p);
    return roundPack(negative, x.e + y.e - Bias + 1 - z, shiftLeft(p, z));
}

// The low 64 bits after a quotient or root: 0 when exact, Half when exactly half way, else one
// more or less than half with the sticky bit set.
constexpr uint64_t tailOf(bool inexact, int vsHalf) {
    if (!inexact) return 0;
    return vsHalf < 0 ? 1 : vsHalf == 0 ? Half : Half | 1;
}

constexpr SoftReal80 divide(SoftReal80 a, SoftReal80 b) {
    Kind ka = kindOf(a), kb = kindOf(b);
    if (isNanKind(ka) || isNanKind(kb)) return nanResult(a, ka, b, kb);
    bool negative = a.negative() != b.negative();
    if (ka == Kind::Infinite) return kb == Kind::Infinite ? DefaultNan : infinity(negative);
    if (kb == Kind::Infinite) return zero(negative);
    if (kb == Kind::Zero) return ka == Kind::Zero ? DefaultNan : infinity(negative);
    if (ka == Kind::Zero) return zero(negative);
    Unpacked x = unpack(a), y = unpack(b);
    bool smaller = x.m < y.m;
    // x.m · 2^64 or 2^63, below 2^64 · y.m
    uint64_t r, q = smaller ? divideWide(x.m, 0, y.m, r) : divideWide(x.m >> 1, x.m << 63, y.m, r);
    uint64_t rest = y.m - r;  // r against half the divisor: r vs y.m - r
    U128 sig = (U128(q) << 64) | tailOf(r != 0, r < rest ? -1 : r == rest ? 0 : 1);
    return roundPack(negative, x.e - y.e + Bias - (smaller ? 1 : 0), sig);
}

// The integer square root of n (n >= 2^126): r with r² <= n < (r+1)².
inline uint64_t isqrt128(U128 n) {
    double estimate = __builtin_sqrt(double(n));
    uint64_t r = estimate >= 18446744073709551615.0 ? ~uint64_t(0) : uint64_t(estimate);
    r = uint64_t((U128(r) + n / r) >> 1);
    while (U128(r) * r > n) --r;
    while (r != ~uint64_t(0) && U128(r + 1) * (r + 1) <= n) ++r;
    return r;
}

inline SoftReal80 squareRoot(SoftReal80 a) {
    Kind ka = kindOf(a);
    if (isNanKind(ka)) return nanResult(a, ka, a, ka);
    if (ka == Kind::Zero) return a;
    if (a.negative()) return DefaultNan;
    if (ka == Kind::Infinite) return a;
    Unpacked x = unpack(a);
    int unbiased = x.e - Bias;  // value = m · 2^(unbiased - 63)
    int shift = (unbiased & 1) ? 64 : 63;  // unbiased - 63 - shift even
    U128 n = U128(x.m) << shift;
    uint64_t r = isqrt128(n);
    U128 rem = n - U128(r) * r;  // never exactly half way
    U128 sig = (U128(r) << 64) | tailOf(rem != 0, rem > r ? 1 : -1);
    return roundPack(false, (unbiased - 63 - shift) / 2 + 63 + Bias, sig);
}

// -1, 0, 1 for less, equal, greater; 2 for unordered.
constexpr int compare(SoftReal80 a, SoftReal80 b) {
    Kind ka = kindOf(a), kb = kindOf(b);
    if (isNanKind(ka) || isNanKind(kb)) return 2;
    if (ka == Kind::Zero && kb == Kind::Zero) return 0;
    auto key = [](SoftReal80 v, Kind k) -> U128 {
        if (k == Kind::Zero) return 0;
        int e = v.exponentField();
        return (U128(e ? e : 1) << 64) | v.significand;
    };
    U128 x = key(a, ka), y = key(b, kb);
    bool na = ka != Kind::Zero && a.negative(), nb = kb != Kind::Zero && b.negative();
    if (na != nb) return na ? -1 : 1;
    if (x == y) return 0;
    return (x < y) != na ? -1 : 1;
}

}  // namespace softreal

// ---- Conversions ----

constexpr SoftReal80 SoftReal80::fromDouble(double v) {
    uint64_t bits = __builtin_bit_cast(uint64_t, v);
    bool negative = bits >> 63;
    int e = int((bits >> 52) & 0x7FF);
    uint64_t f = bits & ((uint64_t(1) << 52) - 1);
    uint16_t sign = uint16_t(negative << 15);
    if (e == 0x7FF) {
        if (f == 0) return softreal::infinity(negative);
        return fromBits(softreal::IntegerBit | softreal::QuietBit | (f << 11), uint16_t(sign | softreal::MaxExponent));
    }
    if (e == 0) {
        if (f == 0) return softreal::zero(negative);
        int z = softreal::leadingZeros64(f);
        return fromBits(f << z, uint16_t(sign | (softreal::Bias - 1022 - (z - 11))));
    }
    return fromBits(softreal::IntegerBit | (f << 11), uint16_t(sign | (e - 1023 + softreal::Bias)));
}

constexpr SoftReal80::operator double() const {
    using namespace softreal;
    Kind k = kindOf(*this);
    bool neg = negative();
    uint64_t sign = uint64_t(neg) << 63;
    auto make = [](uint64_t b) { return __builtin_bit_cast(double, b); };
    if (k == Kind::Invalid) return make(0xFFF8000000000000);
    if (k == Kind::QuietNan || k == Kind::SignallingNan)
        return make(sign | 0x7FF8000000000000 | ((significand & ~IntegerBit) >> 11));
    if (k == Kind::Infinite) return make(sign | 0x7FF0000000000000);
    if (k == Kind::Zero) return make(sign);
    Unpacked u = unpack(*this);
    int e = u.e - Bias + 1023;  // the double's biased exponent
    int drop = 11;              // bits below the double's 53
    if (e >= 0x7FF) return make(sign | 0x7FF0000000000000);
    if (e <= 0) {
        drop += 1 - e;
        e = 0;
    }
    uint64_t m = u.m;
    if (drop >= 64)  // at most half the least denormal, which is zero unless above half
        return make(sign | (drop == 64 && u.m > Half ? 1 : 0));
    uint64_t kept = m >> drop, rest = m << (64 - drop);
    if (rest > Half || (rest == Half && (kept & 1))) ++kept;
    // kept carries into the exponent by itself: a denormal that rounds up to 2^52 is the least
    // normal, a significand that rounds up to 2^53 steps the exponent.
    uint64_t bits = e == 0 ? kept : (uint64_t(e) << 52) + (kept - (uint64_t(1) << 52));
    if (bits >= 0x7FF0000000000000) return make(sign | 0x7FF0000000000000);
    return make(sign | bits);
}

constexpr int64_t SoftReal80::toInt64(bool nearest) const {
    using namespace softreal;
    Kind k = kindOf(*this);
    if (k == Kind::Zero) return 0;
    if (k != Kind::Finite) return INT64_MIN;
    Unpacked u = unpack(*this);
    int unbiased = u.e - Bias;  // value = m · 2^(unbiased - 63)
    if (unbiased >= 64) return INT64_MIN;
    uint64_t whole, rest;
    if (unbiased >= 63) {
        whole = u.m;
        rest = 0;
    } else if (unbiased < -1) {
        whole = 0;
        rest = 1;  // below half
    } else {
        int drop = 63 - unbiased;  // 1..64
        whole = drop == 64 ? 0 : u.m >> drop;
        rest = drop == 64 ? u.m : u.m << (64 - drop);
    }
    if (nearest && (rest > Half || (rest == Half && (whole & 1)))) ++whole;
    if (u.negative) return whole <= IntegerBit ? int64_t(0 - whole) : INT64_MIN;
    return whole < IntegerBit ? int64_t(whole) : INT64_MIN;
}

// ---- Operators ----

constexpr SoftReal80 operator+(SoftReal80 a, SoftReal80 b) { return softreal::add(a, b, false); }
constexpr SoftReal80 operator-(SoftReal80 a, SoftReal80 b) { return softreal::add(a, b, true); }
constexpr SoftReal80 operator*(SoftReal80 a, SoftReal80 b) { return softreal::multiply(a, b); }
constexpr SoftReal80 operator/(SoftReal80 a, SoftReal80 b) { return softreal::divide(a, b); }
// The x87's fchs: the sign bit, whatever the value.
constexpr SoftReal80 operator-(SoftReal80 a) { return SoftReal80::fromBits(a.significand, uint16_t(a.signExponent ^ 0x8000)); }
constexpr SoftReal80 operator+(SoftReal80 a) { return a; }
constexpr SoftReal80& operator+=(SoftReal80& a, SoftReal80 b) { return a = a + b; }
constexpr SoftReal80& operator-=(SoftReal80& a, SoftReal80 b) { return a = a - b; }
constexpr SoftReal80& operator*=(SoftReal80& a, SoftReal80 b) { return a = a * b; }
constexpr SoftReal80& operator/=(SoftReal80& a, SoftReal80 b) { return a = a / b; }
constexpr bool operator==(SoftReal80 a, SoftReal80 b) { return softreal::compare(a, b) == 0; }
constexpr bool operator<(SoftReal80 a, SoftReal80 b) { return softreal::compare(a, b) == -1; }
constexpr bool operator>(SoftReal80 a, SoftReal80 b) { return softreal::compare(a, b) == 1; }
constexpr bool operator<=(SoftReal80 a, SoftReal80 b) {
    int c = softreal::compare(a, b);
    return c == -1 || c == 0;
}
constexpr bool operator>=(SoftReal80 a, SoftReal80 b) {
    int c = softreal::compare(a, b);
    return c == 1 || c == 0;
}

// ---- Functions ----

inline SoftReal80 softSqrt(SoftReal80 v) { return softreal::squareRoot(v); }
// The x87's fabs: the sign bit cleared, whatever the value.
constexpr SoftReal80 softFabs(SoftReal80 v) { return SoftReal80::fromBits(v.significand, uint16_t(v.signExponent & 0x7FFF)); }
constexpr bool softIsFinite(SoftReal80 v) {
    softreal::Kind k = softreal::kindOf(v);
    return k == softreal::Kind::Zero || k == softreal::Kind::Finite;
}
constexpr bool softIsNan(SoftReal80 v) { return softreal::isNanKind(softreal::kindOf(v)); }
constexpr int64_t softStoreInt64(SoftReal80 v) { return v.toInt64(true); }
constexpr double softToDouble(SoftReal80 v) { return double(v); }
// Toward zero, as truncl.
SoftReal80 softTrunc(SoftReal80 v);
// strtold's reading and printf's %.*Le / %.*Lf / %.*Lg, correctly rounded (softreal80.cpp).
SoftReal80 softParse(const char* text, char** end);
std::string softFormat(SoftReal80 v, char conversion, int precision);
