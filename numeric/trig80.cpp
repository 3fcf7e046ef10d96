// SPDX-License-Identifier: GPL-3.0-or-later
// Correctly rounded sin, cos and atan of 80-bit extended reals: the fast path in 128-bit fixed
// point, its error bound and the rounding test (the exact slow path is trig80_exact.cpp).
//
// ==== Error analysis ====
//
// Units. Fixed-point values are Q2.126: an unsigned 128-bit magnitude M stands for M · 2^-126.
// Below, "u" is 2^-126. mulQ(a, b) = floor(a · b / 2^126) errs by less than 1 u. Every table
// entry and constant is the nearest Q2.126 value to the exact one (within 0.5 u), from MPFR at
// 320 bits (trig80_tables.cpp, generated; the polynomial coefficients 1/n are exact integer
// divisions).
//
// Rounding test. The fast path gives F with |F - f(x)| <= B u (B below). Rounding to nearest
// even is monotone, so when F - B and F + B round to the same extended real, f(x) rounds to it
// too; otherwise the slow path computes the result exactly. A result whose magnitude is below
// about 2^-54 (an argument within 2^-54 of a multiple of π) fails the test every time.
//
// sin and cos, 2^-33 <= |x| < 2^20 (bound B = 8 u; the terms below add up to 5.8 u).
//   Reduction: k = the integer nearest |x| · 2/π, from the mantissa times 2/π · 2^64 (rounded;
//   relative error < 2^-64) with the product's 20 lowest bits dropped (< 2^-88 absolute for
//   |x| < 2^20), so k may be the next one when |x| · 2/π is within 2^-40 of a half; then
//   |r| <= π/4 + 2^-38; for |x| < 1/2, k = 0. r = |x| - k·C,
//   C = π/2 to 2^-191, in 256-bit integers: |x| · 2^190 is exact, k < 2^20 gives an error
//   below 2^-171; r truncated to Q2.126: |r~ - r| < 1 u + 2^-45 u. sin and cos are
//   1-Lipschitz, so this is at most 1.0001 u in the results.
//   Table: a = i/512, the nearest multiple to |r| (i <= 402), h = |r| - a exactly, |h| <= 2^-10.
//   z = h·h (error < 1 u). sin h = h · Ps(z), Ps = 1 - z/3! + z^2/5! - z^3/7! + z^4/9! - z^5/11!
//   (left out: h^13/13! < 2^-152); cos h = Pc(z) = 1 - z/2! + ... - z^5/10! (left out:
//   h^12/12! < 2^-148). Horner in z with every intermediate positive. The tails 1/7! - z/9! +
//   z²/11! and 1/6! - z/8! + z²/10! are 64-bit fixed point (Q.76 and Q.72) with zt = z·2^83
//   truncated (z <= 2^-20): each coefficient 0.5, each product 1 unit of their last place, so
//   they err by < 1.6 · 2^-76 and 1.6 · 2^-72. The next step, 1/5! - zt·tail (Q.126, < 1 u of
//   truncation, 0.5 u of coefficient), errs by < 2^31.8 u (sin) and 1/4! - zt·tail by
//   < 2^35.2 u (cos): zt's truncation 2^-83 times the tail, plus z times the tail's error.
//   Each later step multiplies the error before it by z <= 2^-20 and adds < 1.5 u plus the
//   next coefficient times err(z): err(1/3! - z·q) < 2^11.9 u, err(Ps) < 1 + err(z)/6 +
//   2^-8 u < 1.18 u; err(1/2! - z·p) < 2^15.3 u, err(Pc) < 1 + err(z)/2 + 2^-4.7 u < 1.54 u;
//   err(sin h) = err(|h| · Ps) < 1 u + 2^-10 · 1.18 u < 1.002 u.
//   sin(a ± |h|) = S·cos h ± C·sin h: mulQ(S, cos h) errs < 1 + 0.5 + 0.71·1.54 < 2.6 u,
//   mulQ(C, sin h) < 1 + 2^-11 + 1.002 < 2.01 u: sum < 4.61 u. cos(a ± |h|) = C·cos h ∓ S·sin h:
//   < (1 + 0.5 + 1.54) + (1 + 2^-11 + 0.71·1.002) < 4.76 u. With the reduction: < 5.8 u.
//   The quadrant (k mod 4) and the sign of x only choose and negate; no error.
//   Next to a multiple of π/2 (|r| < 2^-20) sin r is small, and 8 u would be a large relative
//   error: there sin r is computed in floating form instead, from the 256-bit R = |r| · 2^190
//   normalised to 127 bits (relative truncation < 2^-126): sin r = r (1 - r²/6 + r⁴/120), left
//   out r^6/7! < 2^-132. In units of its last place (2^-126 relative to [1, 2)): the truncated
//   r < 1, the series' < 2.5 u times r < 2 gives < 5, the product < 1: < 7, bounded by 10. And
//   π/2's error in k·π/2, k · 2^-191 absolute, grows relative as r shrinks: k · 2^(126 - L)
//   more units for R of L bits, added to the bound (at r near 2^-64 and k < 10, a few units).
//
// atan, |x| >= 2^-33 (bound B = 8 u; the terms add up to 5.1 u).
//   |x| <= 1: t = |x| exactly. 1 < |x| < 2^63: y0 = floor(2^127 / mantissa) · 2^(-64 -
//   exponent) by one integer division, below 1/|x| by less than 2^-63 relative (exact for a
//   power of two), e = 1 - |x|·y0 exactly (0 <= e < 2^-63), t = y0 + y0·e truncated: the
//   left-out y0·e²/(1-e) is < 1.01 u, the truncation < 1 u. |x| >= 2^63: t = y0 truncated
//   to Q2.126, y0 below 1/|x| by less than 2^-63 relative, so by less than 2^-126 absolute:
//   < 2 u. Then atan|x| = π/2 - atan t. atan is
//   1-Lipschitz: the error of t passes on, < 2.01 u.
//   Table: c = i/1024 nearest to t (i <= 1024), atan t = atan c + atan v, v = (t - c)/(1 + t·c),
//   |v| <= 2^-11. D = 1 + t·c truncated (< 1 u: relative 2^-126, negligible in v). For c = 0,
//   1/D = 1 exactly; otherwise D > 1 + 2^-21, so D's top 64 bits Dt = floor(D · 2^63) lie in
//   (2^63, 2^64) and y0 = floor(2^127 / Dt) · 2^-64 is within 2^-62 relative of 1/D (Dt's
//   truncation and the quotient's, 2^-63 each). One Newton step, Y = y0 + y0·(1 - D·y0), leaves
//   y0's relative error squared, < 2^-124 = 4 u, and two truncations < 2 u: |Y - 1/D| < 6 u.
//   v = mulQ(|t - c|, Y): < 1 u + 2^-11 · 6 u < 1.003 u. atan v = v · Pa(v²),
//   Pa = 1 - z/3 + z^2/5 - z^3/7 + z^4/9 - z^5/11 (left out < 0.001 u), z = v·v (< 1 u +
//   2 · 2^-11 · 1.003 u), its tail 1/7 - z/9 + z²/11 in Q.66 (< 1.6 · 2^-66) with zt = z·2^83
//   truncated, 1/5 - zt·tail < 2^40.6 u, 1/3 - z·q < 2^18.7 u: err(Pa) < 1 + err(z)/3 +
//   2^-3.3 u < 1.44 u, err(v · Pa) < 1 + 2^-11·1.44 + 1.003 < 2.01 u. Table entry 0.5 u; π/2 0.5 u.
//   Total < 2.01 + 2.01 + 0.5 + 0.5 < 5.1 u.
//
// Outside these ranges: |x| < 2^-33 rounds to x (sin, atan) and to 1 (cos), since
// |sin x - x| < |x|^3/6 and |atan x - x| < |x|^3/3 stay below half an ulp of x even where the
// ulp below a power of two halves (x²/3 < 2^-66 < 2^-65), and 1 - cos x < x²/2 < 2^-67.
// |x| >= 2^20 (sin, cos; never met by the draw functions) goes to the exact path, which
// reduces exactly. Non-finite arguments give what the C library gives on x86-64, invalid
// encodings the default NaN.
#include "numeric/trig80.h"

