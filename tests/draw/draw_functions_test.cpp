// SPDX-License-Identifier: GPL-3.0-or-later
// The six draw functions on small fixture systems: the first steps against the formulas worked
// out by hand, bounces, locked suns, the shared state carried between variants, the Quick
// variants' pull and plot, and the guards against overflow and zero divisors.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "draw/drawrun.h"
#include "draw/fullvariants.h"
#include "draw/quickvariants.h"
#include "draw/stepengine.h"
#include "model/model.h"
#include "pc/graphics.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "tests/harness.h"
#include "tests/mpfr_oracle.h"

namespace {

constexpr real80 Inf = real80FromBits(0x8000000000000000, 0x7FFF);

// An 800 × 600 × 256 screen and a system of one locked sun at (40000, 30000) with a planet
// straight above it at (40000, 20000) moving 60 to the right: G = 1e4, so the sun's pull at
// distance 10000 is exactly 1.
class DrawFunctions : public ::testing::Test {
protected:
    Session session;
    DrawRun run{session};
    SystemDesign& workDesign = session.workDesign;
    real80& lastAccel = session.drawState.lastAccel;
    real80& lastAngle = session.drawState.lastAngle;
    real80& lastDistSq = session.drawState.lastDistSq;

    void SetUp() override {
        resetMachine();
        session = Session{};
        ASSERT_TRUE(openDrawingScreen(run));
        SystemDesign& d = workDesign;
        d.params.g = 1e4;
        d.params.maxPlanetVelocity = 2000;
        d.params.colorRate = decimal80("0.02");
        d.params.dt = 1;
        d.params.lockSuns = 'Y';
        d.lastBody = 1;
        d.planetCount = 1;
        d.bodies[0] = {10000, 100, 40000, 30000, 0, 0};
        d.bodies[1] = {40, 40, 40000, 20000, 60, 0};
        prepare();
    }
    // The run state as runDrawing computes it from workDesign.
    void prepare() { prepareDrawRun(run); }
    const Body& body(int i) const { return workDesign.bodies[i]; }
    int litCount() const { return litPixelCount(); }
    uint8_t at(int x, int y) const { return graphics.pixels[size_t(y) * 800 + x]; }
};

TEST_F(DrawFunctions, FirstStepOfEachVariantByHand) {
    const real80 c = oracle::cos(HalfPi);  // a tiny number, lost beside 60 and 40000
    struct Case {
        const char* name;
        void (*step)(const DrawRun&);
        real80 vx, vy, x, y, accel, angle;
        int px, py, color;
    };
    const Case cases[] = {
        // Real: y = (20000 + 1) + (1 · (1 · sin π/2)) / 2.
        {"Real", stepReal, 60, 1, 40060, 20001.5, 1, HalfPi, 401, 200, 17},
        {"Easy", stepEasy, 60, 1, 40060, 20001, 1, HalfPi, 401, 200, 17},
        // Tricky real: the whole term along π/2 + π/1000.
        {"TrickyReal", stepTrickyReal, 60, 1, (40000 + 60) + 1 * (1 * oracle::cos(HalfPi + TrickyNudge)),
         (20000 + 1) + 1 * (1 * oracle::sin(HalfPi + TrickyNudge)), 1, HalfPi, 401, 200, 17},
        // Tricky easy: dy = 20000 - 30000, the angle points up, vy -= 1 · sin(-π/2).
        {"TrickyEasy", stepTrickyEasy, 60, 1, 40060, 20001, 1, -HalfPi, 401, 200, 17},
        // Quick 1: a = (1 × 1e4) / 1e8; x = sqrt(0 / 10) + ((1 · 60) + 40000 / 2); y likewise with / 3.
        {"Quick1", stepQuick1, 60, decimal80("1e-4"), 20060, (decimal80("1e-4") + real80(20000) / 3), decimal80("1e-4"), HalfPi, 201, 67, 17},
        // Quick 2: a = 1e4 / 1e8, no dt; x = vx + x.
        {"Quick2", stepQuick2, 60, decimal80("1e-4"), 40060, decimal80("1e-4") + 20000, decimal80("1e-4"), -HalfPi, 401, 200, 17},
    };
    for (const Case& k : cases) {
        SetUp();
        k.step(run);
        const Body& p = body(1);
        EXPECT_EQ(p.vx, k.vx) << k.name;
        EXPECT_EQ(p.vy, k.vy) << k.name;
        EXPECT_EQ(p.x, k.x) << k.name;
        EXPECT_EQ(p.y, k.y) << k.name;
        EXPECT_EQ(lastAccel, k.accel) << k.name;
        EXPECT_EQ(lastAngle, k.angle) << k.name;
        EXPECT_EQ(at(k.px, k.py), k.color) << k.name;
        EXPECT_EQ(litCount(), 1) << k.name;
        EXPECT_EQ(body(0).x, 40000) << k.name;  // the locked sun stays
        EXPECT_EQ(lastDistSq, k.step == stepQuick1 || k.step == stepQuick2 ? 0 : 1e8) << k.name;
    }
    EXPECT_LT(fabs80(c), decimal80("1e-18"));
}

TEST_F(DrawFunctions, RealSecondAndThirdStepsFollowTheFormulasBitForBit) {
    stepReal(run);
    // Step 2, written out: the planet at (40060, 20001.5) with velocity (60, 1).
    real80 dx = 40000 - 40060.0, dy = 30000 - 20001.5;
    real80 d2 = dy * dy + dx * dx;
    real80 a = (1 * (10000 * 1e4)) / d2;
    real80 theta = Pi + oracle::atan(dy / dx);
    real80 vx = 60 + a * oracle::cos(theta), vy = 1 + a * oracle::sin(theta);
    real80 x = (40060 + 1 * vx) + ((1 * 1) * (a * oracle::cos(theta))) / 2;
    real80 y = (20001.5 + 1 * vy) + ((1 * 1) * (a * oracle::sin(theta))) / 2;
    stepReal(run);
    EXPECT_EQ(lastDistSq, d2);
    EXPECT_EQ(lastAccel, a);
    EXPECT_EQ(lastAngle, theta);
    EXPECT_EQ(body(1).vx, vx);
    EXPECT_EQ(body(1).vy, vy);
    EXPECT_EQ(body(1).x, x);
    EXPECT_EQ(body(1).y, y);
    EXPECT_EQ(litCount(), 1);  // still pixel (401, 200)
    stepReal(run);             // x passes 40150: pixel 402
    EXPECT_NE(at(402, 200), 0);
    EXPECT_EQ(litCount(), 2);
}

TEST_F(DrawFunctions, AttractionPointsAtTheSunFromAboveAndBelow) {
    for (auto step : {stepReal, stepEasy, stepTrickyReal, stepTrickyEasy}) {
        for (real80 y : {20000.0, 40000.0}) {
            SetUp();
            workDesign.bodies[1] = {40, 40, 40000, y, 0, 0};
            step(run);
            real80 towards = y < 30000 ? 1 : -1;
            EXPECT_EQ(body(1).vy, towards) << y;
            EXPECT_LT(fabs80(body(1).vx), decimal80("1e-18"));
        }
    }
}

TEST_F(DrawFunctions, TheCapLimitsEveryAttraction) {
    workDesign.params.g = decimal80("1e25");  // the defaults: far beyond 2000 everywhere on the screen
    stepEasy(run);
    EXPECT_EQ(lastAccel, 2000);
    EXPECT_EQ(body(1).vy, 2000);
}

// Bounces: straight at the sun Real turns back and Tricky real goes on; grazing it, the other
// way round. The speed stays, and the attraction state is not touched.
TEST_F(DrawFunctions, BouncesOfRealAndTrickyReal) {
    struct Case {
        const char* name;
        void (*step)(const DrawRun&);
        real80 px, py, vx, vy, outVx, outVy;
    };
    const Case cases[] = {
        {"Real head-on", stepReal, 40000, 29870, 0, 50, 0, -50},
        {"TrickyReal head-on", stepTrickyReal, 40000, 29870, 0, 50, 0, 50},
        {"Real grazing", stepReal, 39870, 30000, 0, 50, 0, 50},
        {"TrickyReal grazing", stepTrickyReal, 39870, 30000, 0, 50, 0, -50},
        {"Easy head-on", stepEasy, 40000, 29870, 0, 50, 0, -50},
        {"TrickyEasy head-on", stepTrickyEasy, 40000, 29870, 0, 50, 0, -50},
    };
    for (const Case& k : cases) {
        SetUp();
        workDesign.bodies[1] = {40, 40, k.px, k.py, k.vx, k.vy};
        lastAccel = 7;
        lastAngle = 0.25;
        k.step(run);
        EXPECT_NEAR(double(body(1).vx), double(k.outVx), 1e-12) << k.name;
        EXPECT_NEAR(double(body(1).vy), double(k.outVy), 1e-12) << k.name;
        EXPECT_NEAR(std::hypot(toDouble(body(1).vx), toDouble(body(1).vy)), 50, 1e-12) << k.name;
        EXPECT_EQ(lastAccel, 7) << k.name;
        EXPECT_EQ(lastAngle, 0.25) << k.name;
        EXPECT_EQ(lastDistSq, 130 * 130) << k.name;
    }
}

TEST_F(DrawFunctions, TouchingExactlyBouncesAndAHairFurtherIsPulled) {
    struct Case {
        real80 distance;
        bool bounce;
    };
    for (const Case& k : {Case{140, true}, Case{139, true}, Case{0, true}, Case{decimal80("140.0001"), false}}) {
        SetUp();
        workDesign.bodies[1] = {40, 40, 40000, 30000 - k.distance, 0, 0};
        lastAccel = -1;
        stepEasy(run);
        EXPECT_EQ(lastAccel == -1, k.bounce) << k.distance;
        EXPECT_TRUE(isFinite80(body(1).vx) && isFinite80(body(1).vy)) << k.distance;
    }
}

TEST_F(DrawFunctions, UnlockedSunsArePulledByTheOtherSunsOnlyAndPlanetsPullNothing) {
    workDesign.params.lockSuns = 'N';
    workDesign.lastBody = 2;
    workDesign.planetCount = 1;
    workDesign.bodies[1] = {10000, 100, 60000, 30000, 0, 0};
    workDesign.bodies[2] = {40, 40, 50000, 30000, 0, 0};  // a planet between the suns
    prepare();
    EXPECT_EQ(run.firstMoving, 0);
    stepEasy(run);
    // Sun 0 is pulled right by sun 1 alone: 1e8 / 20000² = 0.25, untouched by the planet.
    EXPECT_EQ(body(0).vx, 0.25);
    EXPECT_EQ(body(0).x, 40000.25);
    // Two planets and no sun: they pass through each other in straight lines.
    SetUp();
    workDesign.lastBody = 1;
    workDesign.planetCount = 2;
    workDesign.bodies[0] = {40, 40, 1000, 1000, 30, 0};
    workDesign.bodies[1] = {40, 40, 1060, 1000, -30, 0};
    prepare();
    for (int k = 0; k < 3; ++k) stepEasy(run);
    EXPECT_EQ(body(0).x, 1090);
    EXPECT_EQ(body(1).x, 970);
    EXPECT_EQ(body(0).vx, 30);
}

// The shared state outlives a variant: Tricky easy leaves an angle measured upwards, which a
// later Real run without suns adds to every position; Quick 1 reads the last squared distance.
TEST_F(DrawFunctions, TheSharedStateCarriesFromOneVariantToTheNext) {
    workDesign.bodies[1] = {40, 40, 30000, 20000, 0, 0};  // up and to the left of the sun
    stepTrickyEasy(run);
    real80 accel = lastAccel, angle = lastAngle, distSq = lastDistSq;
    EXPECT_EQ(angle, oracle::atan(-10000.0 / 10000.0));  // dy = 20000 - 30000 with the axis up
    // A system without suns: only the half-acceleration term moves the planet.
    workDesign.lastBody = 0;
    workDesign.planetCount = 1;
    workDesign.bodies[0] = {40, 40, 5000, 5000, 0, 0};
    prepare();
    stepReal(run);
    EXPECT_EQ(body(0).x, (5000 + 1 * 0.0) + ((1 * 1) * (accel * oracle::cos(angle))) / 2);
    EXPECT_EQ(body(0).y, (5000 + 1 * 0.0) + ((1 * 1) * (accel * oracle::sin(angle))) / 2);
    EXPECT_EQ(body(0).vx, 0);
    stepEasy(run);  // Easy ignores the term
    EXPECT_EQ(body(0).x, (5000 + 1 * 0.0) + ((1 * 1) * (accel * oracle::cos(angle))) / 2);
    // Quick 1 adds the square root of a tenth of that distance to every position.
    workDesign.bodies[0] = {40, 40, 5000, 6000, 0, 0};
    stepQuick1(run);
    EXPECT_EQ(body(0).x, sqrt80(distSq / 10) + ((1 * 0.0) + 5000.0 / 2));
    EXPECT_EQ(body(0).y, sqrt80(distSq / 10) + ((1 * 0.0) + 6000.0 / 3));
}

TEST_F(DrawFunctions, QuickOneDrawsALonePlanetTowardsTheCornerOnEveryStep) {
    workDesign.lastBody = 0;
    workDesign.planetCount = 1;
    workDesign.bodies[0] = {40, 40, 64000, 54000, 0, 0};
    prepare();
    real80 x = 64000, y = 54000;
    for (int k = 0; k < 4; ++k) {
        stepQuick1(run);
        x = x / 2;
        y = y / 3;
        EXPECT_EQ(body(0).x, x);
        EXPECT_EQ(body(0).y, y);
    }
    // (320, 180), (160, 60), (80, 20), (40, 6.67): all four plotted.
    EXPECT_EQ(litCount(), 4);
    EXPECT_NE(at(40, 7), 0);
}

TEST_F(DrawFunctions, QuickTwoMovesByVelocityWhateverDtIsAndWraps) {
    workDesign.params.dt = 5;
    workDesign.lastBody = 0;
    workDesign.planetCount = 1;
    workDesign.bodies[0] = {40, 40, 79800, 59850, 150, 100};
    prepare();
    stepQuick2(run);
    EXPECT_EQ(body(0).x, 79950 - 79900);  // past the right edge: back at the left
    EXPECT_EQ(body(0).y, 59950 - 59900);  // past the bottom: back at the top
    stepQuick2(run);
    EXPECT_EQ(body(0).x, 200);
    // The border itself is not plotted (sx = 0 or maxX); 0.4 is column 0.
    SetUp();
    workDesign.lastBody = 1;
    workDesign.planetCount = 2;
    workDesign.params.g = 0;
    workDesign.bodies[0] = {40, 40, 0, 30000, 0, 0};
    workDesign.bodies[1] = {40, 40, 40, 30000, 0, 0};
    prepare();
    stepQuick2(run);
    EXPECT_EQ(litCount(), 1);
    EXPECT_NE(at(0, 300), 0);
}

TEST_F(DrawFunctions, QuickBodiesPullEachOtherAlikeAndThoseOnOneSpotAreSkipped) {
    workDesign.params.lockSuns = 'N';
    workDesign.bodies[1] = {40, 40, 40000, 20000, 0, 0};
    prepare();
    stepQuick2(run);
    // The planet pulls the sun as strongly as the sun pulls the planet.
    EXPECT_EQ(body(0).vy, -decimal80("1e-4"));
    EXPECT_NE(body(1).vy, 0);
    // Two bodies on one spot: the pair is skipped, nothing becomes infinite or NaN.
    SetUp();
    for (auto step : {stepQuick1, stepQuick2}) {
        workDesign.bodies[1] = {40, 40, 40000, 30000, 0, 0};
        lastAccel = 3;
        step(run);
        EXPECT_EQ(lastAccel, 3);
        EXPECT_EQ(body(1).vx, 0);
        EXPECT_EQ(body(1).vy, 0);
    }
}

TEST_F(DrawFunctions, OverflowSkipsThePairAndFarAwayBodiesAreNotPlotted) {
    struct Case {
        void (*step)(const DrawRun&);
        real80 g, dt, planetY;
    };
    // mass × G, dt × G, or G over a small squared distance beyond the 80-bit range.
    const Case cases[] = {{stepReal, decimal80("1e4930"), 1, 20000},        {stepEasy, decimal80("1e4930"), 1, 20000},
                          {stepTrickyReal, decimal80("1e4930"), 1, 20000},  {stepTrickyEasy, decimal80("1e4930"), 1, 20000},
                          {stepQuick1, decimal80("1e4930"), 1e10, 20000},  {stepQuick2, decimal80("1e4932"), 1, 29999.5}};
    for (const Case& k : cases) {
        SetUp();
        workDesign.params.g = k.g;
        workDesign.params.dt = k.dt;
        workDesign.params.maxPlanetVelocity = Inf;
        workDesign.bodies[1].y = k.planetY;
        lastAccel = 3;
        k.step(run);
        EXPECT_EQ(body(1).vx, 60);
        EXPECT_EQ(body(1).vy, 0);
        EXPECT_EQ(lastAccel, 3);
    }
    // A position beyond any 32-bit pixel: no pixel, no end of the program.
    SetUp();
    workDesign.bodies[1].x = decimal80("1e4000");
    workDesign.bodies[1].vx = decimal80("1e4000");
    for (auto step : {stepReal, stepEasy, stepTrickyReal, stepTrickyEasy, stepQuick1, stepQuick2}) step(run);
    EXPECT_EQ(litCount(), 0);
}

TEST_F(DrawFunctions, NoMovingBodyWhenTheCountsWrap) {
    workDesign.planetCount = 5;  // more planets than bodies: 1 - 5 + 1 suns in 16-bit arithmetic
    prepare();
    EXPECT_EQ(run.sunCount, 65533);
    for (auto step : {stepReal, stepEasy, stepTrickyReal, stepTrickyEasy, stepQuick1, stepQuick2}) step(run);
    EXPECT_EQ(body(1).x, 40000);
}

// The draw functions run until their stop test holds; the Quick ones only see keys.
TEST_F(DrawFunctions, DrawLoopsStopOnTheirButtonsAndKeys) {
    useScript("polls 3\npress left\n");
    drawReal(run);
    EXPECT_EQ(run.lastButtons, 1);
    EXPECT_GT(body(1).x, 40000);
    SetUp();
    useScript("polls 5\nrelease left\n");
    mouse.buttons = 5;
    drawEasy(run);  // left and middle together go on; middle alone stops
    EXPECT_EQ(run.lastButtons, 4);
    SetUp();
    useScript("polls 5\nrelease left\n");
    mouse.buttons = 5;
    drawTrickyEasy(run);  // stops at once
    EXPECT_EQ(run.lastButtons, 5);
    SetUp();
    run.lastButtons = 99;
    useScript("press left\npolls 20\nkey x\n");
    drawQuick1(run);
    EXPECT_EQ(run.lastButtons, 99);
    EXPECT_EQ(keyboard.count, 1);
}

}  // namespace
