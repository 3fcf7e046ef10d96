// The software real against the x87 itself: the hardware is the judge. Random operands of every
// class (zeros, denormals, pseudo-denormals, normals of every exponent and of few bits, ties,
// infinities, quiet and signalling NaNs, unnormals, pseudo-infinities and pseudo-NaNs) through
// every operation, and the decimal conversions against the C library's strtold and printf.
// `make softreal-sweep` runs 10^9 operations (TAV_SOFTREAL_OPERATIONS, TAV_SOFTREAL_THREADS).
#if defined(__x86_64__) || defined(__i386__)

#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "numeric/softreal80.h"

namespace {

static_assert(sizeof(SoftReal80) == sizeof(long double), "the x87's layout");

long double hard(SoftReal80 v) {
    long double x = 0;
    std::memcpy(&x, static_cast<const void*>(&v), 10);
    return x;
}
SoftReal80 soft(long double x) {
    SoftReal80 v;
    std::memcpy(static_cast<void*>(&v), &x, 10);
    return v;
}
bool sameBits(SoftReal80 a, SoftReal80 b) { return a.significand == b.significand && a.signExponent == b.signExponent; }
std::string show(SoftReal80 v) {
    char s[40];
    std::snprintf(s, sizeof s, "%04x:%016llx", v.signExponent, (unsigned long long)v.significand);
    return s;
}
long long hardStore(long double x) {
    long long r;
    __asm__("fistpll %0" : "=m"(r) : "t"(x) : "st");
    return r;
}

// ---- Operands ----

enum Class { Zero, Denormal, PseudoDenormal, Normal, FewBits, Tiny, Huge, NearOne, Infinity, QuietNan, SignallingNan,
             Unnormal, PseudoInfinityOrNan, ClassCount };

struct Operands {
    std::mt19937_64 rng;
    explicit Operands(uint64_t seed) : rng(seed) {}