#include <atomic>
#include <cstring>

#include "numeric/trig80_divide.h"
#include "numeric/trig80_tables.h"

#if TAV_X87_REAL && defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using u128 = unsigned __int128;
using i128 = __int128;
using softreal::multiplyWide;  // the full product of two 64-bit halves

constexpr u128 One = u128(1) << 126;

// ---- 80-bit fields ----

struct Parts {
    uint64_t mantissa;  // with the explicit integer bit
    int exponent;       // unbiased; the biased field minus 16383
    bool negative;
    bool special;       // infinity or NaN
    bool belowNormal;   // zero or subnormal
};

inline Parts split(real80 x) {
#if TAV_X87_REAL
    // Straight from the argument's memory: bitsOf would take it through an x87 register.
    uint64_t significand;
    uint16_t signExponent;
    std::memcpy(&significand, &x, 8);
    std::memcpy(&signExponent, reinterpret_cast<const char*>(&x) + 8, 2);
    Real80Bits b{significand, signExponent};
#else
    Real80Bits b = bitsOf(x);
#endif
    int biased = b.signExponent & 0x7fff;
    return {b.significand, biased - 16383, (b.signExponent >> 15) != 0, biased == 0x7fff, biased == 0};
}

// out = mantissa · 2^exponent, mantissa with its top bit set and a normal result. With the
// x87's long double, as bits in one 16-byte store (the format's size with its padding), so
// that a load of out that follows finds it whole.
inline void assembleInto(real80& out, uint64_t mantissa, int exponent, bool negative) {
#if TAV_X87_REAL && defined(__SSE2__)
    static_assert(sizeof(real80) == 16);
    uint64_t se = uint64_t((exponent + 63 + 16383) | (negative ? 0x8000 : 0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&out), _mm_set_epi64x(int64_t(se), int64_t(mantissa)));
#else
    out = trig80::assembled(mantissa, exponent, negative);
#endif
}

