// SPDX-License-Identifier: GPL-3.0-or-later
#include "numeric/softreal80.h"

using namespace softreal;

SoftReal80 softTrunc(SoftReal80 v) {
    Kind k = kindOf(v);
    if (k == Kind::Invalid) return DefaultNan;
    if (k == Kind::QuietNan || k == Kind::SignallingNan) return quiet(v);
    if (k != Kind::Finite) return v;
    Unpacked u = unpack(v);
    int unbiased = u.e - Bias;  // value = m · 2^(unbiased - 63)
    if (unbiased >= 63) return normalized(u);
    if (unbiased < 0) return zero(u.negative);
    u.m &= ~uint64_t(0) << (63 - unbiased);
    return normalized(u);
}

// ---- Decimal conversions ----
//
// Both ways exactly: a natural number of any size in 32-bit limbs, the few operations the two
// conversions need. A real is m · 2^k exactly, a decimal text D · 10^E; each is turned into the
// other's terms without an intermediate rounding, then rounded once.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace {

struct Natural {
    std::vector<uint32_t> limbs;  // least significant first, no leading zero limbs

    void trim() {
        while (!limbs.empty() && limbs.back() == 0) limbs.pop_back();
    }
    bool isZero() const { return limbs.empty(); }
    int bitLength() const {
        if (limbs.empty()) return 0;
        return int(limbs.size()) * 32 - __builtin_clz(limbs.back());
    }
    bool bit(int i) const {
        size_t w = size_t(i) / 32;
        return w < limbs.size() && (limbs[w] >> (i % 32)) & 1;
    }
    // Any bit below i set.
    bool anyBelow(int i) const {
        size_t w = size_t(i) / 32;
        for (size_t k = 0; k < w && k < limbs.size(); ++k)
            if (limbs[k]) return true;
        return w < limbs.size() && (limbs[w] & ((uint32_t(1) << (i % 32)) - 1));
    }
    // Bits [from, from + 64) as a number.
    uint64_t bits64(int from) const {
        uint64_t v = 0;
        for (int k = 63; k >= 0; --k) v = (v << 1) | (from + k >= 0 && bit(from + k));
        return v;
    }
    void multiplyAdd(uint32_t factor, uint32_t addend) {
        uint64_t carry = addend;
        for (uint32_t& l : limbs) {
            uint64_t p = uint64_t(l) * factor + carry;
            l = uint32_t(p);
            carry = p >> 32;
        }
        if (carry) limbs.push_back(uint32_t(carry));
    }
    // Divides by d, returns the remainder.
    uint32_t divide(uint32_t d) {
        uint64_t r = 0;
        for (size_t k = limbs.size(); k-- > 0;) {
            uint64_t cur = (r << 32) | limbs[k];
            limbs[k] = uint32_t(cur / d);
            r = cur % d;
        }
        trim();
        return uint32_t(r);
    }
    // Shifts right by n bits; true when a bit shifted out was set.
    bool shiftRight(int n) {
        if (n <= 0) return false;
        bool lost = anyBelow(n);
        size_t words = size_t(n) / 32;
        int bits = n % 32;
        if (words >= limbs.size()) {
            limbs.clear();
            return lost;
        }
        std::vector<uint32_t> out(limbs.size() - words, 0);
        for (size_t k = 0; k < out.size(); ++k) {
            out[k] = limbs[k + words] >> bits;
            if (bits && k + words + 1 < limbs.size()) out[k] |= limbs[k + words + 1] << (32 - bits);
        }
        limbs = std::move(out);
        trim();
        return lost;
    }
    void shiftLeft(int n) {
        if (limbs.empty() || n == 0) return;
        size_t words = size_t(n) / 32;
        int bits = n % 32;
        std::vector<uint32_t> out(limbs.size() + words + 1, 0);
        for (size_t k = 0; k < limbs.size(); ++k) {
            out[k + words] |= limbs[k] << bits;
            if (bits) out[k + words + 1] |= limbs[k] >> (32 - bits);
        }
        limbs = std::move(out);
        trim();
    }
    static int compare(const Natural& a, const Natural& b) {
        if (a.limbs.size() != b.limbs.size()) return a.limbs.size() < b.limbs.size() ? -1 : 1;
        for (size_t k = a.limbs.size(); k-- > 0;)
            if (a.limbs[k] != b.limbs[k]) return a.limbs[k] < b.limbs[k] ? -1 : 1;
        return 0;
    }
    // this -= b, for this >= b.
    void subtract(const Natural& b) {
        int64_t borrow = 0;
        for (size_t k = 0; k < limbs.size(); ++k) {
            int64_t d = int64_t(limbs[k]) - (k < b.limbs.size() ? b.limbs[k] : 0) - borrow;
            borrow = d < 0;
            limbs[k] = uint32_t(d + (borrow << 32));
        }
        trim();
    }
    static Natural of(uint64_t v) {
        Natural n;
        n.limbs = {uint32_t(v), uint32_t(v >> 32), 0};
        n.trim();
        return n;
    }
    void multiplyPower(uint32_t base, int count) {
        // base^13 fits 32 bits for base 5, base^9 for base 10.
        uint32_t chunk = 1;
        int per = base == 5 ? 13 : 9;
        for (int k = 0; k < per; ++k) chunk *= base;
        for (; count >= per; count -= per) multiplyAdd(chunk, 0);
        uint32_t rest = 1;
        for (int k = 0; k < count; ++k) rest *= base;
        if (rest != 1) multiplyAdd(rest, 0);
    }
    // The decimal digits, most significant first ("0" for zero).
    std::string decimal() const {
        if (limbs.empty()) return "0";
        Natural n = *this;
        std::string out;
        while (!n.isZero()) {
            uint32_t chunk = n.divide(1000000000);
            for (int k = 0; k < 9; ++k) {
                out += char('0' + chunk % 10);
                chunk /= 10;
            }
        }
        while (out.size() > 1 && out.back() == '0') out.pop_back();
        return std::string(out.rbegin(), out.rend());
    }
};

