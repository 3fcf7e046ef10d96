// SPDX-License-Identifier: GPL-3.0-or-later
// The vector fast path: sin, cos and atan of 80-bit reals in double-double arithmetic, four at
// a time with AVX2 and FMA. Compiled with -mavx2 -mfma -ffp-contract=off (every fused
// multiply-add below is written out; no other is made) and called only where the processor
// has both. It includes nothing but the intrinsics, so no inline function of another header
// is compiled here with instructions other processors lack.
//
// ==== Error analysis ====
//
// Notation: u = 2^-53, the unit roundoff of a double. An 80-bit argument is exactly x = xh + xl,
// xh its top 53 bits and xl the other 11 (so |xl| < ulp xh). twoSum and twoProd (with FMA) are exact; fastTwoSum is exact when the
// first operand's exponent is not below the second's. Every other operation errs by at most
// u times its result. "rel" is relative to the exact function value. Table entries and
// constants are the nearest doubles (hi) and the nearest double to the remainder (lo): a
// table pair errs by < u² · |value|.
//
// sin and cos, 2^-300 <= |xh| <= 40.
//   k = rint(xh · 512/π), |k| < 2^13; r = x - k·π/512, |r| <= π/1024 + 2^-40 < 2^-8.3.
//   π/512 = P0 + P1 + P2 + P3, P0 of 40 bits (so k·P0 is exact), |P3| < 2^-153.
//   t = xh - k·P0 is exact (one fma: the exact difference is a multiple of min(ulp xh, 2^-47)
//   below 2^-8.3, so it fits 53 bits). t + xl and (t + xl)hi - k·P1 are taken by twoSum and
//   twoProd exactly; the three small terms left (< 2^-52 |r| + 2^-85 together) are added with
//   three roundings: |r~ - r| < 2^-103 |r| + 2^-135 (k·P3 and k·P2's rounding included).
//   With j = k mod 1024, sin x = S = sin(jπ/512 + r) and cos x = C = cos(jπ/512 + r). For j a
//   multiple of 256 and |r| < 2^-40 the kernel declines (there sin r or the cosine next to
//   π/2 is small, and 2^-135 would be a large relative error); elsewhere the reduction's error
//   is < 2^-94 rel.
//   sin r = r + r·w, w = -z/6 + z²(1/120 - z/5040 + z²/362880), left out < 2^-108 rel;
//   cos r = 1 + c2, c2 = -z/2 + z²(1/24 - z/720 + z²/40320), left out < 2^-105; z = r².
//   The leading terms -z/6 and -z/2 are double-double (z by twoProd, 1/6 as a pair); the
//   tails (< 2^-37.7 of 1) are evaluated in doubles from z's high part: < 2^-89.5 each
//   (their five roundings and z's dropped low part, 2^-52 of the tail).
//   S = Sj + Cj·(r + r·w) + Sj·c2, C = Cj - Sj·(r + r·w) + Cj·c2, Sj, Cj = sin, cos jπ/512.
//   Where j is not a multiple of 256, |Sj| and |Cj| lie in [sin(π/512), 1] and |S| >= |Sj|/2,
//   |C| >= |Cj|/2 (jπ/512 + r stays π/1024 or more from every multiple of π/2); where it is,
//   one of S, C is ±sin r and the other ±cos r. So each term's absolute error, divided by
//   the result, is at most twice its error relative to that term: the tails give < 2^-88,
//   the products (twoProd plus two cross terms, < 2u² rel of the term) and the final sum
//   (two twoSums, four low parts added with four roundings, < 2^-102) < 2^-100.
//   In all: < 2^-86 rel, and ErrorBound is 2^-80.
//
// atan, 2^-300 <= |qh| <= 2^300 (odd: computed for |q|).
//   |q| > 1: y = 1/|q| as yh = 1/ah, e = 1 - ah·yh exact by fma, y = yh + yh·(e - al·yh):
//   rel error < 2^-103 (the series' e'² and two roundings); atan|q| = π/2 - atan y, and since
//   atan y <= π/4 <= π/2 - atan y, y's error passes on at most halved. Otherwise y = |q|.
//   c = i/256 nearest y (i <= 256), atan y = atan c + atan v, v = (y - c)/(1 + y·c), |v| <=
//   2^-9. y - c is exact (Sterbenz for i >= 1), 1 + y·c by twoProd and fastTwoSum, and the
//   quotient as vh = nh/dh, remainder nh - vh·dh exact by fma, vl = remainder'/dh: < 2^-103
//   rel of v. atan v = v + v·w, w = -z/3 + z²(1/5 - z/7 + z²/9 - z³/11) (left out < 2^-108),
//   -z/3 double-double, the tail (< 2^-38.3) in doubles from zh: < 2^-90.
//   For i >= 1 atan c >= 2^-8 while |atan v| <= 2^-9, so the sum is at least half of atan c and
//   |v| <= the sum: errors relative to v or atan c are at most doubled; for i = 0 the sum is
//   atan v. The final sums as above, < 2^-102; π/2 - s (s <= π/4) at most doubles nothing.
//   In all: < 2^-87 rel, and ErrorBound is 2^-80.
//
// Rounding test. Let (h, l) be the normalised result, |l| <= ulp(h)/2, 2^e <= |h| < 2^(e+1).
// The 80-bit values there are spaced U = 2^(e-63) apart. l/U is exact; with m its nearest
// integer and f = l/U - m, the exact value lies within ErrorBound·|h| < 2^(e+1-80) = 2^-16 U
// of h + l, so when |f| < 1/2 - 2^-16 no midpoint lies between them and h + m·U (with h's
// sign) is the correctly rounded result: its 64-bit mantissa is h's 53 bits, 11 zeros, plus
// m. When |h| is a power of two and l points towards zero the spacing there is U/2: those
// lanes decline.
//
// π80 + a (the angles of crAngleSinCosMany), a an 80-bit arctangent, 2^-39 <= |a| <= π/2: no
// error to bound, an exact sum rounded once as an 80-bit addition rounds it (nearest, ties to
// even). π80 = P + p and a = A + α exactly as pairs. twoSum gives s + e1 = P + A. Every piece
// is a multiple of 2^(ea - 63) at least (ea the exponent of a, ulp P = 2^-51, p a multiple of
// 2^-62) and below 2^-49 in size (|e1| <= ulp(s)/2 <= 2^-51, |p| < 2^-52, |α| <= 2^(ea-52)),
// so e1 + p and then + α span at most 14 - ea <= 53 bits: both additions are exact, and the
// sum is exactly s + v = h + m (twoSum again, |m| <= ulp(h)/2). m/U is then exact, and its
// nearest integer, ties to even, gives the rounded sum (h's part of the mantissa is even).
// Lanes with |a| < 2^-39, or next to a power of two from above, decline.
#include "numeric/trig80_vector.h"

