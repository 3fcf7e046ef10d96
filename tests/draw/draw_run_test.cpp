// SPDX-License-Identifier: GPL-3.0-or-later
// A drawing run from the text screen and back: the designer, the cursor rule, the stops, the
// zoom selection, the palette cycling, and what a stored system made elsewhere may hold.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/settings.h"
#include "draw/drawrun.h"
#include "draw/stepengine.h"
#include "model/model.h"
#include "pc/frontend.h"
#include "pc/graphics.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/textdisplay.h"
#include "tests/harness.h"
#include "tui/textscreen.h"

namespace {

// The hot spot starts at the centre of the default 800 × 600 screen.
constexpr int Cx = 399, Cy = 299;

class DrawingRun : public ::testing::Test {
protected:
    std::vector<uint8_t> textBefore;
    Session session;
    Settings& settings = session.settings;
    bool& systemExists = session.systemExists;
    bool& zoomed = session.zoomed;
    SystemDesign& workDesign = session.workDesign;

    void SetUp() override {
        resetMachine();
        session = Session{};
        applyDefaultSettings(settings);
        fillScreen(0xB1, 0x1E);
        writeText(3, 4, "a text screen to come back to", 0x4F);
        textBefore.assign(textDisplay.cells, textDisplay.cells + sizeof textDisplay.cells);
    }
    void TearDown() override { useFrontend(nullptr); }
    // One run with the script; afterwards the text screen must be exactly as it was. Every
    // click and motion is followed by a wait, as a person's hand is slower than a pass: two
    // clicks the program does not query between count as one.
    void run(const std::string& script, bool redraw = false) {
        std::string paced;
        size_t from = 0;
        while (from < script.size()) {
            size_t end = script.find('\n', from);
            std::string line = script.substr(from, end - from);
            paced += line + "\n";
            if (line.rfind("click", 0) == 0 || line.rfind("mouse", 0) == 0) paced += "wait\n";
            from = end == std::string::npos ? script.size() : end + 1;
        }
        useScript(paced);
        session.redrawRequested = redraw;
        try {
            runDrawing(session);
        } catch (const ProgramEnded&) {  // a run that ran out of script fails here, not in a later test
            FAIL() << "the script ran out inside the run";
        }
        EXPECT_FALSE(graphics.active);
        EXPECT_EQ(std::vector<uint8_t>(textDisplay.cells, textDisplay.cells + sizeof textDisplay.cells), textBefore);
        EXPECT_FALSE(textDisplay.cursorVisible);
        EXPECT_EQ(keyboard.count, 0);
        EXPECT_EQ(mouse.presses[LeftButton], 0);
    }
    const Body& stored(int i) const { return settings.design.bodies[i]; }
    int lit() const {
        int n = 0;
        for (uint8_t p : graphics.pixels) n += p != 0;
        return n;
    }
};

TEST_F(DrawingRun, TwoSunsAndALaunchedPlanet) {
    run("click left\n"               // sun at the centre
        "mouse 400 0\nclick left\n"  // 100 pixels to the right
        "click right\n"
        "mouse -400 -300\nclick left\n"  // a planet 100 pixels up from the centre
        "mouse 160 30\nclick left\n"     // dragged 40 right and 10 down
        "click right\n"
        "polls 30\nkey Esc\n");
    const SystemDesign& d = settings.design;
    EXPECT_EQ(d.lastBody, 2);
    EXPECT_EQ(d.planetCount, 1);
    EXPECT_TRUE(systemExists);
    EXPECT_EQ(stored(0).x, 100.0 * Cx);
    EXPECT_EQ(stored(1).x, 100.0 * (Cx + 100));
    for (int i : {0, 1}) {
        EXPECT_EQ(stored(i).mass, 10000);
        EXPECT_EQ(stored(i).radius, 100);
        EXPECT_EQ(stored(i).y, 100.0 * Cy);
        for (real80 v : {stored(i).vx, stored(i).vy}) {
            EXPECT_GE(v, -100);
            EXPECT_LE(v, -decimal80("0.1") + decimal80("1e-15"));  // 999 / 10 - 100 is -0.1 to within the last bit
            EXPECT_NEAR(toDouble(v * 10), std::nearbyint(toDouble(v * 10)), 1e-9);  // steps of 0.1
        }
    }
    EXPECT_EQ(stored(2).mass, 40);
    EXPECT_EQ(stored(2).radius, 40);
    EXPECT_EQ(stored(2).x, 100.0 * Cx);
    EXPECT_EQ(stored(2).y, 100.0 * (Cy - 100));
    EXPECT_EQ(stored(2).vx, -20);  // away from the drag, like a slingshot
    EXPECT_EQ(stored(2).vy, -5);
    // The drawing ran on the working copy; the stored system keeps the start.
    EXPECT_NE(workDesign.bodies[2].y, stored(2).y);
}

TEST_F(DrawingRun, TheCursorAndTheRubberBandLeaveOnlyTheBodiesBehind) {
    run("click left\n"
        "mouse 400 120\nclick left\n"
        "click right\n"
        "mouse -800 -300\nclick left\n"
        "mouse 40 40\nmouse 40 40\nmouse -200 100\nmouse 300 -20\nclick left\n"
        "mouse 100 100\nclick left\n"
        "mouse 30 -60\nmouse 30 -60\nclick left\n"
        "mouse 50 50\n"
        "key Esc\n");  // a key ends the designer: nothing is drawn
    ASSERT_EQ(settings.design.lastBody, 3);
    std::vector<uint8_t> picture = graphics.pixels;
    ASSERT_EQ(initGraphics(2, 3), GraphicsOk);
    setGraphicsColor(15);
    for (int i = 0; i <= 3; ++i)
        drawCircle(int(stored(i).x / 100), int(stored(i).y / 100), i < 2 ? 1 : 0);
    EXPECT_EQ(picture, graphics.pixels);
}

TEST_F(DrawingRun, TheCursorStaysTenPixelsInsideAndSlowMotionAddsUp) {
    std::string slow;
    for (int i = 0; i < 12; ++i) slow += "mouse 1 0\n";  // 12 mickeys one at a time: 3 pixels
    run("mouse -100000 -100000\nclick left\n"
        "mouse 100000 100000\nclick left\n"
        "mouse -100000 -100000\nmouse 1560 1170\n" + slow + "click left\n"
        "key x\n");
    EXPECT_EQ(settings.design.lastBody, 2);
    EXPECT_EQ(settings.design.planetCount, 0);  // a key in the sun phase: all suns
    EXPECT_EQ(stored(0).x, 1000);
    EXPECT_EQ(stored(0).y, 1000);
    EXPECT_EQ(stored(1).x, 78900);
    EXPECT_EQ(stored(1).y, 58900);
    EXPECT_EQ(stored(2).x, 100.0 * (10 + 390 + 3));
    EXPECT_EQ(stored(2).y, 100.0 * (10 + 390));
}

TEST_F(DrawingRun, AKeyBeforeAnyBodyStoresNone) {
    systemExists = true;
    run("mouse 30 30\nkey q\n");
    EXPECT_EQ(settings.design.lastBody, 255);
    EXPECT_EQ(settings.design.planetCount, 0);
    EXPECT_FALSE(systemExists);
    EXPECT_EQ(lit(), 0);
}

TEST_F(DrawingRun, PlanetsWithoutSunsAndTheUnlockedFinish) {
    run("click right\nclick left\nmouse 40 0\nclick left\nclick right\npolls 5\nkey Esc\n");
    EXPECT_EQ(settings.design.lastBody, 0);
    EXPECT_EQ(settings.design.planetCount, 1);
    EXPECT_EQ(stored(0).vx, -5);
    // With the suns unlocked a right click finishes at once; with nothing placed the next left
    // click places a planet at rest and ends the designer.
    SetUp();
    settings.design.params.lockSuns = 'N';
    run("click right\nclick right\nmouse 80 0\nclick left\npolls 5\nkey Esc\n");
    EXPECT_EQ(settings.design.lastBody, 0);
    EXPECT_EQ(settings.design.planetCount, 1);
    EXPECT_EQ(stored(0).x, 100.0 * (Cx + 20));
    EXPECT_EQ(stored(0).vx, 0);
    EXPECT_EQ(stored(0).vy, 0);
    // Finishing while a planet waits for its velocity takes the cursor as the second click.
    SetUp();
    settings.design.params.lockSuns = 'N';
    run("click left\nclick right\nmouse 0 -300\nclick left\nmouse 80 60\nclick right\npolls 5\nkey Esc\n");
    EXPECT_EQ(settings.design.lastBody, 1);
    EXPECT_EQ(settings.design.planetCount, 1);
    EXPECT_EQ(stored(1).vx, -10);
    EXPECT_EQ(stored(1).vy, -10);
}

TEST_F(DrawingRun, AHundredAndSecondBodyIsRefusedAndTheUserCanStillFinish) {
    std::string clicks;
    for (int i = 0; i < 102; ++i) clicks += "click left\n";
    const real80 g = settings.design.params.g;
    run(clicks + "click right\nclick left\nclick right\npolls 5\nkey Esc\n");
    EXPECT_EQ(settings.design.lastBody, 100);
    EXPECT_EQ(settings.design.planetCount, 0);
    EXPECT_EQ(stored(100).mass, 10000);
    EXPECT_EQ(settings.design.params.g, g);  // nothing written past the last slot
    EXPECT_TRUE(systemExists);
}

TEST_F(DrawingRun, ARadiusRatioOfZeroOrATinyOneNeitherCrashesNorHangs) {
    for (real80 ratio : {real80(0.0), decimal80("1e-12"), decimal80("1e-3"), real80(-5.0)}) {
        SetUp();
        settings.design.params.radiusRatio = ratio;
        settings.design.params.drawFunction = Real;
        run("click left\nclick right\nmouse 0 -300\nclick left\nmouse 40 0\nclick left\nclick right\n"
            "polls 20\nkey Esc\n");
        EXPECT_EQ(settings.design.lastBody, 1) << ratio;
        EXPECT_TRUE(isFinite80(workDesign.bodies[1].vx) || isNan80(workDesign.bodies[1].vx)) << ratio;
    }
}

// Stops: a left click returns at once, a middle click opens the zoom selection, whose two
// clicks in any order store an ordered window; the Redraw then draws only inside it.
TEST_F(DrawingRun, StopsZoomSelectionAndRedrawIntoTheWindow) {
    const char* design = "click left\nclick right\nmouse 0 -300\nclick left\nmouse 120 0\nclick left\nclick right\n";
    settings.design.params.drawFunction = Real;
    run(std::string(design) + "polls 40\nclick left\n");
    EXPECT_FALSE(zoomed);
    EXPECT_GT(lit(), 2);
    run(std::string(design) +
        "polls 40\nclick middle\n"
        "mouse 200 150\nclick left\n"      // first corner at (449, 349)
        "mouse -400 -300\nclick left\n");  // second corner up and left, at (349, 249)
    EXPECT_TRUE(zoomed);
    const ViewWindow& v = settings.design.params.view;
    EXPECT_EQ(v.x1, 34900);
    EXPECT_EQ(v.y1, 24900);
    EXPECT_EQ(v.x2, 44900);
    EXPECT_EQ(v.y2, 34900);
    // Redraw of the same system in the window: the sun's neighbourhood fills the screen.
    std::fill(graphics.pixels.begin(), graphics.pixels.end(), 0);
    run("polls 200\nclick middle\n", true);  // no second zoom selection while zoomed
    EXPECT_TRUE(zoomed);
    EXPECT_GT(lit(), 2);
    // A key during the selection abandons it and keeps the stored window.
    zoomed = false;
    run(std::string(design) + "polls 40\nclick middle\nmouse 100 100\nclick left\nmouse 50 50\nkey Esc\n");
    EXPECT_FALSE(zoomed);
    EXPECT_EQ(v.x1, 34900);
    EXPECT_EQ(v.x2, 44900);
}

TEST_F(DrawingRun, QuickRunsIgnoreButtonsAndNeverZoom) {
    settings.design.params.drawFunction = Quick2;
    run("click left\nclick right\nmouse 0 -300\nclick left\nmouse 40 0\nclick left\nclick right\n"
        "polls 20\npress middle\npolls 20\nkey Esc\n");
    EXPECT_FALSE(zoomed);
    EXPECT_EQ(mouse.buttons, 4);
}

TEST_F(DrawingRun, PaletteCyclingStartsOnCAndEndsOnAKeyOrALeftClick) {
    settings.design.params.drawFunction = Easy;
    const char* design = "click left\nclick right\nmouse 0 -300\nclick left\nmouse 40 0\nclick left\nclick right\n";
    run(std::string(design) + "polls 20\nkey c\npolls 10\nkey x\n");
    ASSERT_EQ(graphics.colors, 256);
    EXPECT_EQ(graphics.palette[15][0], 255);  // below colorOffset nothing changes
    EXPECT_EQ(graphics.palette[0][2], 0);
    // Every entry from 16 is (i + a) mod 256 in red, which the default palette is not.
    int a = graphics.palette[16][0] - 16;
    for (int i = 16; i < 256; ++i) EXPECT_EQ(graphics.palette[i][0], (i + a + 256) % 256) << i;
    // In 16 colours every entry from 0 cycles; a left click ends it too.
    SetUp();
    settings.design.params.videoMode = 4;
    settings.design.params.drawFunction = Easy;
    run(std::string(design) + "polls 20\nkey C\npolls 10\nclick left\n");
    ASSERT_EQ(graphics.colors, 16);
    int r = graphics.palette[0][0];
    for (int i = 0; i < 256; ++i) EXPECT_EQ(graphics.palette[i][0], (i + r) % 256) << i;
}

// What a settings file made elsewhere can hold: none of it may crash or hang.
TEST_F(DrawingRun, StoredValuesOutsideTheirRanges) {
    settings.design.lastBody = 1;
    settings.design.planetCount = 1;
    settings.design.bodies[0] = {10000, 100, 40000, 30000, 0, 0};
    settings.design.bodies[1] = {40, 40, 40000, 20000, 60, 0};
    systemExists = true;
    for (uint8_t f : {0, 7, 255}) {  // no draw function: back at once
        settings.design.params.drawFunction = f;
        run("polls 10\n", true);
        EXPECT_EQ(lit(), 0) << int(f);
    }
    settings.design.params.drawFunction = Easy;
    struct Mode {
        uint8_t stored;
        int width, colors;
    };
    for (const Mode& m : {Mode{0, 800, 256}, Mode{12, 800, 256}, Mode{200, 800, 256}, Mode{13, 800, 256}, Mode{2, 640, 16}}) {
        run("polls 10\nkey Esc\n", true);
        settings.design.params.videoMode = m.stored;
        run("polls 10\nkey Esc\n", true);
        EXPECT_EQ(graphics.width, m.width) << int(m.stored);
        EXPECT_EQ(graphics.colors, m.colors) << int(m.stored);
    }
    settings.design.params.videoMode = 10;
    settings.design.lastBody = 150;  // beyond the 101 slots: not drawn
    run("polls 10\n", true);
    EXPECT_EQ(lit(), 0);
}

}  // namespace
