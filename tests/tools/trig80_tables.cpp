// SPDX-License-Identifier: GPL-3.0-or-later
// Writes numeric/trig80_tables.cpp, the constants of the correctly rounded trigonometry, from
// MPFR: `make trig-tables` runs it as
//   trig80_tables > numeric/trig80_tables.cpp
// and the suite's trig80_tables test checks that the committed file is what it writes. Every
// value comes from MPFR alone (no long double), so the output is the same on every machine.
#include <gmp.h>
#include <mpfr.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "numeric/trig80_tables.h"

using namespace trig80;

namespace {

// The nearest integer to v · 2^shift (v >= 0), as `count` 64-bit limbs from the lowest.
std::vector<uint64_t> nearestScaled(mpfr_srcptr v, int shift, size_t count) {
    mpfr_t t;
    mpfr_init2(t, mpfr_get_prec(v) + 64);
    mpfr_mul_2si(t, v, shift, MPFR_RNDN);
    mpz_t z;
    mpz_init(z);
    mpfr_get_z(z, t, MPFR_RNDN);
    std::vector<uint64_t> limbs(count + 2, 0);
    size_t written = 0;
    mpz_export(limbs.data(), &written, -1, sizeof(uint64_t), 0, 0, z);
    mpz_clear(z);
    mpfr_clear(t);
    limbs.resize(count);
    return limbs;
}

// The first `count` limbs of v's bits from the top: floor(v · 2^(64 (j + 1))) mod 2^64 for
// j = 0 .. count - 1 (v in [0, 1)), truncated from v at 128 bits more than they hold.
std::vector<uint64_t> fractionLimbs(mpfr_srcptr v, size_t count) {
    mpfr_t t;
    mpfr_init2(t, mpfr_get_prec(v));
    mpfr_mul_2si(t, v, int(64 * count), MPFR_RNDN);
    mpz_t z;
    mpz_init(z);
    mpfr_get_z(z, t, MPFR_RNDZ);
    std::vector<uint64_t> low(count + 1, 0);
    size_t written = 0;
    mpz_export(low.data(), &written, -1, sizeof(uint64_t), 0, 0, z);
    mpz_clear(z);
    mpfr_clear(t);
    std::vector<uint64_t> top(count);
    for (size_t j = 0; j < count; ++j) top[j] = low[count - 1 - j];
    return top;
}

// A Q2.126 value as the table's two halves.
void printQ(mpfr_srcptr v) {
    std::vector<uint64_t> l = nearestScaled(v, 126, 2);
    std::printf("Q(0x%016llx, 0x%016llx)", (unsigned long long)l[1], (unsigned long long)l[0]);
}

// The nearest double to v, and the nearest double to what is left.
void splitNearest(mpfr_srcptr v, double& hi, double& lo) {
    mpfr_t rest;
    mpfr_init2(rest, 400);
    hi = mpfr_get_d(v, MPFR_RNDN);
    mpfr_sub_d(rest, v, hi, MPFR_RNDN);
    lo = mpfr_get_d(rest, MPFR_RNDN);
    mpfr_clear(rest);
}

void printDoubles(const char* name, const std::vector<double>& v) {
    std::printf("    // %s\n    {", name);
    for (size_t k = 0; k < v.size(); ++k) std::printf("%s%a,", k % 4 ? " " : "\n        ", v[k]);
    std::printf("\n    },\n");
}

void printLimbs(const char* declaration, const std::vector<uint64_t>& v) {
    std::printf("%s = {", declaration);
    for (size_t k = 0; k < v.size(); ++k)
        std::printf("%s0x%016llx,", k % 4 ? " " : "\n    ", (unsigned long long)v[k]);
    std::printf("\n};\n\n");
}

// The fixed-point path's tables: sin, cos of i/512 and atan of i/1024 in Q2.126, each the
// nearest value to MPFR's at 320 bits; π/2 in Q2.126 and · 2^190; 2/π · 2^64.
void writeFixedTables() {
    mpfr_t a, r;
    mpfr_init2(a, 320);
    mpfr_init2(r, 320);
    std::printf("const FixedTables fixedTables = {\n    // sin(i/512), i = 0 .. %d\n    {", SinTableLast);
    for (int pass = 0; pass < 2; ++pass) {
        if (pass) std::printf("    // cos(i/512)\n    {");
        for (int i = 0; i <= SinTableLast; ++i) {
            mpfr_set_ui(a, unsigned(i), MPFR_RNDN);
            mpfr_div_2ui(a, a, 9, MPFR_RNDN);
            (pass ? mpfr_cos : mpfr_sin)(r, a, MPFR_RNDN);
            std::printf("%s", i % 2 ? " " : "\n        ");
            printQ(r);
            std::printf(",");
        }
        std::printf("\n    },\n");
    }
    std::printf("    // atan(i/1024), i = 0 .. %d\n    {", AtanTableLast);
    for (int i = 0; i <= AtanTableLast; ++i) {
        mpfr_set_ui(a, unsigned(i), MPFR_RNDN);
        mpfr_div_2ui(a, a, 10, MPFR_RNDN);
        mpfr_atan(r, a, MPFR_RNDN);
        std::printf("%s", i % 2 ? " " : "\n        ");
        printQ(r);
        std::printf(",");
    }
    std::printf("\n    },\n    // π/2\n    ");
    mpfr_const_pi(r, MPFR_RNDN);
    mpfr_div_2ui(r, r, 1, MPFR_RNDN);
    printQ(r);
    std::vector<uint64_t> p190 = nearestScaled(r, 190, 3);
    std::printf(",\n    // π/2 · 2^190, limbs from the lowest\n    {0x%016llx, 0x%016llx, 0x%016llx},\n",
                (unsigned long long)p190[0], (unsigned long long)p190[1], (unsigned long long)p190[2]);
    mpfr_ui_div(r, 1, r, MPFR_RNDN);
    std::vector<uint64_t> t64 = nearestScaled(r, 64, 1);
    std::printf("    // 2/π · 2^64\n    0x%016llxull,\n};\n\n", (unsigned long long)t64[0]);
    mpfr_clear(a);
    mpfr_clear(r);
}

// The vector kernels' tables: double-double pairs from MPFR at 400 bits.
void writeVectorTables() {
    std::vector<double> sinHi(1280), sinLo(1280), atanHi(257), atanLo(257);
    mpfr_t a, r, pi;
    mpfr_inits2(400, a, r, pi, (mpfr_ptr) nullptr);
    for (int j = 0; j < 1280; ++j) {
        mpfr_const_pi(a, MPFR_RNDN);
        mpfr_mul_ui(a, a, unsigned(j), MPFR_RNDN);
        mpfr_div_2ui(a, a, 9, MPFR_RNDN);
        mpfr_sin(r, a, MPFR_RNDN);
        splitNearest(r, sinHi[size_t(j)], sinLo[size_t(j)]);
    }
    for (int i = 0; i <= 256; ++i) {
        mpfr_set_ui(a, unsigned(i), MPFR_RNDN);
        mpfr_div_2ui(a, a, 8, MPFR_RNDN);
        mpfr_atan(r, a, MPFR_RNDN);
        splitNearest(r, atanHi[size_t(i)], atanLo[size_t(i)]);
    }
    // π/512: a first part of 40 bits, so that k times it is exact for |k| < 2^13.
    std::vector<double> pi512(3), halfPi(2), pi80(2);
    mpfr_const_pi(pi, MPFR_RNDN);
    mpfr_div_2ui(r, pi, 9, MPFR_RNDN);
    mpfr_t head;
    mpfr_init2(head, 40);
    mpfr_set(head, r, MPFR_RNDN);
    pi512[0] = mpfr_get_d(head, MPFR_RNDN);  // exact
    mpfr_sub(r, r, head, MPFR_RNDN);
    splitNearest(r, pi512[1], pi512[2]);
    mpfr_clear(head);
    mpfr_div_2ui(r, pi, 1, MPFR_RNDN);
    splitNearest(r, halfPi[0], halfPi[1]);
    // The 80-bit π (64 bits, the nearest), exactly as two doubles.
    mpfr_t pi64;
    mpfr_init2(pi64, 64);
    mpfr_set(pi64, pi, MPFR_RNDN);
    splitNearest(pi64, pi80[0], pi80[1]);
    mpfr_clear(pi64);
    mpfr_clears(a, r, pi, (mpfr_ptr) nullptr);
    std::printf("}  // namespace trig80\n\nnamespace trig80::vec {\n\nconst Tables vectorTables = {\n");
    printDoubles("sin(jπ/512), j = 0 .. 1279: high parts", sinHi);
    printDoubles("low parts", sinLo);
    printDoubles("atan(i/256), i = 0 .. 256: high parts", atanHi);
    printDoubles("low parts", atanLo);
    printDoubles("π/512 in three parts, the first of 40 bits", pi512);
    printDoubles("π/2", halfPi);
    printDoubles("the 80-bit π, exactly", pi80);
    std::printf("};\n\n}  // namespace trig80::vec\n");
}

// The exact path's constants: the bits of 2/π and of π/2, from MPFR at more bits than written.
void writeExactConstants() {
    mpfr_t v;
    mpfr_init2(v, 64 * (TwoOverPiLimbs + 2));
    mpfr_const_pi(v, MPFR_RNDN);
    mpfr_ui_div(v, 2, v, MPFR_RNDN);
    printLimbs("const uint64_t twoOverPiBits[TwoOverPiLimbs]", fractionLimbs(v, TwoOverPiLimbs));
    mpfr_const_pi(v, MPFR_RNDN);
    mpfr_div_2ui(v, v, 1, MPFR_RNDN);
    mpfr_sub_ui(v, v, 1, MPFR_RNDN);  // the integer part, 1, is the first limb
    std::vector<uint64_t> half = fractionLimbs(v, HalfPiLimbs - 1);
    half.insert(half.begin(), 1);
    printLimbs("const uint64_t halfPiBits[HalfPiLimbs]", half);
    mpfr_clear(v);
}

}  // namespace

int main() {
    std::printf("// SPDX-License-Identifier: GPL-3.0-or-later\n"
                "// Generated by tests/tools/trig80_tables.cpp from MPFR (`make trig-tables`); do not edit.\n"
                "// The suite's trig80_tables test checks that this is what the generator writes.\n"
                "#include \"numeric/trig80_tables.h\"\n#include \"numeric/trig80_vector.h\"\n\n"
                "namespace trig80 {\n\n");
    writeFixedTables();
    writeExactConstants();
    writeVectorTables();
    return 0;
}