#if TAV_TRIG80_VECTOR

#include <immintrin.h>

namespace trig80::vec {

namespace {

using V = __m256d;

[[gnu::always_inline]] inline V add(V a, V b) { return _mm256_add_pd(a, b); }
[[gnu::always_inline]] inline V sub(V a, V b) { return _mm256_sub_pd(a, b); }
[[gnu::always_inline]] inline V mul(V a, V b) { return _mm256_mul_pd(a, b); }
[[gnu::always_inline]] inline V fma(V a, V b, V c) { return _mm256_fmadd_pd(a, b, c); }   // a·b + c, one rounding
[[gnu::always_inline]] inline V fms(V a, V b, V c) { return _mm256_fmsub_pd(a, b, c); }   // a·b - c, one rounding
[[gnu::always_inline]] inline V set(double v) { return _mm256_set1_pd(v); }
[[gnu::always_inline]] inline V absV(V a) { return _mm256_andnot_pd(set(-0.0), a); }
[[gnu::always_inline]] inline V signOf(V a) { return _mm256_and_pd(set(-0.0), a); }
[[gnu::always_inline]] inline V flip(V a, V signMask) { return _mm256_xor_pd(a, signMask); }
[[gnu::always_inline]] inline V select(V mask, V ifTrue, V ifFalse) { return _mm256_blendv_pd(ifFalse, ifTrue, mask); }
[[gnu::always_inline]] inline V lessThan(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
[[gnu::always_inline]] inline V lessEqual(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_LE_OQ); }
[[gnu::always_inline]] inline V nearestInteger(V a) { return _mm256_round_pd(a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }

// Exact sums and products: s + e is exactly a + b, p + e exactly a·b.
[[gnu::always_inline]] inline void twoSum(V a, V b, V& s, V& e) {
    s = add(a, b);
    V bb = sub(s, a);
    e = add(sub(a, sub(s, bb)), sub(b, bb));
}
[[gnu::always_inline]] inline void fastTwoSum(V a, V b, V& s, V& e) {
    s = add(a, b);
    e = sub(b, sub(s, a));
}
[[gnu::always_inline]] inline void twoProd(V a, V b, V& p, V& e) {
    p = mul(a, b);
    e = fms(a, b, p);
}

// (ah + al)·(bh + bl) as hi + lo, the product of the lows left out (< u² rel).
[[gnu::always_inline]] inline void ddMul(V ah, V al, V bh, V bl, V& h, V& l) {
    V e;
    twoProd(ah, bh, h, e);
    l = fma(ah, bl, fma(al, bh, e));
}

[[gnu::always_inline]] inline V gather(const double* base, __m128i index) {
    return _mm256_mask_i32gather_pd(_mm256_setzero_pd(), base, index, _mm256_castsi256_pd(_mm256_set1_epi64x(-1)), 8);
}

// ---- sin and cos ----

// S = A + B·(sr) + A·c2 with the sign of the middle term given: the two shapes of the analysis.
[[gnu::always_inline]] inline void combine(V ah, V al, V bh, V bl, V srh, V srl, V c2h, V c2l, bool minus, V& h, V& l) {
    V p1h, p1l, p2h, p2l;
    ddMul(bh, bl, srh, srl, p1h, p1l);
    ddMul(ah, al, c2h, c2l, p2h, p2l);
    if (minus) {
        p1h = flip(p1h, set(-0.0));
        p1l = flip(p1l, set(-0.0));
    }
    V a, e1, b, e2;
    twoSum(ah, p1h, a, e1);
    twoSum(a, p2h, b, e2);
    V low = add(add(add(e1, e2), al), add(p1l, p2l));
    fastTwoSum(b, low, h, l);
}

[[gnu::always_inline]] inline void sinCos4(const Tables& t, V xh, V xl, V& sh, V& sl, V& ch, V& cl, V& ok) {
    V ax = absV(xh);
    ok = _mm256_and_pd(lessEqual(ax, set(40.0)), lessEqual(set(0x1p-300), ax));
    xh = select(ok, xh, set(0.0));  // keeps the lanes outside the range harmless
    xl = select(ok, xl, set(0.0));

    V k = nearestInteger(mul(xh, set(162.97466172610083)));  // 512/π
    V tt = fma(k, set(-t.pi512[0]), xh);                      // exact
    V p, pe;
    twoProd(k, set(t.pi512[1]), p, pe);
    V u, ue, r0, re;
    twoSum(tt, xl, u, ue);
    twoSum(u, flip(p, set(-0.0)), r0, re);
    V rlow = sub(sub(add(ue, re), pe), mul(k, set(t.pi512[2])));
    V rh, rl;
    twoSum(r0, rlow, rh, rl);

    // j = k mod 1024 (the mask gives it for negative k too); cos is sin a
    // quarter turn on.
    __m128i j = _mm_and_si128(_mm256_cvtpd_epi32(k), _mm_set1_epi32(1023));
    V sjh = gather(t.sinHi, j), sjl = gather(t.sinLo, j);
    __m128i jc = _mm_add_epi32(j, _mm_set1_epi32(256));
    V cjh = gather(t.sinHi, jc), cjl = gather(t.sinLo, jc);

    // j a multiple of 256, next to a zero of sin or cos: declined.
    V jZero = _mm256_castsi256_pd(
        _mm256_cvtepi32_epi64(_mm_cmpeq_epi32(_mm_and_si128(j, _mm_set1_epi32(255)), _mm_setzero_si128())));
    ok = _mm256_andnot_pd(_mm256_and_pd(jZero, lessThan(absV(rh), set(0x1p-40))), ok);

    // z = r², w = -z/6 + z²·tail, c2 = -z/2 + z²·tail.
    V zh, ze;
    twoProd(rh, rh, zh, ze);
    V zl = fma(add(rh, rh), rl, ze);
    V z2 = mul(zh, zh);
    V sinTail = fma(zh, fma(zh, set(1.0 / 362880), set(-1.0 / 5040)), set(1.0 / 120));
    V cosTail = fma(zh, fma(zh, set(1.0 / 40320), set(-1.0 / 720)), set(1.0 / 24));
    const double sixthHi = -0x1.5555555555555p-3, sixthLo = -0x1.5555555555555p-57;  // -1/6
    V wh, we;
    twoProd(zh, set(sixthHi), wh, we);
    V wl = fma(z2, sinTail, fma(zl, set(sixthHi), fma(zh, set(sixthLo), we)));
    V c2h = mul(zh, set(-0.5));  // exact
    V c2l = fma(z2, cosTail, mul(zl, set(-0.5)));
    // sr = r + r·w.
    V s3h, s3l;
    ddMul(rh, rl, wh, wl, s3h, s3l);
    V srh, sre;
    fastTwoSum(rh, s3h, srh, sre);
    V srl = add(sre, add(rl, s3l));

    combine(sjh, sjl, cjh, cjl, srh, srl, c2h, c2l, false, sh, sl);
    combine(cjh, cjl, sjh, sjl, srh, srl, c2h, c2l, true, ch, cl);
}

// ---- atan ----

[[gnu::always_inline]] inline void atan4(const Tables& t, V qh, V ql, V& ah, V& al, V& ok) {
    V sign = signOf(qh);
    V yh = absV(qh), yl = flip(ql, sign);
    ok = _mm256_and_pd(lessEqual(yh, set(0x1p300)), lessEqual(set(0x1p-300), yh));
    yh = select(ok, yh, set(0.5));
    yl = select(ok, yl, set(0.0));

    // |q| > 1: y = 1/|q|.
    V big = lessThan(set(1.0), yh);
    V rh = _mm256_div_pd(set(1.0), yh);
    V e = fma(flip(yh, set(-0.0)), rh, set(1.0));  // exact
    V rl = mul(rh, fma(flip(yl, set(-0.0)), rh, e));
    yh = select(big, rh, yh);
    yl = select(big, rl, yl);

    V i = nearestInteger(mul(yh, set(256.0)));
    V c = mul(i, set(1.0 / 256));
    V nh, nl;
    twoSum(sub(yh, c), yl, nh, nl);  // y - c, the first difference exact
    V pc, pce;
    twoProd(yh, c, pc, pce);
    V dh, de;
    fastTwoSum(set(1.0), pc, dh, de);
    V dl = fma(yl, c, add(de, pce));
    V vh = _mm256_div_pd(nh, dh);
    V rem = fma(flip(vh, set(-0.0)), dh, nh);  // exact
    V vl = _mm256_div_pd(fma(flip(vh, set(-0.0)), dl, add(rem, nl)), dh);

    // atan v = v + v·w, w = -z/3 + z²·tail.
    V zh, ze;
    twoProd(vh, vh, zh, ze);
    V zl = fma(add(vh, vh), vl, ze);
    V z2 = mul(zh, zh);
    V tail = fma(zh, fma(zh, fma(zh, set(-1.0 / 11), set(1.0 / 9)), set(-1.0 / 7)), set(1.0 / 5));
    const double thirdHi = -0x1.5555555555555p-2, thirdLo = -0x1.5555555555555p-56;  // -1/3
    V wh, we;
    twoProd(zh, set(thirdHi), wh, we);
    V wl = fma(z2, tail, fma(zl, set(thirdHi), fma(zh, set(thirdLo), we)));
    V s3h, s3l;
    ddMul(vh, vl, wh, wl, s3h, s3l);

    __m128i index = _mm256_cvtpd_epi32(i);
    V th = gather(t.atanHi, index), tl = gather(t.atanLo, index);
    V a, e1, b, e2;
    twoSum(th, vh, a, e1);
    twoSum(a, s3h, b, e2);
    V low = add(add(add(e1, e2), tl), add(vl, s3l));
    V sh, sl;
    fastTwoSum(b, low, sh, sl);

    // π/2 - s for |q| > 1.
    V bh, be;
    twoSum(set(t.halfPi[0]), flip(sh, set(-0.0)), bh, be);
    V bigH, bigL;
    fastTwoSum(bh, sub(add(be, set(t.halfPi[1])), sl), bigH, bigL);
    ah = flip(select(big, bigH, sh), sign);
    al = flip(select(big, bigL, sl), sign);
}

// ---- 80-bit reals in and out ----

// Four 80-bit reals (16 bytes apart) as their mantissas and sign-and-exponent fields; only the
// first `count` are read, the others come out as zeros (which toPair makes (0, 0)).
[[gnu::always_inline]] inline void load80(const Slot* p, std::size_t count, __m256i& mantissa,
                                          __m256i& signExp) {
    __m256i a, b;
    if (count >= 4) {
        a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 2));
    } else {
        const long long all = -1;
        a = _mm256_maskload_epi64(reinterpret_cast<const long long*>(p),
                                  _mm256_set_epi64x(count > 1 ? all : 0, count > 1 ? all : 0, all, all));
        b = _mm256_maskload_epi64(reinterpret_cast<const long long*>(p + 2),
                                  _mm256_set_epi64x(0, 0, count > 2 ? all : 0, count > 2 ? all : 0));
    }
    mantissa = _mm256_permute4x64_epi64(_mm256_unpacklo_epi64(a, b), 0xd8);
    signExp = _mm256_and_si256(_mm256_permute4x64_epi64(_mm256_unpackhi_epi64(a, b), 0xd8), _mm256_set1_epi64x(0xffff));
}

// The exact pair hi + lo of an 80-bit real: hi its top 53 bits, lo the other 11 (so 0 <=
// |lo| < ulp hi). Values outside 2^-900 .. 2^1000 and non-normal ones give (0, 0), which every
// kernel declines.
[[gnu::always_inline]] inline void toPair(__m256i mantissa, __m256i signExp, V& hi, V& lo) {
    __m256i exponent = _mm256_and_si256(signExp, _mm256_set1_epi64x(0x7fff));
    __m256i sign = _mm256_slli_epi64(_mm256_srli_epi64(signExp, 15), 63);
    // hi's biased double exponent is the extended one minus 16383 - 1023.
    __m256i biased = _mm256_sub_epi64(exponent, _mm256_set1_epi64x(16383 - 1023));
    __m256i fraction = _mm256_and_si256(_mm256_srli_epi64(mantissa, 11), _mm256_set1_epi64x(0x000fffffffffffffLL));
    V h = _mm256_castsi256_pd(_mm256_or_si256(_mm256_or_si256(_mm256_slli_epi64(biased, 52), fraction), sign));
    // lo = (mantissa mod 2^11) · 2^(exponent - 63), the integer made exact with 2^52's bits.
    const V two52 = set(0x1p52);
    V low11 = sub(_mm256_castsi256_pd(_mm256_or_si256(_mm256_and_si256(mantissa, _mm256_set1_epi64x(0x7ff)),
                                                      _mm256_castpd_si256(two52))),
                  two52);
    V scale = _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_sub_epi64(biased, _mm256_set1_epi64x(63)), 52));
    V l = _mm256_castsi256_pd(_mm256_or_si256(_mm256_castpd_si256(mul(low11, scale)), sign));
    __m256i inRange = _mm256_and_si256(_mm256_cmpgt_epi64(biased, _mm256_set1_epi64x(1023 - 900)),
                                       _mm256_cmpgt_epi64(_mm256_set1_epi64x(1023 + 1000), biased));
    inRange = _mm256_and_si256(inRange, _mm256_cmpgt_epi64(_mm256_setzero_si256(), mantissa));  // top bit set
    hi = _mm256_and_pd(h, _mm256_castsi256_pd(inRange));
    lo = _mm256_and_pd(l, _mm256_castsi256_pd(inRange));
}

