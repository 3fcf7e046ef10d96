// SPDX-License-Identifier: GPL-3.0-or-later
// The exact slow path of the correctly rounded trigonometry: sin, cos and atan of any finite
// 80-bit real in multiprecision fixed point, evaluated again at more bits until the rounding is
// decided (Ziv's strategy). Integer arithmetic only, so every machine gives the same bits.
//
// ==== Method and error bounds ====
//
// A value is a non-negative fixed-point number of n 64-bit limbs, one limb of integer part and
// F = 64 (n - 1) bits of fraction; "ulp" is 2^-F. Truncating products and quotients err by less
// than 1 ulp each; sums and differences of values below 2^64 are exact. Signs are carried
// beside the magnitudes. Each evaluation gives a value V and a bound B with |V - f(x)| < B ulp;
// when V - B and V + B round to the same 80-bit real (round to nearest, ties to even, on the
// 64-bit mantissa below the top bit), f(x) rounds to it as well (rounding is monotone) and that
// is the result; otherwise n grows (4, 6, 10, 18, 34, 66 limbs: 192 to 4160 bits of
// fraction; the tests may start at 2 or 3). For a non-zero rational x, sin x, cos x and atan x
// are transcendental (Lindemann), so never a rounding boundary: some precision decides. Were
// the largest ever reached undecided (no argument the tests try comes near it), the real
// nearest V is returned.
//
// sin and cos, 2^-33 <= |x| (smaller |x| rounds to x and 1, as trig80.cpp proves).
//   |x| < 1/2: r = |x| (exactly from 3 limbs on, < 1 ulp), quadrant 0. Otherwise |x| = m · 2^E (m the 64-bit mantissa) and
//   y = |x| · 2/π mod 4 from the bits of 2/π (twoOverPiBits): the bits of weight above 2^(1-E)
//   make multiples of 4 and are skipped, those below 2^-(E + F + 128) are cut (less than
//   2^-64 ulp in y), and the product is truncated to F bits: |y~ - y| < 1.01 ulp. k = y~
//   rounded to an integer, q = k mod 4, f = y~ - k in [-1/2, 1/2], r = f · π/2 (π/2 truncated
//   to F bits): |r~ - r| < 1/2 + π/2 · 1.01 + 1 < 3.1 ulp.
//   sin|r| = Σ (-1)^j |r|^(2j+1)/(2j+1)!, cos r = Σ (-1)^j r^(2j)/(2j)! with z = r² (error
//   < 2 · 0.8 · 3.1 + 1 < 6 ulp), each term from the one before by one product and one
//   division (2 ulp, plus the earlier error times z / ((2j)(2j+1)) < 0.11): over T terms the
//   sums err by less than e_r + 1.1 e_z + 2.3 T < 3 e_r + 3 T + 4 ulp, the bound used. The
//   quadrant and the signs only choose and negate.
//
// atan, 2^-33 <= |x| (smaller |x| rounds to x).
//   |x| <= 1: t = |x| (exactly from 3 limbs on, < 1 ulp). |x| > 1: t = 1/|x| by long division (< 1 ulp), and atan|x| =
//   π/2 - atan t (π/2 < 1 ulp). Euler's series, atan t = Σ_n a_n, a_0 = t/d, a_n = a_(n-1) ·
//   w · 2n/(2n + 1), w = t²/d, d = 1 + t²: the terms fall at least by w <= 1/2. 1/d by Newton's
//   iteration from a 64-bit quotient (< 3 ulp, and d's own error < 2 e_t + 1 passes on, since
//   |d(1/d)/dd| <= 1): e_D < 2 e_t + 4. Then e(a_0), e(w) < e_D + 2 e_t + 2, and the sum errs
//   by less than 2 e(a_0) + 1.6 e(w) + 4 T. With e_t <= 1, T terms: < 40 + 4 T; the bound
//   used is 48 + 4 T (π/2 included).
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

#include "numeric/trig80.h"
#include "numeric/trig80_divide.h"
#include "numeric/trig80_tables.h"

namespace {

using u128 = unsigned __int128;

constexpr int MaxLimbs = 66;
constexpr int LimbSteps[] = {2, 3, 4, 6, 10, 18, 34, 66};

// A non-negative fixed-point value: limb[0] the lowest, limb[n - 1] the integer part. Copies
// take the n limbs in use only (most evaluations use 4 of the 66).
struct Wide {
    uint64_t limb[MaxLimbs];
    int n;