// n · 2^binaryExponent, with the bits beyond n's (sticky) all below its last, rounded once.
SoftReal80 roundNatural(bool negative, const Natural& n, int binaryExponent, bool sticky) {
    int length = n.bitLength();
    // The top 128 bits of n, its lower bits jammed into the last.
    U128 sig = (U128(n.bits64(length - 64)) << 64) | n.bits64(length - 128);
    if (sticky || (length > 128 && n.anyBelow(length - 128))) sig |= 1;
    long e = long(length) - 1 + binaryExponent + Bias;
    if (e > 2 * MaxExponent) return infinity(negative);
    if (e < -2 * MaxExponent) e = -2 * MaxExponent;  // far below the least denormal
    return roundPack(negative, int(e), sig);
}

bool startsWithWord(const char* p, const char* word) {
    for (; *word; ++p, ++word)
        if (std::tolower((unsigned char)*p) != *word) return false;
    return true;
}

// Digits of a decimal past this many significant ones only matter as "not zero": a real half
// way between two others has fewer than 11,600 significant digits.
constexpr size_t MaxDecimalDigits = 11700;
constexpr long ExponentCap = 100000;  // beyond this any non-zero value overflows or underflows

// Reads an optional exponent suffix ("e-12", "p+3"; letter in either case) into exponent, then
// settles the values the digits need not be rounded for: zero, overflow and underflow.
std::optional<SoftReal80> finishExponent(const char*& p, char letter, bool negative,
                                         const Natural& digits, long& exponent) {
    if (std::tolower((unsigned char)*p) == letter) {
        const char* q = p + 1;
        bool negativeExponent = false;
        if (*q == '+' || *q == '-') negativeExponent = *q++ == '-';
        if (std::isdigit((unsigned char)*q)) {
            long e = 0;
            for (; std::isdigit((unsigned char)*q); ++q)
                if (e < ExponentCap) e = e * 10 + (*q - '0');
            exponent += negativeExponent ? -e : e;
            p = q;
        }
    }
    if (digits.isZero()) return zero(negative);
    if (exponent > ExponentCap) return infinity(negative);
    if (exponent < -ExponentCap) return roundPack(negative, -2 * MaxExponent, U128(1) << 127);
    return std::nullopt;
}