// A result rounded to 80 bits: mantissa and sign-and-exponent fields of the nearest value to
// h + l, and the rounding test of the analysis (all ones where that is the correctly rounded
// result of the exact value h + l stands for).
struct Extended {
    __m256i mantissa, signExp;
    V safe;
    V high, low;  // the result exactly as a pair: h and what rounding added to it
};

// m counted towards h's magnitude, in units U = 2^(e - 63) of the 80-bit values next to h
// (e the exponent of h): exact, since |m| <= ulp(h)/2 makes it at most 1024.
[[gnu::always_inline]] inline V unitsOf(V h, V m) {
    __m256i e = _mm256_and_si256(_mm256_castpd_si256(h), _mm256_set1_epi64x(0x7ff0000000000000LL));
    // 1/U from the biased exponent B of h: biased 2109 - B.
    V perU = _mm256_castsi256_pd(_mm256_sub_epi64(_mm256_set1_epi64x(0x83d0000000000000LL), e));
    return mul(flip(m, signOf(h)), perU);
}

// |h| a power of two with `towards` below zero: the 80-bit values there are spaced U/2, not U.
[[gnu::always_inline]] inline V belowPowerOfTwo(V h, V towards) {
    __m256i fraction = _mm256_and_si256(_mm256_castpd_si256(h), _mm256_set1_epi64x(0x000fffffffffffffLL));
    V powerOfTwo = _mm256_castsi256_pd(_mm256_cmpeq_epi64(fraction, _mm256_setzero_si256()));
    return _mm256_and_pd(powerOfTwo, lessThan(towards, set(0.0)));
}