// ---- 128-bit fixed point ----

struct U256 {
    u128 hi, lo;
};

inline U256 mulFull(u128 a, u128 b) {
    uint64_t a0 = uint64_t(a), a1 = uint64_t(a >> 64), b0 = uint64_t(b), b1 = uint64_t(b >> 64);
    u128 p00 = multiplyWide(a0, b0), p01 = multiplyWide(a0, b1), p10 = multiplyWide(a1, b0),
         p11 = multiplyWide(a1, b1);
    u128 mid = (p00 >> 64) + uint64_t(p01) + uint64_t(p10);
    return {p11 + (p01 >> 64) + (p10 >> 64) + (mid >> 64), (mid << 64) | uint64_t(p00)};
}

// Branch-free choices: the signs these take are as likely one way as the other.
inline u128 maskOf(bool b) { return u128(0) - u128(b); }
inline u128 negateIf(u128 v, bool b) {
    u128 m = maskOf(b);
    return (v ^ m) - m;
}
inline u128 choose(bool b, u128 ifTrue, u128 ifFalse) {
    u128 m = maskOf(b);
    return (ifTrue & m) | (ifFalse & ~m);
}

// floor(a · b / 2^126); a · b must stay below 2^254.
inline u128 mulQ(u128 a, u128 b) {
    U256 p = mulFull(a, b);
    return (p.hi << 2) | (p.lo >> 126);
}

