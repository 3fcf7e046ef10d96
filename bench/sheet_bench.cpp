// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of tav sheet: the 13 examples at 50,000 steps, their tiles drawn in one process at a
// time and in as many at once as there are processors (tiles a second each). With P
// processors the sheet should come at least 0.7 × min(P, 13) times as fast as with one: a tile
// cannot be shared between processes, so 13 tiles keep at most 13 busy.
#include <benchmark/benchmark.h>

#include <string>

#include "batch/sheet.h"
#include "model/records.h"
#include "pc/os.h"

namespace {

std::vector<SheetTile> exampleTiles() {
    std::vector<SheetTile> tiles;
    std::FILE* f = std::fopen(TAV_EXAMPLES_ARCHIVE, "rb");
    uint8_t record[SystemDesignBytes];
    for (int code = 0; f && std::fread(record, 1, sizeof record, f) == sizeof record; ++code) {
        SheetTile t;
        decodeSystemDesign(record, t.design);
        t.code = code;
        tiles.push_back(t);
    }
    if (f) std::fclose(f);
    return tiles;
}

void sheet(benchmark::State& state, int processes) {
    SheetRequest request;
    request.tiles = exampleTiles();
    request.steps = 50000;
    request.processes = processes;
    if (request.tiles.size() != 13) state.SkipWithError("the examples archive does not hold 13 records");
    std::string error;
    for (auto _ : state) {
        SheetPicture picture;
        if (!drawSheet(request, picture, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(picture.rgba.data());
    }
    state.counters["tiles/s"] =
        benchmark::Counter(double(state.iterations() * request.tiles.size()), benchmark::Counter::kIsRate);
    state.counters["processes"] = processes;
}

const int registered = [] {
    benchmark::RegisterBenchmark("Sheet/OneProcess", [](benchmark::State& s) { sheet(s, 1); })
        ->Unit(benchmark::kMillisecond)->UseRealTime();
    for (int p : {2, 4, os::processorCount()})
        benchmark::RegisterBenchmark(("Sheet/Processes" + std::to_string(p)).c_str(), [p](benchmark::State& s) { sheet(s, p); })
            ->Unit(benchmark::kMillisecond)->UseRealTime();
    return 0;
}();

}  // namespace