// The fields of h + nearest·U (nearest an integer counted towards h's magnitude, |nearest| <=
// 1025): the 64-bit mantissa is h's 53 bits, 11 zeros, plus nearest; and the pair.
[[gnu::always_inline]] inline void encode(V h, V nearest, Extended& r) {
    __m256i bits = _mm256_castpd_si256(h);
    __m256i e = _mm256_and_si256(bits, _mm256_set1_epi64x(0x7ff0000000000000LL));
    __m256i fraction = _mm256_and_si256(bits, _mm256_set1_epi64x(0x000fffffffffffffLL));
    // The integer `nearest` in 64 bits, through 1.5 · 2^52.
    const V magic = set(0x1.8p52);
    __m256i lowUnits = _mm256_sub_epi64(_mm256_castpd_si256(add(nearest, magic)), _mm256_castpd_si256(magic));
    __m256i implicit = _mm256_or_si256(fraction, _mm256_set1_epi64x(0x0010000000000000LL));
    r.mantissa = _mm256_add_epi64(_mm256_slli_epi64(implicit, 11), lowUnits);
    r.signExp = _mm256_add_epi64(_mm256_srli_epi64(e, 52), _mm256_set1_epi64x(16383 - 1023));
    r.signExp = _mm256_or_si256(r.signExp, _mm256_slli_epi64(_mm256_srli_epi64(bits, 63), 15));
    V unit = _mm256_castsi256_pd(_mm256_sub_epi64(e, _mm256_set1_epi64x(63LL << 52)));  // U
    r.low = flip(mul(nearest, unit), signOf(h));
    r.high = h;
}