// 2^126 / n, rounded to nearest.
constexpr u128 reciprocal(uint64_t n) { return (One + n / 2) / n; }

inline int leadingZeros(u128 v) {
    uint64_t hi = uint64_t(v >> 64);
    return hi ? __builtin_clzll(hi) : 64 + __builtin_clzll(uint64_t(v));
}

// The nearest 64-bit mantissa to m · 2^-scale (m > 0), ties to even: mantissa · 2^exponent.
inline void roundMagnitude(u128 m, int scale, uint64_t& mantissa, int& exponent) {
    int bits = 128 - leadingZeros(m);
    if (bits <= 64) {
        mantissa = uint64_t(m) << (64 - bits);
        exponent = -scale - (64 - bits);
        return;
    }
    int shift = bits - 64;
    mantissa = uint64_t(m >> shift);
    u128 rest = m & ((u128(1) << shift) - 1), half = u128(1) << (shift - 1);
    if ((rest > half || (rest == half && (mantissa & 1))) && ++mantissa == 0) {
        mantissa = uint64_t(1) << 63;
        ++shift;
    }
    exponent = shift - scale;
}

// ---- Tables ----

using trig80::FixedTables;
inline const FixedTables& tables() { return trig80::fixedTables; }

// A count for the tests and the benchmark (crSlowPathResults): results that took the slow path.
std::atomic<uint64_t> slowResults{0};

// ---- Kernels ----

// floor(a² / 2^126); a² must stay below 2^254. The same value as mulQ(a, a), one product fewer.
inline u128 sqrQ(u128 a) {
    uint64_t a0 = uint64_t(a), a1 = uint64_t(a >> 64);
    u128 p00 = multiplyWide(a0, a0), p01 = multiplyWide(a0, a1), p11 = multiplyWide(a1, a1);
    u128 mid = (p00 >> 64) + uint64_t(p01) + uint64_t(p01);
    u128 hi = p11 + (p01 >> 64) + (p01 >> 64) + (mid >> 64);
    return (hi << 2) | (((mid << 64) | uint64_t(p00)) >> 126);
}

// 2^bits / n, rounded to nearest, for the polynomials' tails in 64-bit fixed point.
constexpr uint64_t tailCoefficient(int bits, uint64_t n) { return uint64_t(((u128(1) << bits) + n / 2) / n); }

// The tail c0 - z·(c1 - z·c2) of a series in Q.bits (values below 2^64 · 2^-bits), for
// zt = z · 2^83 truncated: every product is one 64-bit multiply, every intermediate positive.
inline uint64_t tail(uint64_t zt, uint64_t c0, uint64_t c1, uint64_t c2) {
    uint64_t inner = c1 - uint64_t(multiplyWide(zt, c2) >> 83);
    return c0 - uint64_t(multiplyWide(zt, inner) >> 83);
}

// sin and cos of r in [0, π/4 + 2^-38], Q2.126.
inline void sinCosKernel(const FixedTables& tab, u128 r, u128& sinOut, u128& cosOut) {
    unsigned i = unsigned((r + (u128(1) << 116)) >> 117);
    i128 h = i128(r) - i128(u128(i) << 117);
    bool below = h < 0;
    u128 hm = negateIf(u128(h), below);  // |h| <= 2^-10: hm <= 2^116
    u128 z = sqrQ(hm);                    // <= 2^106
    uint64_t zt = uint64_t(z >> 43);      // z · 2^83, <= 2^63
    // The high-order parts in 64-bit fixed point: their errors reach the result times z².
    uint64_t ts = tail(zt, tailCoefficient(76, 5040), tailCoefficient(76, 362880), tailCoefficient(76, 39916800));
    u128 q = reciprocal(120) - (multiplyWide(zt, ts) >> 33);  // Q.83 · Q.76 = Q.159
    q = reciprocal(6) - mulQ(z, q);
    u128 sinH = mulQ(hm, One - mulQ(z, q));
    uint64_t tc = tail(zt, tailCoefficient(72, 720), tailCoefficient(72, 40320), tailCoefficient(72, 3628800));
    u128 p = reciprocal(24) - (multiplyWide(zt, tc) >> 29);  // Q.83 · Q.72 = Q.155
    p = reciprocal(2) - mulQ(z, p);
    u128 cosH = One - mulQ(z, p);
    u128 s = tab.sinAt[i], c = tab.cosAt[i];
    u128 sc = mulQ(s, cosH), cs = mulQ(c, sinH), cc = mulQ(c, cosH), ss = mulQ(s, sinH);
    sinOut = sc + negateIf(cs, below);
    cosOut = cc - negateIf(ss, below);
}