    Wide() = default;
    Wide(const Wide& other) : n(other.n) { std::copy(other.limb, other.limb + n, limb); }
    Wide& operator=(const Wide& other) {
        n = other.n;
        std::copy(other.limb, other.limb + n, limb);
        return *this;
    }
};

Wide zero(int n) {
    Wide w;
    w.n = n;
    for (int i = 0; i < n; ++i) w.limb[i] = 0;
    return w;
}

Wide one(int n) {
    Wide w = zero(n);
    w.limb[n - 1] = 1;
    return w;
}

bool isZero(const Wide& a) {
    for (int i = 0; i < a.n; ++i)
        if (a.limb[i]) return false;
    return true;
}

bool less(const Wide& a, const Wide& b) {
    for (int i = a.n - 1; i >= 0; --i)
        if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i];
    return false;
}

Wide add(const Wide& a, const Wide& b) {
    Wide r;
    r.n = a.n;
    uint64_t carry = 0;
    for (int i = 0; i < a.n; ++i) {
        u128 s = u128(a.limb[i]) + b.limb[i] + carry;
        r.limb[i] = uint64_t(s);
        carry = uint64_t(s >> 64);
    }
    return r;
}

// a - b for a >= b.
Wide sub(const Wide& a, const Wide& b) {
    Wide r;
    r.n = a.n;
    uint64_t borrow = 0;
    for (int i = 0; i < a.n; ++i) {
        u128 d = u128(a.limb[i]) - b.limb[i] - borrow;
        r.limb[i] = uint64_t(d);
        borrow = uint64_t(d >> 64) & 1;
    }
    return r;
}

// a · b truncated to F bits of fraction (the product's integer part below 2^64).
Wide mul(const Wide& a, const Wide& b) {
    const int n = a.n;
    uint64_t full[2 * MaxLimbs];
    std::fill(full, full + 2 * n, 0);
    for (int i = 0; i < n; ++i) {
        if (a.limb[i] == 0) continue;
        uint64_t carry = 0;
        for (int j = 0; j < n; ++j) {
            u128 p = u128(a.limb[i]) * b.limb[j] + full[i + j] + carry;
            full[i + j] = uint64_t(p);
            carry = uint64_t(p >> 64);
        }
        full[i + n] = carry;
    }
    Wide r;
    r.n = n;
    for (int i = 0; i < n; ++i) r.limb[i] = full[i + n - 1];
    return r;
}

Wide mulSmall(const Wide& a, uint64_t k) {
    Wide r;
    r.n = a.n;
    uint64_t carry = 0;
    for (int i = 0; i < a.n; ++i) {
        u128 p = u128(a.limb[i]) * k + carry;
        r.limb[i] = uint64_t(p);
        carry = uint64_t(p >> 64);
    }
    return r;
}

// floor(a / k), k > 0.
Wide divSmall(const Wide& a, uint64_t k) {
    Wide r;
    r.n = a.n;
    uint64_t rest = 0;
    for (int i = a.n - 1; i >= 0; --i) r.limb[i] = trig80::divide128(rest, a.limb[i], k, rest);
    return r;
}

// Bit `bit` of a (0 the lowest).
inline uint64_t bitAt(const Wide& a, int bit) { return a.limb[bit / 64] >> (bit % 64) & 1; }

int topBit(const Wide& a) {
    for (int i = a.n - 1; i >= 0; --i)
        if (a.limb[i]) return 64 * i + 63 - __builtin_clzll(a.limb[i]);
    return -1;
}

// The 64 bits of a from bit `low` up (bits below 0 are zeros).
uint64_t bitsFrom(const Wide& a, int low) {
    uint64_t v = 0;
    for (int b = 63; b >= 0; --b) v = (v << 1) | (low + b >= 0 && low + b < 64 * a.n ? bitAt(a, low + b) : 0);
    return v;
}

// The 80-bit real nearest a · 2^-F, ties to even, as mantissa and exponent (value = mantissa ·
// 2^exponent); false when a has fewer than 66 bits (too few to round here).
bool roundWide(const Wide& a, uint64_t& mantissa, int& exponent) {
    int top = topBit(a);
    if (top < 65) return false;
    int low = top - 63;  // the mantissa's lowest bit
    mantissa = bitsFrom(a, low);
    bool half = bitAt(a, low - 1) != 0, rest = false;
    for (int b = 0; b < low - 1 && !rest; ++b) rest = bitAt(a, b) != 0;
    if (half && (rest || (mantissa & 1))) {
        if (++mantissa == 0) {
            mantissa = uint64_t(1) << 63;
            ++low;
        }
    }
    exponent = low - 64 * (a.n - 1);
    return true;
}