[[gnu::always_inline]] inline Extended rounded(V h, V l) {
    V units = unitsOf(h, l);
    V nearest = nearestInteger(units);
    Extended r;
    r.safe = _mm256_andnot_pd(belowPowerOfTwo(h, units), lessThan(absV(sub(units, nearest)), set(0.5 - 0x1p-16)));
    encode(h, nearest, r);
    return r;
}

// The 80-bit real nearest h + m, which is exact (|m| <= ulp(h)/2), ties to even: m/U's nearest
// integer, ties to even, since h's part of the mantissa (its 53 bits and 11 zeros) is even.
// safe is clear only next to a power of two from above.
[[gnu::always_inline]] inline Extended roundedExact(V h, V m) {
    V units = unitsOf(h, m);
    Extended r;
    r.safe = _mm256_xor_pd(belowPowerOfTwo(h, units), _mm256_castsi256_pd(_mm256_set1_epi64x(-1)));
    encode(h, nearestInteger(units), r);
    return r;
}

// π80 + a, π80 the 80-bit π (piHi + piLo exactly) and a = ah + al exactly (an 80-bit value,
// 2^-39 <= |a| <= π/2): exactly s + v by twoSum and two additions that are exact there (the
// analysis), then h + m by twoSum, rounded once. Smaller |a| declines.
[[gnu::always_inline]] inline Extended piPlus(const Tables& t, V ah, V al) {
    V s, e1, h, m;
    twoSum(set(t.pi80[0]), ah, s, e1);
    V v = add(add(e1, set(t.pi80[1])), al);
    twoSum(s, v, h, m);
    Extended r = roundedExact(h, m);
    r.safe = _mm256_and_pd(r.safe, lessEqual(set(0x1p-39), absV(ah)));
    return r;
}