// floor(2^127 / m) for a 64-bit m above 2^63 (so the quotient fits 64 bits): one division.
inline uint64_t reciprocal127(uint64_t m) {
    uint64_t remainder;
    return trig80::divide128(uint64_t(1) << 63, 0, m, remainder);
}

// atan t for t in [0, 1], Q2.126.
inline u128 atanKernel(const FixedTables& tab, u128 t) {
    unsigned i = unsigned((t + (u128(1) << 115)) >> 116);
    i128 n = i128(t) - i128(u128(i) << 116);
    u128 base = tab.atanAt[i];
    if (n == 0) return base;
    u128 inverse = One;  // 1/d, exact for c = 0
    if (i != 0) {
        u128 d = One + (t >> 10) * i + (((t & 1023) * i) >> 10);  // below 2^127 since t != c
        // y0 = 2^127 / (d's top 64 bits, d · 2^-63), then one Newton step.
        uint64_t dTop = uint64_t(d >> 63);  // in (2^63, 2^64): t·c >= 2^-21 here
        u128 y0 = u128(reciprocal127(dTop)) << 62;  // 2^64 / (d · 2^-126), as Q2.126
        u128 e = One - mulQ(d, y0);  // two's complement: 1 - d·y0 may be below 0
        bool eNegative = (e >> 127) != 0;
        inverse = y0 + negateIf(mulQ(y0, negateIf(e, eNegative)), eNegative);
    }
    bool below = n < 0;
    u128 v = mulQ(negateIf(u128(n), below), inverse);
    u128 z = sqrQ(v);                // v <= 2^-11: z <= 2^104
    uint64_t zt = uint64_t(z >> 43);  // z · 2^83
    uint64_t ta = tail(zt, tailCoefficient(66, 7), tailCoefficient(66, 9), tailCoefficient(66, 11));
    u128 q = reciprocal(5) - (multiplyWide(zt, ta) >> 23);  // Q.83 · Q.66 = Q.149
    q = reciprocal(3) - mulQ(z, q);
    u128 atanV = mulQ(v, One - mulQ(z, q));
    return base + negateIf(atanV, below);
}

// sin r for |r| = R · 2^-190 < 2^-20 (R = rHi · 2^128 + rLo, from k·π/2 with k as given), in
// floating form: r · (1 - r²/6 + r⁴/120) on R's top 127 bits.
inline trig80::Fixed smallSin(u128 rHi, u128 rLo, uint64_t k, bool negative) {
    int bits = rHi ? 256 - leadingZeros(rHi) : 128 - leadingZeros(rLo);  // R's bit length
    if (rHi == 0 && rLo == 0) return {0, negative, 126, 0};                // never for x != 0
    u128 top;  // R's top 127 bits, in [2^126, 2^127): r = top · 2^-126 · 2^(bits - 191)
    if (bits > 127) {
        int drop = bits - 127;
        top = drop >= 128 ? rHi >> (drop - 128) : (rHi << (128 - drop)) | (rLo >> drop);
    } else {
        top = rLo << (127 - bits);
    }
    int exponent = bits - 191;  // below -20
    int square = -2 * exponent;
    u128 rho = square >= 128 ? 0 : mulQ(top, top) >> square;  // r² in Q2.126
    u128 series = One - mulQ(rho, reciprocal(6)) + mulQ(mulQ(rho, rho), reciprocal(120));
    u128 mag = mulQ(top, series);
    // The bound in units of 2^(exponent - 126), mag's last place: see the analysis above.
    int piShift = 126 - bits;
    u128 piTerm = piShift < 0 ? 1 : piShift > 60 ? ~u128(0) : (u128(k) << piShift) + 1;
    if (piTerm > u128(1) << 60) return {0, negative, 126, 0};  // cannot be decided here
    return {mag, negative, 126 - exponent, unsigned(10 + piTerm)};
}

}  // namespace