Wide fromBound(int n, uint64_t bound) {
    Wide b = zero(n);
    b.limb[0] = bound;
    return b;
}

// The result when v ± bound rounds alike (then true).
bool decided(const Wide& v, uint64_t bound, bool negative, real80& out) {
    Wide b = fromBound(v.n, bound);
    if (less(v, b)) return false;
    uint64_t lowM, highM;
    int lowE, highE;
    if (!roundWide(sub(v, b), lowM, lowE) || !roundWide(add(v, b), highM, highE)) return false;
    if (lowM != highM || lowE != highE) return false;
    out = trig80::assembled(lowM, lowE, negative);
    return true;
}

// The nearest real to v, for the precision that ends the retries.
real80 nearest(const Wide& v, bool negative) {
    uint64_t m;
    int e;
    if (!roundWide(v, m, e)) return trig80::assembled(uint64_t(1) << 63, -64 * (v.n - 1) - 63, negative);
    return trig80::assembled(m, e, negative);
}

// π/2 truncated to n limbs.
Wide halfPi(int n) {
    Wide w;
    w.n = n;
    for (int i = 0; i < n; ++i) w.limb[n - 1 - i] = trig80::halfPiBits[i];
    return w;
}

// Bit i of 2/π (weight 2^-i; 2/π < 1, so bits i <= 0 are zero).
inline uint64_t twoOverPiBit(long i) {
    if (i <= 0) return 0;
    long j = (i - 1) / 64;
    return trig80::twoOverPiBits[j] >> (63 - (i - 1) % 64) & 1;
}

// 2/π's bits of weight 2^-first .. 2^-(first + 64 count - 1) as an integer of `count` limbs,
// the last bit its lowest.
void twoOverPiWindow(long first, int count, uint64_t* limbs) {
    for (int k = 0; k < count; ++k) {
        long top = first + 64L * (count - 1 - k);  // the weight of limb k's highest bit
        uint64_t v = 0;
        if (top >= 1) {  // two limbs of the table, shifted
            long j = (top - 1) / 64;
            int shift = int((top - 1) % 64);
            v = trig80::twoOverPiBits[j] << shift;
            if (shift && j + 1 < trig80::TwoOverPiLimbs) v |= trig80::twoOverPiBits[j + 1] >> (64 - shift);
        } else {
            for (int b = 0; b < 64; ++b) v = (v << 1) | twoOverPiBit(top + b);
        }
        limbs[k] = v;
    }
}

struct Reduced {
    Wide r;         // |r|, r = |x| - k·π/2
    bool negative;  // r < 0
    unsigned quadrant;
    uint64_t error;  // ulps
};

// |x| = m · 2^E with m a 64-bit mantissa (top bit set), |x| >= 1/2.
Reduced reduce(uint64_t m, int E, int n) {
    const int F = 64 * (n - 1);
    // y · 2^F = m · W · 2^(E + F - last), W the bits of 2/π from weight 2^-first to 2^-last:
    // first = E - 1 (heavier ones make multiples of 4), last = E + F + 128, rounded up so that
    // the window is whole limbs.
    long first = E - 1;
    int count = int((F + 129 + 63) / 64 + 1);
    long last = first + 64L * count - 1;
    uint64_t window[MaxLimbs + 4];
    twoOverPiWindow(first, count, window);
    // P = m · W, count + 1 limbs; y · 2^F = P >> (last - E - F).
    uint64_t product[MaxLimbs + 5];
    uint64_t carry = 0;
    for (int k = 0; k < count; ++k) {
        u128 p = u128(window[k]) * m + carry;
        product[k] = uint64_t(p);
        carry = uint64_t(p >> 64);
    }
    product[count] = carry;
    long shift = last - E - F;  // >= 128
    Wide y = zero(n);
    for (int i = 0; i < n; ++i) {
        long bit = shift + 64L * i;
        long limb = bit / 64, offset = bit % 64;
        uint64_t lowPart = limb <= count ? product[limb] >> offset : 0;
        uint64_t highPart = offset && limb + 1 <= count ? product[limb + 1] << (64 - offset) : 0;
        y.limb[i] = lowPart | highPart;
    }
    y.limb[n - 1] &= 3;  // y mod 4
    // k = y rounded; f = y - k.
    unsigned k = unsigned(y.limb[n - 1]);
    Wide fraction = y;
    fraction.limb[n - 1] = 0;
    Wide f;
    bool negative = (fraction.limb[n - 2] >> 63) != 0;  // fraction >= 1/2
    if (negative) {
        f = sub(one(n), fraction);
        k = (k + 1) & 3;
    } else {
        f = fraction;
    }
    return {mul(f, halfPi(n)), negative, k, 4};
}