[[gnu::always_inline]] inline __m256i blend64(V mask, __m256i ifTrue, __m256i ifFalse) {
    return _mm256_blendv_epi8(ifFalse, ifTrue, _mm256_castpd_si256(mask));
}

// Writes the lanes of x where ok is set to p[0..3].
[[gnu::always_inline]] inline void store80(Slot* p, const Extended& x, V ok) {
    __m256i a = _mm256_unpacklo_epi64(x.mantissa, x.signExp), b = _mm256_unpackhi_epi64(x.mantissa, x.signExp);
    __m256i first = _mm256_permute2x128_si256(a, b, 0x20), second = _mm256_permute2x128_si256(a, b, 0x31);
    int lanes = _mm256_movemask_pd(ok);
    if (lanes == 0xf) {  // nearly always
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), first);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 2), second);
        return;
    }
    // Otherwise each written lane on its own (masked stores are slow on some processors).
    if (lanes & 1) _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(first));
    if (lanes & 2) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 1), _mm256_extracti128_si256(first, 1));
    if (lanes & 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 2), _mm256_castsi256_si128(second));
    if (lanes & 8) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 3), _mm256_extracti128_si256(second, 1));
}

}  // namespace

namespace {

[[gnu::always_inline]] inline void sinCosGroup(const Tables& t, const Slot* x, std::size_t count, Slot* s,
                                               Slot* c, uint8_t& written) {
    __m256i m, se;
    load80(x, count, m, se);
    V xh, xl, sh, sl, ch, cl, ok;
    toPair(m, se, xh, xl);
    sinCos4(t, xh, xl, sh, sl, ch, cl, ok);
    Extended sine = rounded(sh, sl), cosine = rounded(ch, cl);
    ok = _mm256_and_pd(ok, _mm256_and_pd(sine.safe, cosine.safe));
    store80(s, sine, ok);
    store80(c, cosine, ok);
    written = uint8_t(_mm256_movemask_pd(ok));
}

// Angles of the three kinds (crAngleSinCosMany), first pass: the angle of four pulls, written
// as 80 bits to theta and as an exact pair to xh, xl; its mask says which were decided.
[[gnu::always_inline]] inline int angleGroup(const Tables& t, const Slot* q, const uint8_t* how,
                                             std::size_t count, Slot* theta, double* xhOut, double* xlOut) {
    __m256i m, se;
    load80(q, count, m, se);
    V qh, ql;
    toPair(m, se, qh, ql);
    int kinds = 0;
    __builtin_memcpy(&kinds, how, count < 4 ? count : 4);
    __m256i kind = _mm256_cvtepu8_epi64(_mm_cvtsi32_si128(kinds));
    V given = _mm256_castsi256_pd(_mm256_cmpeq_epi64(kind, _mm256_set1_epi64x(2)));
    V turned = _mm256_castsi256_pd(_mm256_cmpeq_epi64(kind, _mm256_set1_epi64x(1)));

    V ah, al, ok;
    atan4(t, qh, ql, ah, al, ok);
    Extended a = rounded(ah, al);
    Extended p = piPlus(t, ah, a.low);
    ok = _mm256_and_pd(ok, _mm256_and_pd(a.safe, select(turned, p.safe, ok)));
    ok = _mm256_or_pd(given, ok);
    // Lanes past the count hold zeros, and no angle of zero is given: they stay undecided.
    ok = _mm256_and_pd(ok, _mm256_cmp_pd(qh, set(0.0), _CMP_NEQ_OQ));
    Extended angle;
    angle.mantissa = blend64(given, m, blend64(turned, p.mantissa, a.mantissa));
    angle.signExp = blend64(given, se, blend64(turned, p.signExp, a.signExp));
    store80(theta, angle, ok);
    _mm256_storeu_pd(xhOut, select(given, qh, select(turned, p.high, ah)));
    _mm256_storeu_pd(xlOut, select(given, ql, select(turned, p.low, a.low)));
    return _mm256_movemask_pd(ok);
}

// Second pass: the sines and cosines of four angles given as exact pairs.
[[gnu::always_inline]] inline int sinCosOfPairs(const Tables& t, const double* xh, const double* xl, V ok,
                                                Slot* s, Slot* c) {
    V sh, sl, ch, cl, okSinCos;
    sinCos4(t, _mm256_loadu_pd(xh), _mm256_loadu_pd(xl), sh, sl, ch, cl, okSinCos);
    Extended sine = rounded(sh, sl), cosine = rounded(ch, cl);
    ok = _mm256_and_pd(_mm256_and_pd(ok, okSinCos), _mm256_and_pd(sine.safe, cosine.safe));
    store80(s, sine, ok);
    store80(c, cosine, ok);
    return _mm256_movemask_pd(ok);
}

// A lane mask from the four bits of a movemask.
[[gnu::always_inline]] inline V laneMask(int bits) {
    __m256i lane = _mm256_set_epi64x(8, 4, 2, 1);
    __m256i set = _mm256_and_si256(_mm256_set1_epi64x(bits), lane);
    return _mm256_castsi256_pd(_mm256_cmpeq_epi64(set, lane));
}

}  // namespace

