// SPDX-License-Identifier: GPL-3.0-or-later
// The rules the six draw functions share: direction, wrap, rounding, speed colour, the plot
// rule with and without a zoom window, and the stop tests.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "draw/drawrun.h"
#include "draw/fullvariants.h"
#include "draw/quickvariants.h"
#include "draw/stepengine.h"
#include "model/model.h"
#include "model/realcodec.h"
#include "pc/graphics.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "tests/harness.h"
#include "tests/mpfr_oracle.h"

namespace {

constexpr real80 Inf = real80FromBits(0x8000000000000000, 0x7FFF);
constexpr real80 NaN = real80FromBits(0xC000000000000000, 0x7FFF);  // the quiet NaN

TEST(DirectionAngle, QuadrantsAxesAndMinusZero) {
    struct Case {
        real80 dx, dy, expected;
    };
    const Case cases[] = {
        {1, 1, oracle::atan(1.0)},
        {-1, 1, Pi + oracle::atan(-1.0)},
        {-1, -1, Pi + oracle::atan(1.0)},
        {1, -1, oracle::atan(-1.0)},
        {3, 0, 0},
        {-3, 0, Pi},
        {0, 5, HalfPi},
        {0, -5, -HalfPi},
        {0, 0, HalfPi},
        {-0.0, 0, HalfPi},
        {0, -0.0, HalfPi},
        {-0.0, -2, -HalfPi},
        {2, decimal80("1e-4000"), oracle::atan(decimal80("5e-4001"))},
        {-decimal80("1e-30"), -1, Pi + oracle::atan(decimal80("1e30"))},
        {40000, -30000, oracle::atan(-0.75)},
        {-7, 3, Pi + oracle::atan(real80(3) / -7)},
    };
    for (const Case& c : cases) EXPECT_EQ(directionAngle(c.dx, c.dy), c.expected) << c.dx << ", " << c.dy;
    // The range runs from -π/2 up to, not including, 3π/2.
    EXPECT_LT(directionAngle(-1, -decimal80("1e-30")), 3 * HalfPi);
    EXPECT_GE(directionAngle(decimal80("1e-30"), -1), -HalfPi);
}

TEST(Wrap, OnceAtEachEdge) {
    const real80 w = 79900;
    struct Case {
        real80 in, out;
    };
    const Case cases[] = {{w + 5, 5}, {-5, w - 5}, {w, w}, {0, 0}, {-0.0, -0.0}, {3 * w, 2 * w}, {-2 * w, -w}, {1234.5, 1234.5}};
    for (const Case& c : cases) EXPECT_EQ(wrapCoordinate(c.in, w), c.out) << c.in;
}

TEST(Rounding, HalvesToEvenAndValuesThatDoNotFit) {
    struct Case {
        real80 v;
        bool fits;
        int32_t out;
    };
    const Case cases[] = {
        {10.5, true, 10},        {11.5, true, 12},         {2.5, true, 2},          {-2.5, true, -2},
        {-3.5, true, -4},        {decimal80("0.49999999999999999"), true, 0}, {2147483647.0, true, INT32_MAX},
        {2147483647.5, false, 0}, {-2147483648.0, true, INT32_MIN}, {-2147483648.5, true, INT32_MIN},
        {-2147483649.0, false, 0}, {decimal80("1e30"), false, 0},       {Inf, false, 0},          {-Inf, false, 0},
        {NaN, false, 0},          {9.3e18, false, 0},
    };
    for (const Case& c : cases) {
        int32_t fast = 77, library = 77;
        EXPECT_EQ(roundPixel(c.v, fast), c.fits) << c.v;
        EXPECT_EQ(roundToInt32(c.v, library), c.fits) << c.v;
        if (c.fits) {
            EXPECT_EQ(fast, c.out) << c.v;
        }
        EXPECT_EQ(fast, library) << c.v;
    }
}

TEST(SpeedColor, BothDepthsWrapAndNegativeRates) {
    struct Case {
        uint16_t offset, count;
        real80 rate, vx, vy;
        bool fits;
        int32_t color;
    };
    const Case cases[] = {
        {16, 244, decimal80("0.02"), 24, 0, true, 16},      // slower than 25: the first speed colour
        {16, 244, decimal80("0.02"), 0, 11400, true, 0},    // Round(228 + 16) = 244 wraps to 0
        {16, 244, decimal80("0.02"), 6000, 8000, true, 216},  // speed 10000: 200 + 16
        {0, 16, decimal80("0.02"), 0, -11400, true, 4},     // 228 mod 16
        {0, 16, decimal80("0.02"), 25, 0, true, 0},         // 0.5 rounds to the even 0
        {0, 16, -decimal80("0.02"), 1000, 0, true, -4},     // the remainder keeps the sign of -20
        {0, 16, decimal80("1e30"), 1, 0, false, 0},         // does not fit 32 bits
        {0, 16, decimal80("0.02"), Inf, 0, false, 0},
    };
    for (const Case& c : cases) {
        Session session;
        DrawRun run(session);
        run.colorOffset = c.offset;
        run.colorCount = c.count;
        int32_t color = 12345;
        EXPECT_EQ(speedColor(run, c.rate, c.vx, c.vy, color), c.fits) << c.vx << "," << c.vy;
        if (c.fits) {
            EXPECT_EQ(color, c.color) << c.vx << "," << c.vy;
        }
    }
}

// An open 800 × 600 × 256 screen with the run state a drawing run would compute.
class PlotRule : public ::testing::Test {
protected:
    Session session;
    DrawRun run{session};
    SystemDesign& workDesign = session.workDesign;
    bool& zoomed = session.zoomed;
    void SetUp() override {
        resetMachine();
        ASSERT_TRUE(openDrawingScreen(run));
        workDesign.params.colorRate = decimal80("0.02");
        prepareDrawRun(run);
    }
    int litCount() const { return litPixelCount(); }
    uint8_t at(int x, int y) const { return graphics.pixels[size_t(y) * 800 + x]; }
};

TEST_F(PlotRule, APixelOnlyWhenTheBodyReachesAnotherOne) {
    plotIfMoved(run, 1000, 500, 1030, 500, 20, 0);  // still pixel 10
    EXPECT_EQ(litCount(), 0);
    plotIfMoved(run, 1030, 500, 1060, 500, 20, 0);  // pixel 11
    EXPECT_EQ(at(11, 5), 16);
    EXPECT_EQ(litCount(), 1);
    // Halves go to the even pixel: 1050 is pixel 10 (no move from 1000), 1150 pixel 12, 250 pixel 2.
    plotIfMoved(run, 1000, 500, 1050, 500, 20, 0);
    EXPECT_EQ(litCount(), 1);
    plotIfMoved(run, 1000, 500, 1150, 500, 20, 0);
    EXPECT_EQ(at(12, 5), 16);
    plotIfMoved(run, 1000, 500, 250, 500, 20, 0);
    EXPECT_EQ(at(2, 5), 16);
    // A vertical move alone counts too.
    plotIfMoved(run, 30000, 30000, 30000, 30100, 0, 1000);
    EXPECT_EQ(at(300, 301), 36);
}

TEST_F(PlotRule, ValuesThatDoNotFitAndNegativeColoursSkipThePixel) {
    uint64_t before = graphics.generation;
    plotIfMoved(run, 1000, 500, decimal80("1e300"), 500, 30, 0);
    plotIfMoved(run, NaN, 500, 2000, 500, 30, 0);
    plotIfMoved(run, 1000, 500, 2000, 500, Inf, 0);
    workDesign.params.colorRate = -1;
    plotIfMoved(run, 1000, 500, 2000, 500, 5000, 0);
    EXPECT_EQ(graphics.generation, before);
    EXPECT_EQ(litCount(), 0);
}

TEST_F(PlotRule, InsideTheZoomWindowOnlyAndScaledToTheScreen) {
    zoomed = true;
    ViewWindow& v = workDesign.params.view;
    v = {10000, 10000, 20000, 16000};
    run.scaleX = (v.x2 - v.x1) / run.maxX;
    run.scaleY = (v.y2 - v.y1) / run.maxY;
    plotIfMoved(run, 14900, 13000, 15000, 13000, 20, 0);  // the window's centre
    EXPECT_EQ(at(400, 300), 16);                           // Round(5000 / (10000/799)) = Round(399.5) = 400
    plotIfMoved(run, 9900, 13000, 10000, 13000, 20, 0);    // on the edge: not drawn
    plotIfMoved(run, 19900, 13000, 20000, 13000, 20, 0);
    plotIfMoved(run, 14000, 5000, 14100, 5000, 20, 0);     // outside
    EXPECT_EQ(litCount(), 1);
    // The moved test stays on the unzoomed grid: a move inside one world pixel is not drawn.
    plotIfMoved(run, 12001, 13000, 12040, 13000, 20, 0);
    EXPECT_EQ(litCount(), 1);
}

// Stop tests: which button masks end which variant; a key ends all of them.
TEST(StopTests, ButtonMasksOfEachVariantAndKeys) {
    struct Case {
        uint16_t buttons;
        bool full, trickyEasy;
    };
    const Case cases[] = {{0, false, false}, {1, true, true},  {2, false, false}, {3, true, true},
                          {4, true, true},   {5, false, true}, {6, true, true},   {7, false, true}};
    resetMachine();
    Session session;
    for (const Case& c : cases) {
        mouse.buttons = c.buttons;
        DrawRun run(session);
        EXPECT_EQ(fullStopTest(run), c.full) << c.buttons;
        EXPECT_EQ(run.lastButtons, c.buttons);
        run.lastButtons = 0;
        EXPECT_EQ(trickyEasyStopTest(run), c.trickyEasy) << c.buttons;
        EXPECT_EQ(run.lastButtons, c.buttons);
        EXPECT_FALSE(quickStopTest(run));  // the Quick variants never read the mouse
    }
    mouse.buttons = 0;
    pushKeystroke({'x', 0x2D});
    DrawRun run(session);
    EXPECT_TRUE(fullStopTest(run));
    EXPECT_TRUE(trickyEasyStopTest(run));
    EXPECT_TRUE(quickStopTest(run));
    EXPECT_EQ(keyboard.count, 1);  // the key is left for the drawing run
}

}  // namespace