namespace trig80 {

// Inline in crSinCos and crAtan, so that their Fixed values stay in registers; the exported
// names below call the same code.
[[gnu::always_inline]] inline bool fastSinCosInline(real80 x, Fixed& s, Fixed& c) {
    Parts p = split(x);
    if (p.special || p.belowNormal || !(p.mantissa >> 63) || p.exponent < -33 || p.exponent >= 20) return false;
    const FixedTables& tab = tables();
    // k from |x| · 2/π in fixed point: mantissa · (2/π · 2^64) = |x| · 2/π · 2^(127 - exponent);
    // below 1/2 (exponent < -1) k is 0.
    long long k = 0;
    if (p.exponent >= -1) {
        u128 scaled = multiplyWide(p.mantissa, tab.twoOverPi64) >> 20;
        k = (long long)((scaled + (u128(1) << (106 - p.exponent))) >> (107 - p.exponent));
    }
    // |x| · 2^190 exactly, in 256 bits.
    int shift = p.exponent + 127;  // 94 .. 146
    u128 xHi, xLo;
    if (shift >= 128) {
        xHi = u128(p.mantissa) << (shift - 128);
        xLo = 0;
    } else {
        xHi = u128(p.mantissa) >> (128 - shift);
        xLo = u128(p.mantissa) << shift;
    }
    // k · π/2 · 2^190.
    u128 p0 = u128(uint64_t(k)) * tab.halfPi190[0], p1 = u128(uint64_t(k)) * tab.halfPi190[1],
         p2 = u128(uint64_t(k)) * tab.halfPi190[2];
    u128 kLo = p0 + (p1 << 64);
    u128 kHi = p2 + (p1 >> 64) + (kLo < p0 ? 1 : 0);
    // R = X - k·C in 256-bit two's complement, then its magnitude.
    u128 rLo = xLo - kLo;
    u128 rHi = xHi - kHi - u128(xLo < kLo);
    bool rNegative = (rHi >> 127) != 0;
    u128 m = maskOf(rNegative);
    rLo ^= m;
    rHi ^= m;
    u128 carry = u128(rNegative) & u128(rLo == ~u128(0));  // + 1 when negative
    rLo += u128(rNegative);
    rHi += carry;
    u128 r = (rHi << 64) | (rLo >> 64);  // |r| in Q2.126, truncated
    u128 sinR, cosR;
    sinCosKernel(tab, r, sinR, cosR);
    Fixed sr{sinR, rNegative, 126, SinCosErrorBound}, cr{cosR, false, 126, SinCosErrorBound};
    if (r < u128(1) << 106) sr = smallSin(rHi, rLo, uint64_t(k), rNegative);  // |r| < 2^-20
    // sin x and cos x of |x| = k·π/2 + r by the quadrant: quadrants 1 and 3 swap them, the
    // signs follow the table sin(k·π/2 + r) = sin r, cos r, -sin r, -cos r for k mod 4 = 0..3.
    bool swap = (k & 1) != 0, upper = (k & 2) != 0;
    s.mag = choose(swap, cr.mag, sr.mag);
    c.mag = choose(swap, sr.mag, cr.mag);
    s.scale = swap ? cr.scale : sr.scale;
    c.scale = swap ? sr.scale : cr.scale;
    s.bound = swap ? cr.bound : sr.bound;
    c.bound = swap ? sr.bound : cr.bound;
    s.negative = swap ? upper : (sr.negative != upper);
    c.negative = swap ? (sr.negative == upper) : upper;
    if (p.negative) s.negative = !s.negative;
    return true;
}

[[gnu::always_inline]] inline bool fastAtanInline(real80 x, Fixed& a) {
    Parts p = split(x);
    if (p.special || p.belowNormal || !(p.mantissa >> 63) || p.exponent < -33) return false;
    const FixedTables& tab = tables();
    bool inverted = !(p.exponent < 0 || (p.exponent == 0 && p.mantissa == uint64_t(1) << 63));
    u128 t;
    if (!inverted) {
        t = u128(p.mantissa) << (p.exponent + 63);
    } else {
        if (p.exponent >= 63) {
            // t = 1/|x| = 2^(189 - exponent) / mantissa in Q2.126, from y0 = floor(2^127 /
            // mantissa) (exact for a power of two), truncated.
            if (p.mantissa == uint64_t(1) << 63) t = p.exponent <= 126 ? u128(1) << (126 - p.exponent) : 0;
            else t = p.exponent - 62 < 64 ? u128(reciprocal127(p.mantissa) >> (p.exponent - 62)) : 0;
        } else {
            // y0 = 1/|x| to 2^-63 relative from one integer division (exact for a power of
            // two): |x| = mantissa · 2^(exponent - 63), 1/|x| = floor(2^127 / mantissa) ·
            // 2^(-64 - exponent), below the exact value.
            bool power = p.mantissa == uint64_t(1) << 63;
            struct {
                uint64_t mantissa;
                int exponent;
            } y{power ? p.mantissa : reciprocal127(p.mantissa), power ? -p.exponent : -1 - p.exponent};
            // One Newton step: 1/|x| = y0 (1 + e + e²/(1 - e)), e = 1 - |x| y0 = (2^s - P) / 2^s.
            u128 product = multiplyWide(p.mantissa, y.mantissa);
            int s = 126 - p.exponent - y.exponent;  // 126 or 127
            u128 e = (u128(1) << s) - product;  // two's complement, |e| < 2^63
            bool eNegative = (e >> 127) != 0;
            u128 y0q = u128(y.mantissa) << (y.exponent + 63);
            int shift = s - y.exponent - 63;  // 64 .. 127
            u128 correction = (u128(y.mantissa) * negateIf(e, eNegative)) >> shift;
            t = y0q + negateIf(correction, eNegative);
        }
    }
    u128 r = atanKernel(tab, t);
    a = {choose(inverted, tab.halfPi - r, r), p.negative, 126, AtanErrorBound};
    return true;
}

[[gnu::always_inline]] inline bool roundFixedInline(const Fixed& f, real80& out) {
    const unsigned bound = f.bound;
    if (f.mag <= u128(1) << 64) return false;  // fewer than 65 bits: not decided here
    // Mostly f.mag ± bound keep f.mag's bit length and mantissa: the bits below the mantissa
    // stay clear of 0, of all ones and of the half, each by more than bound.
    int shift = 64 - leadingZeros(f.mag);  // bits below the 64-bit mantissa, >= 1
    u128 mask = (u128(1) << shift) - 1, rest = f.mag & mask, half = u128(1) << (shift - 1);
    bool clear = rest >= bound && rest <= mask - bound && (rest > half ? rest - half : half - rest) > bound;
    if (clear) {
        uint64_t mantissa = uint64_t(f.mag >> shift);
        mantissa += uint64_t(rest > half);
        if (mantissa == 0) {  // rounded up to the next power of two
            mantissa = uint64_t(1) << 63;
            ++shift;
        }
        assembleInto(out, mantissa, shift - f.scale, f.negative);
        return true;
    }
    // Otherwise both ends rounded apart (an interval across a power of two may still agree).
    if (f.mag > ~u128(0) - bound) return false;
    uint64_t low, high;
    int lowExponent, highExponent;
    roundMagnitude(f.mag - bound, f.scale, low, lowExponent);
    roundMagnitude(f.mag + bound, f.scale, high, highExponent);
    if (low != high || lowExponent != highExponent) return false;
    assembleInto(out, low, lowExponent, f.negative);
    return true;
}

bool fastSinCos(real80 x, Fixed& s, Fixed& c) { return fastSinCosInline(x, s, c); }
bool fastAtan(real80 x, Fixed& a) { return fastAtanInline(x, a); }
bool roundFixed(const Fixed& f, real80& out) { return roundFixedInline(f, out); }

}  // namespace trig80

