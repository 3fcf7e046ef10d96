// SPDX-License-Identifier: GPL-3.0-or-later
// The calm palette cycle: what the front-ends show while the program sets a new random palette
// on every pass. A large jump is a frame in which a quarter of the palette changes brightness
// by more than a quarter of the range: a flash over much of the picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "host/paletteblend.h"

namespace {

int luminance(const uint8_t* rgb) { return (2 * rgb[0] + 5 * rgb[1] + rgb[2]) / 8; }

// Large jumps a second, over `seconds` of frames at 60 a second, while the program sets a
// palette of its cycle every millisecond.
double largeJumpsPerSecond(int seconds) {
    PaletteView view;
    PaletteColours device = {}, before = {};
    for (int i = 0; i < 256; ++i) device[i][0] = device[i][1] = device[i][2] = uint8_t(i);
    std::srand(7);
    int jumps = 0, frames = 0;
    for (long long ms = 0; ms < seconds * 1000LL; ++ms) {
        int a = std::rand() % 256, b = std::rand() % 256, c = std::rand() % 256;
        for (int i = 0; i < 256; ++i) {
            device[i][0] = uint8_t((i + a) % 256);
            device[i][1] = uint8_t((i + b) % 256);
            device[i][2] = uint8_t((i + c) % 256);
        }
        if (ms * 60 / 1000 == frames) continue;  // the next frame is not due yet
        frames = int(ms * 60 / 1000);
        const PaletteColours& shown = presentedPalette(view, device, true, ms);
        int changed = 0;
        for (int i = 0; i < 256; ++i)
            if (std::abs(luminance(shown[i]) - luminance(before[i])) > 64) ++changed;
        if (frames > 1 && changed > 64) ++jumps;
        std::memcpy(before, shown, sizeof before);
    }
    return double(jumps) / seconds;
}

TEST(PaletteCycle, ShownCalmByDefaultAndEveryPaletteOnlyWhenAskedFor) {
    setPaletteFlashes(false);
    EXPECT_LE(largeJumpsPerSecond(5), 3.0);
    setPaletteFlashes(true);
    EXPECT_GT(largeJumpsPerSecond(5), 30.0) << "the measure sees the flashes it is meant to find";
    setPaletteFlashes(false);
}

TEST(PaletteCycle, TheCycleStillMovesAndOtherTimesShowTheDevicePalette) {
    PaletteView view;
    PaletteColours black = {}, white;
    std::memset(white, 255, sizeof white);
    presentedPalette(view, black, false, 0);
    EXPECT_EQ(presentedPalette(view, white, true, 1000)[5][1], 0) << "the blend starts from what was shown";
    EXPECT_EQ(presentedPalette(view, white, true, 1000 + PaletteBlendMs / 2)[5][1], 127);
    EXPECT_EQ(presentedPalette(view, black, true, 1000 + PaletteBlendMs)[5][1], 255) << "arrived";
    EXPECT_EQ(presentedPalette(view, black, true, 1000 + 2 * PaletteBlendMs)[5][1], 0) << "and on to the next";
    const PaletteColours& outside = presentedPalette(view, white, false, 5000);
    EXPECT_EQ(&outside, &white) << "outside the cycle the device palette is shown as it is";
}

}  // namespace