SoftReal80 parseDecimal(const char*& p, bool negative, bool& any) {
    Natural digits;
    size_t count = 0;
    bool sticky = false;
    long exponent = 0;  // of the last digit kept
    auto take = [&](char c, bool fraction) {
        any = true;
        if (count == 0 && c == '0') {
            if (fraction) --exponent;
            return;
        }
        if (count < MaxDecimalDigits) {
            digits.multiplyAdd(10, uint32_t(c - '0'));
            ++count;
            if (fraction) --exponent;
        } else {
            sticky |= c != '0';
            if (!fraction) ++exponent;
        }
    };
    for (; std::isdigit((unsigned char)*p); ++p) take(*p, false);
    if (*p == '.') {
        const char* q = p + 1;
        if (any || std::isdigit((unsigned char)*q)) {
            p = q;
            for (; std::isdigit((unsigned char)*p); ++p) take(*p, true);
        }
    }
    if (!any) return zero(negative);
    if (auto out = finishExponent(p, 'e', negative, digits, exponent)) return *out;
    if (exponent >= 0) {
        digits.multiplyPower(10, int(exponent));
        return roundNatural(negative, digits, 0, sticky);
    }
    // digits / 10^-exponent: 67 quotient bits by long division, the remainder as sticky.
    Natural divisor = Natural::of(1);
    divisor.multiplyPower(10, int(-exponent));
    int shift = divisor.bitLength() - digits.bitLength() - 1;  // digits · 2^shift < divisor
    Natural rest = digits;
    if (shift > 0) rest.shiftLeft(shift);
    else divisor.shiftLeft(-shift);
    U128 q = 0;
    for (int k = 0; k < 67; ++k) {
        rest.shiftLeft(1);
        q <<= 1;
        if (Natural::compare(rest, divisor) >= 0) {
            rest.subtract(divisor);
            q |= 1;
        }
    }
    Natural quotient = Natural::of(uint64_t(q));
    quotient.limbs.resize(3);
    quotient.limbs[2] = uint32_t(q >> 64);
    quotient.trim();
    return roundNatural(negative, quotient, -67 - shift, sticky || !rest.isZero());
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = char(std::tolower((unsigned char)c));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

SoftReal80 parseHex(const char*& p, bool negative, bool& any) {
    Natural digits;
    size_t count = 0;
    bool sticky = false;
    long exponent = 0;  // binary, of the last digit kept
    auto take = [&](int v, bool fraction) {
        any = true;
        if (count == 0 && v == 0) {
            if (fraction) exponent -= 4;
            return;
        }
        if (count < 40) {
            digits.multiplyAdd(16, uint32_t(v));
            ++count;
            if (fraction) exponent -= 4;
        } else {
            sticky |= v != 0;
            if (!fraction) exponent += 4;
        }
    };
    for (; hexValue(*p) >= 0; ++p) take(hexValue(*p), false);
    if (*p == '.' && (any || hexValue(p[1]) >= 0)) {
        ++p;
        for (; hexValue(*p) >= 0; ++p) take(hexValue(*p), true);
    }
    if (!any) return zero(negative);
    if (auto out = finishExponent(p, 'p', negative, digits, exponent)) return *out;
    return roundNatural(negative, digits, int(exponent), sticky);
}

}  // namespace