using namespace trig80;

namespace {

inline bool tiny(const Parts& p) { return p.belowNormal || p.exponent < -33; }

constexpr real80 DefaultNan = real80FromBits(0xc000000000000000, 0xffff);  // the x87's "real indefinite"

// sin, cos or atan of a non-finite or invalid x as the C library gives them on x86-64: a NaN
// quietened; ±∞ the default NaN (sin, cos) or ±π/2 (atan); invalid encodings (unnormals,
// pseudo-infinities and pseudo-NaNs) the default NaN.
real80 notFinite(const Parts& p, real80 x, bool atan) {
    constexpr uint64_t IntegerBit = uint64_t(1) << 63;
    if (!(p.mantissa & IntegerBit)) return DefaultNan;
    if (p.mantissa != IntegerBit) return real80FromBits(p.mantissa | uint64_t(1) << 62, bitsOf(x).signExponent);
    return atan ? real80FromBits(0xc90fdaa22168c235, p.negative ? 0xbfff : 0x3fff) : DefaultNan;
}

// Not a finite argument the functions compute: NaNs, infinities, invalid encodings.
inline bool notFiniteOrInvalid(const Parts& p) {
    return p.special || (!p.belowNormal && !(p.mantissa & uint64_t(1) << 63));
}

}  // namespace