// sin|r| and cos r for |r| <= π/4 + 2^-60, with the number of terms taken.
void sinCosSeries(const Wide& r, Wide& s, Wide& c, int& terms) {
    const int n = r.n;
    Wide z = mul(r, r);
    Wide sPos = r, sNeg = zero(n), cPos = one(n), cNeg = zero(n);
    Wide st = r, ct = one(n);
    terms = 1;
    for (uint64_t j = 1; !isZero(st) || !isZero(ct); ++j, ++terms) {
        st = divSmall(mul(st, z), (2 * j) * (2 * j + 1));
        ct = divSmall(mul(ct, z), (2 * j - 1) * (2 * j));
        if (j & 1) {
            sNeg = add(sNeg, st);
            cNeg = add(cNeg, ct);
        } else {
            sPos = add(sPos, st);
            cPos = add(cPos, ct);
        }
    }
    s = sub(sPos, sNeg);
    c = sub(cPos, cNeg);
}

// 1/d for d in [1, 2], by Newton's iteration from a 64-bit quotient: within 3 ulp.
Wide reciprocal(const Wide& d) {
    const int n = d.n, F = 64 * (n - 1);
    if (d.limb[n - 1] >= 2) {  // d = 2 exactly
        Wide h = zero(n);
        h.limb[n - 2] = uint64_t(1) << 63;
        return h;
    }
    uint64_t top = (d.limb[n - 1] << 63) | (d.limb[n - 2] >> 1);  // floor(d · 2^63), in [2^63, 2^64)
    uint64_t rest, q = top == ~uint64_t(0) ? uint64_t(1) << 63  // 1/d · 2^64 to 2^-61
                                          : trig80::divide128(uint64_t(1) << 63, 0, top + 1, rest);
    Wide y = zero(n);
    y.limb[n - 2] = q;
    int bits = 61;
    for (bool last = false; !last;) {
        last = bits >= F + 4;
        Wide p = mul(d, y);
        Wide o = one(n);
        if (less(p, o)) y = add(y, mul(y, sub(o, p)));
        else y = sub(y, mul(y, sub(p, o)));
        bits = 2 * bits - 2;
    }
    return y;
}

// atan t for t in [0, 1], with the number of terms taken.
Wide atanSeries(const Wide& t, int& terms) {
    const int n = t.n;
    Wide t2 = mul(t, t);
    Wide inverse = reciprocal(add(one(n), t2));
    Wide term = mul(t, inverse), w = mul(t2, inverse);
    Wide sum = term;
    terms = 1;
    for (uint64_t k = 1; !isZero(term); ++k, ++terms) {
        term = divSmall(mulSmall(mul(term, w), 2 * k), 2 * k + 1);
        sum = add(sum, term);
    }
    return sum;
}

struct Split {
    uint64_t mantissa;
    int exponent;  // of the mantissa's top bit
    bool negative;
};

Split split(real80 x) {
    Real80Bits b = bitsOf(x);
    return {b.significand, int(b.signExponent & 0x7fff) - 16383, (b.signExponent >> 15) != 0};
}

// |x| in n limbs for |x| < 2, truncated (exact when its lowest bit, 2^(exponent - 63), is
// within the fraction's; with 3 limbs or more for every |x| >= 2^-33); error < 1 ulp.
Wide truncated(const Split& p, int n) {
    Wide w = zero(n);
    int low = p.exponent - 63 + 64 * (n - 1);  // the mantissa's lowest bit, as a bit of w
    for (int b = 0; b < 64; ++b)
        if (low + b >= 0 && (p.mantissa >> b & 1)) w.limb[(low + b) / 64] |= uint64_t(1) << ((low + b) % 64);
    return w;
}

// One evaluation of sin x and cos x at n limbs, |x| >= 2^-33: their magnitudes, signs and
// common bound.
struct SinCosValue {
    Wide sin, cos;
    bool sinNegative, cosNegative;
    uint64_t bound;
};

