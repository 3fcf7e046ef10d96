// SPDX-License-Identifier: GPL-3.0-or-later
// Long runs: the whole program draws with each draw function for a while; the heap and the
// resident memory stay flat, and the run still stops at the next step when a key comes.
// TAV_SOAK_SECONDS sets the seconds of drawing per function (1 by default; `make soak` runs
// minutes); a slow build or a busy machine draws on until the memory has been watched over
// enough steps.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "app/settings.h"
#include "host/headless/frontend.h"
#include "host/pckeys.h"
#include "model/model.h"
#include "model/records.h"
#include "pc/frontend.h"
#include "pc/graphics.h"
#include "pc/keyboard.h"
#include "tests/harness.h"

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's own count of the bytes its allocator has handed out and not taken back.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

double soakSeconds() {
    const char* text = std::getenv("TAV_SOAK_SECONDS");
    double s = text ? std::atof(text) : 0;
    return s > 0 ? s : 1.0;
}

double nowSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Memory {
    size_t heapBytes;      // in use from malloc, mapped blocks included
    size_t residentBytes;  // the process's resident set
};

Memory memoryNow() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
#if defined(__SANITIZE_ADDRESS__)
    size_t heapBytes = __sanitizer_get_current_allocated_bytes();  // mallinfo2 says 0 under ASan
#else
    struct mallinfo2 heap = mallinfo2();
    size_t heapBytes = heap.uordblks + heap.hblkhd;
#endif
    return {heapBytes, size_t(resident) * 4096};
}

// The run, seen from the keyboard polls: the designer and the script first, then the drawing.
struct Soak {
    enum Phase { Starting, Drawing, Stopping, Leaving } phase = Starting;
    int emptyPollsInGraphics = 0;
    double drawingSince = 0, seconds = 0;
    bool sampled = false;
    Memory early{}, late{};
    long long steps = 0;       // polls while drawing
    long long stepsAtEarly = 0;  // steps when the early sample was taken
    long long pollsToStop = 0;  // polls from the stop key until the graphics screen closed
};

Soak soak;

// Enough empty polls in a row on the graphics screen: the script is done, the drawing runs.
constexpr int DrawingAfterEmptyPolls = 1000;

// The fewest steps between the two samples of the memory: a 16-byte block lost per step comes
// to half a megabyte over them, far above what the check lets pass.
constexpr long long StepsBetweenSamples = 32768;

void soakPolled(bool keyWaiting) {
    headlessFrontend()->keyboardPolled(keyWaiting);
    switch (soak.phase) {
        case Soak::Starting:
            soak.emptyPollsInGraphics = graphics.active && !keyWaiting ? soak.emptyPollsInGraphics + 1 : 0;
            if (soak.emptyPollsInGraphics == DrawingAfterEmptyPolls) {
                soak.phase = Soak::Drawing;
                soak.drawingSince = nowSeconds();
            }
            break;
        case Soak::Drawing: {
            ++soak.steps;
            if ((soak.steps & 1023) != 0) break;
            double t = nowSeconds() - soak.drawingSince;
            // The first fifth warms up: the picture fills its pages, the allocator settles.
            if (!soak.sampled && t >= soak.seconds / 5) {
                soak.early = memoryNow();
                soak.sampled = true;
                soak.stepsAtEarly = soak.steps;
            }
            if (soak.sampled && t >= soak.seconds && soak.steps - soak.stepsAtEarly >= StepsBetweenSamples) {
                soak.late = memoryNow();
                soak.phase = Soak::Stopping;
                pushKeystroke(keystrokeForExtended(ScanEsc));
            }
            break;
        }
        case Soak::Stopping:
            ++soak.pollsToStop;
            if (!graphics.active) {
                soak.phase = Soak::Leaving;
                pushKeystroke(keystrokeForCharacter('E'));  // "Exit" in the root menu
            }
            break;
        case Soak::Leaving: break;
    }
}

// A sun in the middle and three planets launched in different directions.
constexpr const char* DesignAndHold =
    "wait\nkey D\nwait\n"
    "click left\nwait\nclick right\nwait\n"
    "mouse 0 -300\nwait\nclick left\nwait\nmouse -800 0\nwait\nclick left\nwait\n"
    "mouse 0 500\nwait\nclick left\nwait\nmouse 0 300\nwait\nclick left\nwait\n"
    "mouse 300 -100\nwait\nclick left\nwait\nmouse 200 400\nwait\nclick left\nwait\n"
    "click right\n"
    "polls 2000000000\n";

class Soaking : public testing::TestWithParam<DrawFunction> {};

TEST_P(Soaking, MemoryStaysFlatAndAKeyStillStopsTheRun) {
    ScratchDirectory dir;
    resetMachine();
    Settings settings;
    applyDefaultSettings(settings);
    settings.design.params.drawFunction = GetParam();
    settings.design.params.g = 1e4;
    uint8_t record[SettingsBytes];
    encodeSettings(settings, record);
    writeFileBytes(SettingsFileName, std::string(reinterpret_cast<char*>(record), SettingsBytes));

    soak = Soak{};
    soak.seconds = soakSeconds();
    Frontend soaking = *headlessFrontend();
    soaking.keyboardPolled = soakPolled;
    int status = runWholeProgram(DesignAndHold, &soaking);

    EXPECT_EQ(status, 0);
    ASSERT_EQ(soak.phase, Soak::Leaving) << "the drawing never started or never stopped";
    ASSERT_TRUE(soak.sampled);
    // The step after the key stops; the few polls after it are the run's own teardown.
    EXPECT_LE(soak.pollsToStop, 10) << "the drawing went on after the key";
    EXPECT_EQ(screenRow(1).rfind("T.A.V.: BuonaNotte !", 0), 0u);
    // A block lost per step, or per pixel, would show as megabytes here.
    EXPECT_LE(soak.late.heapBytes, soak.early.heapBytes + 64 * 1024)
        << "heap from " << soak.early.heapBytes << " to " << soak.late.heapBytes << " bytes over "
        << soak.steps - soak.stepsAtEarly << " steps";
    EXPECT_LE(soak.late.residentBytes, soak.early.residentBytes + 1024 * 1024)
        << "resident from " << soak.early.residentBytes << " to " << soak.late.residentBytes << " bytes";
    std::printf("%lld steps; heap %zu -> %zu bytes, resident %zu -> %zu bytes\n", soak.steps, soak.early.heapBytes,
                soak.late.heapBytes, soak.early.residentBytes, soak.late.residentBytes);
}

const char* const FunctionNames[] = {"", "Real", "Easy", "TrickyReal", "TrickyEasy", "Quick1", "Quick2"};

std::string functionName(const testing::TestParamInfo<DrawFunction>& info) { return FunctionNames[info.param]; }

INSTANTIATE_TEST_SUITE_P(EveryDrawFunction, Soaking,
                         testing::Values(Real, Easy, TrickyReal, TrickyEasy, Quick1, Quick2), functionName);

}  // namespace

void PrintTo(DrawFunction f, std::ostream* out) { *out << FunctionNames[f]; }