void crSinCos(real80 x, real80& s, real80& c) {
    Fixed fs, fc;
    if (fastSinCosInline(x, fs, fc)) {
        bool sinRounded = roundFixedInline(fs, s), cosRounded = roundFixedInline(fc, c);
        if (sinRounded && cosRounded) return;
        real80 es, ec;
        exactSinCos(x, es, ec);
        if (!sinRounded) s = es;
        if (!cosRounded) c = ec;
        slowResults.fetch_add(unsigned(!sinRounded) + unsigned(!cosRounded), std::memory_order_relaxed);
        return;
    }
    Parts p = split(x);
    if (notFiniteOrInvalid(p)) {
        s = c = notFinite(p, x, false);
    } else if (tiny(p)) {
        s = x;
        c = 1;
    } else {
        exactSinCos(x, s, c);
        slowResults.fetch_add(2, std::memory_order_relaxed);
    }
}

real80 crSin(real80 x) {
    real80 s, c;
    crSinCos(x, s, c);
    return s;
}

real80 crCos(real80 x) {
    real80 s, c;
    crSinCos(x, s, c);
    return c;
}

real80 crAtan(real80 x) {
    Fixed f;
    real80 r;
    if (fastAtanInline(x, f)) {
        if (roundFixedInline(f, r)) return r;
        slowResults.fetch_add(1, std::memory_order_relaxed);
        return exactAtan(x);
    }
    Parts p = split(x);
    if (notFiniteOrInvalid(p)) return notFinite(p, x, true);
    return x;  // tiny
}

uint64_t crSlowPathResults() { return slowResults.load(std::memory_order_relaxed); }