// In two passes over up to 64 angles at a time, so that each pass's groups are independent
// of one another and overlap in the processor (one pass from arctangent to sine makes every
// group one long chain). Between them the angles stay exact pairs of doubles.
void angleSinCosAvx2(const Tables& t, const Slot* q, const uint8_t* how, std::size_t n, Slot* theta,
                     Slot* s, Slot* c, uint8_t* written) {
    constexpr std::size_t Chunk = 64;
    alignas(32) double xh[Chunk], xl[Chunk];
    for (std::size_t start = 0; start < n; start += Chunk) {
        std::size_t count = n - start < Chunk ? n - start : Chunk;
        uint8_t* mask = written + start / 4;
        for (std::size_t k = 0; k < count; k += 4)
            mask[k / 4] = uint8_t(angleGroup(t, q + start + k, how + start + k, count - k, theta + start + k, xh + k, xl + k));
        for (std::size_t k = 0; k < count; k += 4) {
            if (count - k < 4) {  // the short last group: its outputs only where they exist
                Slot ls[4], lc[4];
                int bits = sinCosOfPairs(t, xh + k, xl + k, laneMask(mask[k / 4]), ls, lc);
                for (std::size_t b = 0; b < count - k; ++b)
                    if (bits >> b & 1) {
                        s[start + k + b] = ls[b];
                        c[start + k + b] = lc[b];
                    }
                mask[k / 4] = uint8_t(bits);
            } else {
                mask[k / 4] = uint8_t(sinCosOfPairs(t, xh + k, xl + k, laneMask(mask[k / 4]), s + start + k, c + start + k));
            }
        }
    }
}

