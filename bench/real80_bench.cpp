// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of one 80-bit operation: + - × ÷ sqrt, a compare and the store to an integer, in
// nanoseconds per operation over operands in the range a drawing sees (independent operations,
// so this is throughput). Each for `real80` as this build has it (the x87's long double, or the
// software real with TAV_SOFT_REAL) and for the software real itself, so that one run of the
// x87 build gives both columns of the table.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "numeric/real80.h"
#include "numeric/softreal80.h"

namespace {

constexpr int Count = 1024;

// Operands of the size of a drawing's: coordinates, velocities, squared distances.
template <class Real>
struct Operands {
    std::vector<Real> a, b, r;
    Operands() : a(Count), b(Count), r(Count) {
        std::mt19937_64 rng(3);
        for (int k = 0; k < Count; ++k) {
            a[k] = Real(int64_t(rng() % 80000000) - 20000000) / 1000;
            b[k] = Real(int64_t(rng() % 6000000) + 1) / 997;
        }
    }
};

template <class Real, class Op>
void perOperation(benchmark::State& state, Op op) {
    Operands<Real> o;
    for (auto _ : state) {
        for (int k = 0; k < Count; ++k) o.r[k] = op(o.a[k], o.b[k]);
        benchmark::DoNotOptimize(o.r.data());
        benchmark::ClobberMemory();
    }
    state.counters["ns/op"] = benchmark::Counter(double(state.iterations()) * Count,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <class Real>
void registerAll(const char* kind) {
    auto name = [&](const char* op) { return std::string(kind) + "_" + op; };
    benchmark::RegisterBenchmark(name("Add").c_str(), [](benchmark::State& s) {
        perOperation<Real>(s, [](Real x, Real y) { return x + y; });
    });
    benchmark::RegisterBenchmark(name("Subtract").c_str(), [](benchmark::State& s) {
        perOperation<Real>(s, [](Real x, Real y) { return x - y; });
    });
    benchmark::RegisterBenchmark(name("Multiply").c_str(), [](benchmark::State& s) {
        perOperation<Real>(s, [](Real x, Real y) { return x * y; });
    });
    benchmark::RegisterBenchmark(name("Divide").c_str(), [](benchmark::State& s) {
        perOperation<Real>(s, [](Real x, Real y) { return x / y; });
    });
    benchmark::RegisterBenchmark(name("Sqrt").c_str(), [](benchmark::State& s) {
        perOperation<Real>(s, [](Real, Real y) {
            if constexpr (std::is_same_v<Real, SoftReal80>) return softSqrt(y);
            else return sqrt80(y);
        });
    });
    benchmark::RegisterBenchmark(name("Less").c_str(), [](benchmark::State& s) {
        perOperation<Real>(s, [](Real x, Real y) { return x < y ? x : y; });
    });
    benchmark::RegisterBenchmark(name("StoreInt64").c_str(), [](benchmark::State& s) {
        perOperation<Real>(s, [](Real x, Real) {
            if constexpr (std::is_same_v<Real, SoftReal80>) return Real(softStoreInt64(x));
            else return Real(storeInt64(x));
        });
    });
}

const int registered = [] {
    registerAll<real80>(TAV_X87_REAL ? "X87" : "Real80Soft");
    if (TAV_X87_REAL) registerAll<SoftReal80>("Soft");
    return 0;
}();

}  // namespace