    SoftReal80 of(Class c) {
        uint64_t m = rng();
        uint16_t sign = uint16_t((rng() & 1) << 15);
        auto make = [&](uint64_t s, int e) { return SoftReal80::fromBits(s, uint16_t(sign | e)); };
        constexpr uint64_t J = uint64_t(1) << 63;
        switch (c) {
        case Zero: return make(0, 0);
        case Denormal: return make((m & ~J) >> (rng() % 63), 0);
        case PseudoDenormal: return make(m | J, 0);
        case Normal: return make(m | J, int(1 + rng() % 0x7FFE));
        case FewBits: return make((m | J) & ~((uint64_t(1) << (rng() % 64)) - 1), int(16383 - 40 + rng() % 80));
        case Tiny: return make(m | J, int(1 + rng() % 70));
        case Huge: return make(m | J, int(0x7FFE - rng() % 70));
        case NearOne: return make(m | J, int(16383 - 3 + rng() % 6));
        case Infinity: return make(J, 0x7FFF);
        case QuietNan: return make(m | J | (J >> 1), 0x7FFF);
        case SignallingNan: return make(((m | J) & ~(J >> 1)) | 1 << (rng() % 62), 0x7FFF);
        case Unnormal: return make(m & ~J, int(1 + rng() % 0x7FFE));
        case PseudoInfinityOrNan: return make(m & ~J, 0x7FFF);
        default: return make(0, 0);
        }
    }
    SoftReal80 any() {
        // Mostly numbers, every class often enough.
        uint64_t r = rng() % 32;
        return of(r < ClassCount ? Class(r) : r < 22 ? NearOne : r < 27 ? FewBits : Normal);
    }
    // b made to meet a: the same exponent or one apart (cancellation), half a unit of a's last
    // place (ties), or a's neighbours.
    SoftReal80 partner(SoftReal80 a) {
        SoftReal80 b = a;
        int e = a.exponentField();
        switch (rng() % 4) {
        case 0: b.significand ^= rng() >> (rng() % 64); break;
        case 1:
            if (e > 65 && e < 0x7FFF) {
                b.significand = (uint64_t(1) << 63) | (rng() % 4 == 0 ? 0 : rng() >> (rng() % 64 + 1) << 1);
                b.signExponent = uint16_t((a.signExponent & 0x8000) | (e - 64 - int(rng() % 3)));
            }
            break;
        case 2: b.significand += rng() % 5 - 2; break;
        default: b.signExponent = uint16_t((a.signExponent & 0x8000) | ((e + rng() % 3) & 0x7FFF)); break;
        }
        if (rng() & 1) b.signExponent ^= 0x8000;
        return b;
    }
};

uint64_t operationsWanted(uint64_t byDefault) {
    const char* v = std::getenv("TAV_SOFTREAL_OPERATIONS");
    return v ? std::strtoull(v, nullptr, 10) : byDefault;
}

// ---- Arithmetic ----

struct Tally {
    uint64_t tried = 0, missed = 0;
    std::string first;
    // what: a function giving the message, called only for a miss.
    template <class What>
    void check(bool ok, What what) {
        ++tried;
        if (ok) return;
        if (++missed <= 8) first += what() + "\n";
    }
};

// Every operation on one pair: + - * / sqrt, the six compares, minus, fabs, the class tests,
// the stores to 64-bit integers (rounding and truncating), the conversion to double, trunc.
void oneRound(SoftReal80 a, SoftReal80 b, Tally& t) {
    long double x = hard(a), y = hard(b);
    auto same = [&](const char* op, SoftReal80 s, long double h) {
        t.check(sameBits(s, soft(h)), [&] { return std::string(op) + " " + show(a) + " " + show(b) + ": " + show(s) + " vs " + show(soft(h)); });
    };
    same("+", a + b, x + y);
    same("-", a - b, x - y);
    same("*", a * b, x * y);
    same("/", a / b, x / y);
    same("sqrt", softSqrt(a), __builtin_sqrtl(x));
    same("neg", -a, -x);
    same("fabs", softFabs(a), __builtin_fabsl(x));
    // The C library's truncl (not the x87's), for every operand but the invalid encodings.
    if (softreal::kindOf(a) != softreal::Kind::Invalid) same("trunc", softTrunc(a), __builtin_truncl(x));
    bool cmp[6] = {a == b, a != b, a < b, a <= b, a > b, a >= b};
    bool hcmp[6] = {x == y, x != y, x < y, x <= y, x > y, x >= y};
    t.check(std::equal(cmp, cmp + 6, hcmp), [&] { return std::string("compare " + show(a) + " " + show(b)); });
    bool isInf = softreal::kindOf(a) == softreal::Kind::Infinite;
    t.check(softIsFinite(a) == bool(__builtin_isfinite(x)) && softIsNan(a) == bool(__builtin_isnan(x)) &&
                isInf == bool(__builtin_isinf(x)),
            [&] { return "class " + show(a); });
    t.check(softStoreInt64(a) == hardStore(x), [&] { return std::string("store " + show(a)); });
    t.check((long long)a == (long long)x, [&] { return std::string("cast " + show(a)); });
    double d = double(x), sd = softToDouble(a);
    t.check(std::memcmp(&d, &sd, 8) == 0, [&] { return std::string("double " + show(a)); });
}

class SoftRealShard : public ::testing::TestWithParam<int> {};

// The default share of each shard: 4 × 2,500,000 pairs, each through the 12 or 13 checks above.
constexpr int Shards = 4;

TEST_P(SoftRealShard, EveryOperationOfEveryClassAsTheX87) {
    uint64_t pairs = operationsWanted(10'000'000) / Shards;
    const char* threadsText = std::getenv("TAV_SOFTREAL_THREADS");
    unsigned threads = threadsText ? unsigned(std::max(1, std::atoi(threadsText))) : 1;
    std::vector<Tally> tallies(threads);
    std::vector<std::thread> workers;
    for (unsigned w = 0; w < threads; ++w) {
        workers.emplace_back([&, w] {
            Operands gen(uint64_t(GetParam()) * 1000003 + w * 7919 + 1);
            for (uint64_t k = w; k < pairs; k += threads) {
                SoftReal80 a = gen.any();
                SoftReal80 b = gen.rng() % 3 == 0 ? gen.partner(a) : gen.any();
                oneRound(a, b, tallies[w]);
            }
        });
    }
    for (std::thread& w : workers) w.join();
    Tally all;
    for (const Tally& t : tallies) {
        all.tried += t.tried;
        all.missed += t.missed;
        all.first += t.first;
    }
    std::printf("shard %d: %llu operations, %llu differ from the x87\n", GetParam(), (unsigned long long)all.tried,
                (unsigned long long)all.missed);
    EXPECT_EQ(all.missed, 0u) << all.first;
    EXPECT_GE(all.tried, pairs * 12);
}
INSTANTIATE_TEST_SUITE_P(Shards, SoftRealShard, ::testing::Range(0, Shards));

// Every class against every class, each operation, so that no pair of classes is left to chance.
TEST(SoftReal80, EveryPairOfClasses) {
    Operands gen(99);
    Tally t;
    for (int i = 0; i < ClassCount; ++i)
        for (int j = 0; j < ClassCount; ++j)
            for (int k = 0; k < 2000; ++k) oneRound(gen.of(Class(i)), gen.of(Class(j)), t);
    EXPECT_EQ(t.missed, 0u) << t.first;
}

TEST(SoftReal80, ConversionsFromIntegersAndDoubles) {
    std::mt19937_64 rng(5);
    Tally t;
    for (int k = 0; k < 1'000'000; ++k) {
        int64_t i = int64_t(rng() >> (rng() % 64));
        if (k % 2) i = -i;
        if (k % 1000 == 0) i = INT64_MIN;
        uint64_t u = rng() >> (rng() % 64);
        t.check(sameBits(SoftReal80(i), soft((long double)i)), [&] { return std::string("int64 " + std::to_string(i)); });
        t.check(sameBits(SoftReal80(u), soft((long double)u)), [&] { return std::string("uint64 " + std::to_string(u)); });
        t.check(sameBits(SoftReal80(int(i)), soft((long double)int(i))), [&] { return std::string("int " + std::to_string(int(i))); });
        // Doubles of every class: the bits at random, denormals and NaNs (signalling too) included.
        uint64_t bits = rng();
        if (k % 4 == 0) bits &= 0x800FFFFFFFFFFFFF;  // denormal or zero
        if (k % 4 == 1) bits |= 0x7FF0000000000000;  // infinity or NaN
        double d;
        std::memcpy(&d, &bits, 8);
        t.check(sameBits(SoftReal80(d), soft((long double)d)), [&] { return std::string("double " + std::to_string(bits)); });
    }
    EXPECT_EQ(t.missed, 0u) << t.first;
}

// The division other machines take (the x86-64 uses its own instruction): quotient and
// remainder as the compiler's 128-bit division gives them.
TEST(SoftReal80, PortableDivisionAsThe128BitOne) {
    std::mt19937_64 rng(13);
    Tally t;
    for (int k = 0; k < 2'000'000; ++k) {
        uint64_t d = rng() | uint64_t(1) << 63;
        uint64_t hi = k % 4 == 0 ? d - 1 - rng() % 3 : rng() % d, lo = k % 8 == 1 ? ~uint64_t(0) : rng();
        unsigned __int128 n = (unsigned __int128)hi << 64 | lo;
        uint64_t r = 0, q = softreal::divideByHalves(hi, lo, d, r);
        t.check(q == uint64_t(n / d) && r == uint64_t(n % d), [&] { return std::to_string(hi) + ":" + std::to_string(lo) + " / " + std::to_string(d); });
    }
    EXPECT_EQ(t.missed, 0u) << t.first;
}

// ---- Decimal conversions ----

// The text exactly half way between v and the next real up (MPFR holds it in 66 bits), to
// `digits` significant digits and so just above or below it, or exact.
std::string halfWayText(SoftReal80 v, int digits) {
    mpfr_t m;
    mpfr_init2(m, 70);
    int e = v.exponentField();
    mpfr_set_uj_2exp(m, v.significand, (e ? e : 1) - 16383 - 63, MPFR_RNDN);
    mpfr_t half;
    mpfr_init2(half, 70);
    mpfr_set_ui_2exp(half, 1, (e ? e : 1) - 16383 - 64, MPFR_RNDN);
    mpfr_add(m, m, half, MPFR_RNDN);
    char* text = nullptr;
    mpfr_asprintf(&text, "%.*Re", digits, m);
    std::string s = text;
    mpfr_free_str(text);
    mpfr_clears(m, half, (mpfr_ptr)nullptr);
    return s;
}

TEST(SoftReal80, ReadsDecimalsAsStrtold) {
    Operands gen(7);
    Tally t;
    uint64_t n = operationsWanted(10'000'000) / 200;  // 50,000 texts in make test
    for (uint64_t k = 0; k < n; ++k) {
        Class c = std::array<Class, 6>{Normal, NearOne, NearOne, FewBits, Denormal, Tiny}[k % 6];
        if (c == Normal) c = gen.rng() % 8 == 0 ? Huge : NearOne;  // huge exponents are slow texts
        SoftReal80 v = gen.of(c);
        std::string text;
        char buffer[128];
        switch (k % 4) {
        case 0: std::snprintf(buffer, sizeof buffer, "%.*Le", int(gen.rng() % 25), hard(v)); text = buffer; break;
        case 1: text = halfWayText(v, 40); break;  // rounds to the tie's side the digits show
        case 2: text = halfWayText(v, 80); break;  // exact: the tie itself, to even
        default: std::snprintf(buffer, sizeof buffer, "%.*Lf", int(gen.rng() % 30), hard(v)); text = buffer; break;
        }
        if (text.size() > 4000) continue;
        char *hardEnd = nullptr, *softEnd = nullptr;
        long double h = std::strtold(text.c_str(), &hardEnd);
        SoftReal80 s = softParse(text.c_str(), &softEnd);
        t.check(sameBits(s, soft(h)) && hardEnd == softEnd, [&] { return std::string("read \"" + text + "\": " + show(s) + " vs " + show(soft(h))); });
    }
    // What strtold takes besides: signs, spaces, hexadecimal, infinities, NaNs, partial texts.
    const char* texts[] = {"0", "-0", "  +12.5e3x", ".5", ".", "-.e1", "1e", "1e+", "0x", "0x.", "0x1p3", "0X1.8P-16445",
                           "0x123456789abcdef0123456789p0", "inf", "-Infinity", "infinit", "nan", "-nan", "nan(123)",
                           "nan(0x5)", "nan(abc)", "nan(", "1e-4951", "3.645199531882474602528e-4951",
                           "1.8225997659412373012e-4951", "1e4932", "1.18973149535723176502e+4932",
                           "1.18973149535723176508e+4932", "1e99999999999", "1e-99999999999", "000000.000001e6",
                           "123456789012345678901234567890", "", "-", "e5", "2.5E-3"};
    for (const char* text : texts) {
        char *hardEnd = nullptr, *softEnd = nullptr;
        long double h = std::strtold(text, &hardEnd);
        SoftReal80 s = softParse(text, &softEnd);
        t.check(sameBits(s, soft(h)) && hardEnd == softEnd, [&] { return std::string("read \"") + text + "\""; });
    }
    std::printf("%llu texts read, %llu not as strtold\n", (unsigned long long)t.tried, (unsigned long long)t.missed);
    EXPECT_EQ(t.missed, 0u) << t.first;
}

TEST(SoftReal80, WritesDecimalsAsPrintf) {
    Operands gen(11);
    Tally t;
    uint64_t n = operationsWanted(10'000'000) / 200;
    for (uint64_t k = 0; k < n; ++k) {
        Class c = std::array<Class, 8>{NearOne, NearOne, FewBits, Denormal, PseudoDenormal, Tiny, Zero, Normal}[k % 8];
        if (c == Normal) c = gen.rng() % 8 == 0 ? Huge : NearOne;
        if (k % 97 == 0) c = std::array<Class, 4>{Infinity, QuietNan, SignallingNan, Unnormal}[k / 97 % 4];
        SoftReal80 v = gen.of(c);
        char conversion = "efg"[k % 3];
        int precision = int(gen.rng() % 25);
        if (k % 10 == 0) precision = 69;  // as the dialogs ask for the exact expansion's digits
        if (conversion == 'f' && v.exponentField() > 16383 + 200 && v.exponentField() != 0x7FFF) conversion = 'e';
        char format[16], buffer[6000];
        std::snprintf(format, sizeof format, "%%.%dL%c", precision, conversion);
        std::snprintf(buffer, sizeof buffer, format, hard(v));
        std::string s = softFormat(v, conversion, precision);
        t.check(s == buffer, [&] { return std::string(format) + " of " + show(v) + ": " + s + " vs " + buffer; });
    }
    std::printf("%llu texts written, %llu not as printf\n", (unsigned long long)t.tried, (unsigned long long)t.missed);
    EXPECT_EQ(t.missed, 0u) << t.first;
}

}  // namespace

#endif