SoftReal80 softParse(const char* text, char** end) {
    const char* p = text;
    while (std::isspace((unsigned char)*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    SoftReal80 v = zero(false);
    bool any = false;
    if (startsWithWord(p, "inf")) {
        p += startsWithWord(p, "infinity") ? 8 : 3;
        v = infinity(negative);
        any = true;
    } else if (startsWithWord(p, "nan")) {
        p += 3;
        uint64_t payload = 0;
        if (*p == '(') {
            const char* q = p + 1;
            while (std::isalnum((unsigned char)*q) || *q == '_') ++q;
            if (*q == ')') {
                char* numberEnd = nullptr;
                std::string inside(p + 1, q);
                unsigned long long n = std::strtoull(inside.c_str(), &numberEnd, 0);
                if (!inside.empty() && *numberEnd == '\0') payload = n;
                p = q + 1;
            }
        }
        v = SoftReal80::fromBits(IntegerBit | QuietBit | (payload & (QuietBit - 1)),
                                 uint16_t((negative << 15) | MaxExponent));
        any = true;
    } else if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        const char* q = p + 2;
        v = parseHex(q, negative, any);
        if (any) p = q;
        else {  // "0x" alone reads as 0, the x not taken
            p += 1;
            v = zero(negative);
            any = true;
        }
    } else {
        v = parseDecimal(p, negative, any);
    }
    if (end) *end = const_cast<char*>(any ? p : text);
    return any ? v : zero(false);
}

namespace {

// A finite value's exact decimal expansion: 0.digits · 10^point (digits without leading zeros;
// empty for zero).
struct Decimal {
    std::string digits;
    long point = 0;
};

// The C library's printf reads a pseudo-denormal without its integer bit, unless no other bit is
// set (then as the value it stands for, 2^-16382); so does this, for the same text.
SoftReal80 asPrintfReadsIt(SoftReal80 v) {
    if (v.exponentField() == 0 && v.significand != IntegerBit) v.significand &= ~IntegerBit;
    return v;
}

// The decimal digits of a finite v down to the one of 10^lowest at least (exact, truncated),
// then a 1 when anything non-zero lies below them: enough to round at any place above.
Decimal decimalDigits(SoftReal80 v, long lowest) {
    Decimal d;
    if (kindOf(v) == Kind::Zero || v.significand == 0) return d;
    Unpacked u = unpack(v);
    int k = u.e - Bias - 63;  // v = m · 2^k
    Natural n = Natural::of(u.m);
    bool sticky = false;
    long scale = 0;  // the digits are those of v · 10^scale
    if (k >= 0) {
        n.shiftLeft(k);
    } else {
        // v · 10^s = m · 5^s · 2^(k + s): exact for s = -k, else shifted right with a sticky bit.
        scale = lowest < 0 ? std::min<long>(-lowest, -k) : 0;
        n.multiplyPower(5, int(scale));
        sticky = n.shiftRight(int(-k - scale));
    }
    d.digits = n.decimal();
    d.point = long(d.digits.size()) - scale;
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    if (sticky) {
        d.digits.resize(size_t(d.point + scale), '0');
        d.digits += '1';
    }
    return d;
}

// Rounds to keep >= 1 significant digits, to nearest, ties to even; a carry out of the first
// digit moves the point.
void roundDecimal(Decimal& d, long keep) {
    if (keep >= long(d.digits.size())) {
        d.digits.resize(size_t(keep), '0');
        return;
    }
    char next = d.digits[size_t(keep)];
    bool restNonZero = d.digits.find_first_not_of('0', size_t(keep) + 1) != std::string::npos;
    bool lastOdd = (d.digits[size_t(keep) - 1] - '0') % 2 == 1;
    d.digits.resize(size_t(keep));
    if (!(next > '5' || (next == '5' && (restNonZero || lastOdd)))) return;
    long i = keep - 1;
    while (i >= 0 && d.digits[size_t(i)] == '9') d.digits[size_t(i--)] = '0';
    if (i >= 0) {
        ++d.digits[size_t(i)];
    } else {
        d.digits.insert(d.digits.begin(), '1');
        d.digits.pop_back();
        ++d.point;
    }
}

bool allZero(const std::string& s) { return s.find_first_not_of('0') == std::string::npos; }

std::string exponentText(long e) {
    std::string digits = std::to_string(e < 0 ? -e : e);
    if (digits.size() < 2) digits.insert(0, "0");
    return std::string(e < 0 ? "e-" : "e+") + digits;
}

// %.pe of a finite magnitude.
std::string eText(Decimal d, int precision) {
    bool isZero = d.digits.empty();
    if (isZero) d.digits = "0";
    roundDecimal(d, precision + 1);
    long exponent = isZero ? 0 : d.point - 1;
    std::string s(1, d.digits[0]);
    if (precision > 0) s += "." + d.digits.substr(1);
    return s + exponentText(exponent);
}

// %.pf of a finite magnitude.
std::string fText(const Decimal& exact, int precision) {
    Decimal d = exact;
    if (d.digits.empty()) return precision > 0 ? "0." + std::string(size_t(precision), '0') : "0";
    long keep = d.point + precision;
    long before = d.point;
    if (keep <= 0) {
        // Below the last place shown: zero or one unit of it.
        bool up = false;
        if (keep == 0) {
            bool restNonZero = d.digits.size() > 1 && !allZero(d.digits.substr(1));
            up = d.digits[0] > '5' || (d.digits[0] == '5' && restNonZero);
        }
        std::string frac(size_t(precision), '0');
        if (up) {
            if (precision == 0) return "1";
            frac.back() = '1';
        }
        return precision > 0 ? "0." + frac : "0";
    }
    roundDecimal(d, keep);
    if (d.point > before) ++before;  // a carry out of the first digit
    if (long(d.digits.size()) < before) d.digits.resize(size_t(before), '0');
    std::string whole = before > 0 ? d.digits.substr(0, size_t(before)) : "0";
    std::string frac = before > 0 ? d.digits.substr(size_t(before)) : std::string(size_t(-before), '0') + d.digits;
    frac.resize(size_t(precision), '0');
    return precision > 0 ? whole + "." + frac : whole;
}

std::string stripZeros(std::string s) {
    size_t e = s.find('e');
    std::string tail = e == std::string::npos ? "" : s.substr(e);
    std::string body = s.substr(0, e);
    if (body.find('.') != std::string::npos) {
        while (body.back() == '0') body.pop_back();
        if (body.back() == '.') body.pop_back();
    }
    return body + tail;
}

// %.pg of a finite magnitude.
std::string gText(const Decimal& exact, int precision) {
    long p = precision == 0 ? 1 : precision;
    long x = 0;
    if (!exact.digits.empty()) {
        Decimal d = exact;
        roundDecimal(d, p);
        x = d.point - 1;
    }
    if (p > x && x >= -4) return stripZeros(fText(exact, int(p - 1 - x)));
    return stripZeros(eText(exact, int(p - 1)));
}

}  // namespace

std::string softFormat(SoftReal80 v, char conversion, int precision) {
    Kind k = kindOf(v);
    std::string sign = v.negative() ? "-" : "";
    if (isNanKind(k)) return sign + "nan";
    if (k == Kind::Infinite) return sign + "inf";
    v = asPrintfReadsIt(v);
    // The place of the leading digit, to within one: enough digits below it for the rounding.
    long leading = v.significand ? long(std::floor((unpack(v).e - Bias) * 0.30102999566398120)) : 0;
    long wanted = conversion == 'f' ? precision : precision - leading;
    Decimal d = decimalDigits(v, -wanted - 3);
    if (conversion == 'e') return sign + eText(d, precision);
    if (conversion == 'f') return sign + fText(d, precision);
    return sign + gText(d, precision);
}