SinCosValue evaluateSinCos(const Split& p, int n) {
    Reduced red;
    if (p.exponent < -1) red = {truncated(p, n), false, 0, 1};  // |x| < 1/2: r = |x|
    else red = reduce(p.mantissa, p.exponent - 63, n);
    Wide sr, cr;
    int terms;
    sinCosSeries(red.r, sr, cr, terms);
    // sin and cos of |x| = k·π/2 + r by the quadrant; then sin x takes x's sign.
    bool swap = red.quadrant & 1, upper = red.quadrant & 2;
    SinCosValue v{swap ? cr : sr, swap ? sr : cr, false, false, 3 * red.error + 3 * uint64_t(terms) + 4};
    v.sinNegative = (swap ? upper : (red.negative != upper)) != p.negative;
    v.cosNegative = swap ? (red.negative == upper) : upper;
    return v;
}

// One evaluation of |atan x| at n limbs, |x| >= 2^-33, and its bound.
Wide evaluateAtan(const Split& p, int n, uint64_t& bound) {
    const int F = 64 * (n - 1);
    bool inverted = p.exponent >= 1 || (p.exponent == 0 && p.mantissa != uint64_t(1) << 63);
    Wide t = zero(n);
    if (!inverted) {  // |x| <= 1
        t = truncated(p, n);
    } else {
        // 1/|x| = 2^(F - E) / m · 2^-F, E = exponent - 63: 2^power divided by m limb by limb
        // from the dividend's top (below 1 ulp when power < 64: then t = 0).
        int power = F - (p.exponent - 63);
        uint64_t rest = 0;
        for (int i = power / 64; power >= 64 && i >= 0; --i) {
            uint64_t limb = i == power / 64 ? uint64_t(1) << (power % 64) : 0;
            t.limb[i] = trig80::divide128(rest, limb, p.mantissa, rest);
        }
    }
    int terms;
    Wide a = atanSeries(t, terms);
    bound = 48 + 4 * uint64_t(terms);
    return inverted ? sub(halfPi(n), a) : a;
}

std::atomic<uint64_t> retries{0};

trig80::ExactValue valueOf(const Wide& w, bool negative, uint64_t bound) {
    return {std::vector<uint64_t>(w.limb, w.limb + w.n), negative, bound};
}

}  // namespace

namespace trig80 {

void exactSinCos(real80 x, real80& s, real80& c, int firstLimbs) {
    Split p = split(x);
    if (p.exponent < -33) {  // tiny (and zero, subnormals): sin x and cos x round to x and 1
        s = x;
        c = real80FromBits(uint64_t(1) << 63, 0x3fff);
        return;
    }
    bool sinDone = false, cosDone = false;
    for (int n : LimbSteps) {
        if (n < firstLimbs) continue;
        SinCosValue v = evaluateSinCos(p, n);
        if (!sinDone) sinDone = decided(v.sin, v.bound, v.sinNegative, s);
        if (!cosDone) cosDone = decided(v.cos, v.bound, v.cosNegative, c);
        if (sinDone && cosDone) return;
        if (n == MaxLimbs) {
            if (!sinDone) s = nearest(v.sin, v.sinNegative);
            if (!cosDone) c = nearest(v.cos, v.cosNegative);
            return;
        }
        retries.fetch_add(1, std::memory_order_relaxed);
    }
}

real80 exactSin(real80 x) {
    real80 s, c;
    exactSinCos(x, s, c);
    return s;
}

real80 exactCos(real80 x) {
    real80 s, c;
    exactSinCos(x, s, c);
    return c;
}

real80 exactAtan(real80 x, int firstLimbs) {
    Split p = split(x);
    if (p.exponent < -33) return x;  // tiny: atan x rounds to x
    real80 out{};
    for (int n : LimbSteps) {
        if (n < firstLimbs) continue;
        uint64_t bound;
        Wide a = evaluateAtan(p, n, bound);
        if (decided(a, bound, p.negative, out)) return out;
        if (n == MaxLimbs) return nearest(a, p.negative);
        retries.fetch_add(1, std::memory_order_relaxed);
    }
    return out;
}

ExactValue exactSinValue(real80 x, int limbs) {
    SinCosValue v = evaluateSinCos(split(x), limbs);
    return valueOf(v.sin, v.sinNegative, v.bound);
}

ExactValue exactCosValue(real80 x, int limbs) {
    SinCosValue v = evaluateSinCos(split(x), limbs);
    return valueOf(v.cos, v.cosNegative, v.bound);
}

ExactValue exactAtanValue(real80 x, int limbs) {
    Split p = split(x);
    uint64_t bound;
    Wide a = evaluateAtan(p, limbs, bound);
    return valueOf(a, p.negative, bound);
}

uint64_t exactRetries() { return retries.load(std::memory_order_relaxed); }

}  // namespace trig80
