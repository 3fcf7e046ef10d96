// SPDX-License-Identifier: GPL-3.0-or-later
// What scaling a whole picture into the window's box costs: the text screen and the largest
// graphics screen at a whole multiple and at fractional sizes. A frame that changes everything
// (the palette cycle) pays this once.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "host/scaler.h"

namespace {

void scaleWhole(benchmark::State& state) {
    const int pw = int(state.range(0)), ph = int(state.range(1)), width = int(state.range(2)),
              height = int(state.range(3));
    std::vector<uint32_t> picture(size_t(pw) * ph);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    AxisScale across = makeAxisScale(pw, width), down = makeAxisScale(ph, height);
    std::vector<uint32_t> out(size_t(width) * height), scratch;
    for (auto _ : state) {
        scaleInto(picture.data(), across, down, 0, 0, width, height, out.data(), size_t(width), scratch);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(width) * height);
}

BENCHMARK(scaleWhole)
    ->Args({640, 480, 1440, 1080})
    ->Args({640, 480, 1280, 960})
    ->Args({720, 400, 2160, 1600})
    ->Args({720, 400, 1000, 750})
    ->Args({720, 400, 1517, 1137})
    ->Args({720, 400, 1920, 1440})
    ->Args({1024, 768, 2048, 1536})
    ->Args({1024, 768, 1920, 1440})
    ->Args({1024, 768, 800, 600})
    ->Unit(benchmark::kMillisecond);

}  // namespace
