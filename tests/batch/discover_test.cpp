// SPDX-License-Identifier: GPL-3.0-or-later
// Discovering systems: the generator is SplitMix64 as published, the same seed gives the same
// systems, and what is kept draws well (judged again from the rendered picture), while systems
// that fly off, fall into their sun or stay dark are turned away.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/commands.h"
#include "batch/discover.h"
#include "batch/jsonsystem.h"
#include "formats/png.h"
#include "model/records.h"
#include "tests/batch/run_tav.h"
#include "tests/harness.h"

namespace {

int tav(std::vector<std::string> args, std::string* out = nullptr) {
    TavRun run = runTav(std::move(args));
    if (out) *out = run.out;
    return run.status;
}

// One sun in the middle of 800x600x256 and one planet, for the judge.
SystemDesign onePlanet(real80 x, real80 y, real80 vx, real80 vy) {
    SystemDesign d;
    d.bodies[0] = {10000, 100, 40000, 30000, 0, 0};
    d.bodies[1] = {40, 40, x, y, vx, vy};
    d.lastBody = 1;
    d.planetCount = 1;
    d.params.g = 5000;
    d.params.radiusRatio = 100;
    d.params.maxPlanetVelocity = 1;
    d.params.colorRate = 1;
    d.params.dt = 1;
    d.params.videoMode = 10;
    d.params.drawFunction = Real;
    d.params.lockSuns = 'Y';
    return d;
}

}  // namespace

// The reference outputs of SplitMix64 from the seed 0.
TEST(Discover, TheGeneratorIsSplitMix64) {
    PortableRandom random{0};
    EXPECT_EQ(random.next(), 0xe220a8397b1dcdafull);
    EXPECT_EQ(random.next(), 0x6e789e6aa1b965f4ull);
    EXPECT_EQ(random.next(), 0x06c45d188009454full);
    for (int k = 0; k < 1000; ++k) {
        int64_t v = random.between(-3, 3);
        ASSERT_TRUE(v >= -3 && v <= 3) << v;
    }
}

// The same seed gives the same text; another seed other systems; --function keeps to it; and
// every system kept lights 1 % to 45 % of its screen in the picture tav render makes of it.
TEST(Discover, TheSameSeedGivesTheSameSystemsAndTheyDrawWell) {
    ScratchDirectory dir;
    std::string a, b, c;
    ASSERT_EQ(tav({"random", "--seed", "12", "--count", "4"}, &a), 0);
    ASSERT_EQ(tav({"random", "--seed", "12", "--count", "4"}, &b), 0);
    EXPECT_EQ(a, b);
    ASSERT_EQ(tav({"random", "--seed", "13", "--count", "4"}, &c), 0);
    EXPECT_NE(a, c);
    std::vector<SystemDesign> systems;
    std::string error;
    ASSERT_TRUE(parseSystemsJson(a, systems, error)) << error;
    ASSERT_EQ(systems.size(), 4u);

    ASSERT_EQ(tav({"random", "--seed", "12", "--count", "3", "--function", "c", "--archive", "R.DAT"}), 0);
    ASSERT_EQ(readFileBytes("R.DAT").size(), size_t(3 * SystemDesignBytes));
    for (int k = 0; k < 3; ++k) {
        ASSERT_EQ(tav({"render", "--archive", "R.DAT", "--record", std::to_string(k), "--steps", "50000", "-o", "r.png"}),
                  0);
        ASSERT_EQ(tav({"export", "--archive", "R.DAT", "--record", std::to_string(k), "-o", "r.json"}), 0);
        SystemDesign d;
        ASSERT_TRUE(parseSystemJson(readFileBytes("r.json"), d, error)) << error;
        EXPECT_EQ(d.params.drawFunction, TrickyReal);
        IndexedPicture picture;
        ASSERT_TRUE(readIndexedPng("r.png", picture, error)) << error;
        size_t lit = 0;
        for (uint8_t p : picture.pixels) lit += p != 0;
        double share = double(lit) / double(picture.pixels.size());
        EXPECT_GE(share, 0.01) << "record " << k;
        EXPECT_LE(share, 0.45) << "record " << k;
    }
}

// The judge turns away a planet flung across the screen, one that falls into its sun and stays,
// and one that lights next to nothing; it keeps every example.
TEST(Discover, TheJudgeTurnsAwayWhatDoesNotDrawWell) {
    // Flung at 400 units a step it crosses the wrapping world in straight lines.
    Judgement flung = judgeDrawing(onePlanet(79000, 30000, 400, 0), JudgedSteps);
    EXPECT_FALSE(worthALook(flung));
    Judgement fallen = judgeDrawing(onePlanet(40300, 30000, 0, 0), JudgedSteps);
    EXPECT_TRUE(fallen.collapsed);
    EXPECT_FALSE(worthALook(fallen));
    // Without gravity a planet at rest stays where it is, far from the sun, and lights nothing.
    SystemDesign still = onePlanet(20000, 20000, 0, 0);
    still.params.g = 0;
    Judgement dark = judgeDrawing(still, JudgedSteps);
    EXPECT_FALSE(dark.offScreen || dark.collapsed);
    EXPECT_LT(dark.litShare, LeastLitShare);
    EXPECT_FALSE(worthALook(dark));

    std::string records = readFileBytes(TAV_EXAMPLES_ARCHIVE);
    ASSERT_GE(records.size(), size_t(13 * SystemDesignBytes));
    for (size_t at = 0; at + SystemDesignBytes <= records.size(); at += SystemDesignBytes) {
        SystemDesign d;
        decodeSystemDesign(reinterpret_cast<const uint8_t*>(records.data() + at), d);
        Judgement j = judgeDrawing(d, JudgedSteps);
        EXPECT_TRUE(worthALook(j)) << d.params.note.text() << ": lit " << j.litShare << ", alone " << j.loneShare
                                   << ", colours " << j.colours << (j.collapsed ? ", collapsed" : "")
                                   << (j.offScreen ? ", off the screen" : "");
    }
}