// The last group may be short. (Two groups side by side gained nothing measurable: the
// kernels are bound by the processor's vector ports, not by their chains' latency.)
void sinCosAvx2(const Tables& t, const Slot* x, std::size_t n, Slot* s, Slot* c, uint8_t* written) {
    for (std::size_t k = 0; k < n; k += 4) sinCosGroup(t, x + k, n - k, s + k, c + k, written[k / 4]);
}


unsigned sinCosPairsAvx2(const Tables& t, const double* xHi, const double* xLo, double* sHi, double* sLo, double* cHi,
                         double* cLo) {
    V sh, sl, ch, cl, ok;
    sinCos4(t, _mm256_loadu_pd(xHi), _mm256_loadu_pd(xLo), sh, sl, ch, cl, ok);
    ok = _mm256_and_pd(ok, _mm256_and_pd(rounded(sh, sl).safe, rounded(ch, cl).safe));
    _mm256_storeu_pd(sHi, sh);
    _mm256_storeu_pd(sLo, sl);
    _mm256_storeu_pd(cHi, ch);
    _mm256_storeu_pd(cLo, cl);
    return unsigned(_mm256_movemask_pd(ok));
}

unsigned atanPairsAvx2(const Tables& t, const double* qHi, const double* qLo, double* aHi, double* aLo) {
    V ah, al, ok;
    atan4(t, _mm256_loadu_pd(qHi), _mm256_loadu_pd(qLo), ah, al, ok);
    ok = _mm256_and_pd(ok, rounded(ah, al).safe);
    _mm256_storeu_pd(aHi, ah);
    _mm256_storeu_pd(aLo, al);
    return unsigned(_mm256_movemask_pd(ok));
}

}  // namespace trig80::vec

#endif  // TAV_TRIG80_VECTOR
