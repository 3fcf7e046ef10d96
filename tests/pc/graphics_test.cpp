// SPDX-License-Identifier: GPL-3.0-or-later
// The graphics library over the framebuffer: drivers and modes, palettes, clipping, XOR
// shapes, circles of any radius, images.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <utility>

#include "pc/graphics.h"
#include "tests/harness.h"

namespace {

// Runs the graphics library's calls against a freshly reset machine and checks what they leave in
// the shared graphics state: pixels, palette, size and the generation counter. The mode tests
// reset and open the screen themselves, while the fixture does so before each of its tests, so no
// test builds on another's drawing. Shapes are judged by the set of pixels they light or by
// comparing the whole buffer with a saved copy. The generation is read before and after a call,
// since a visible change must raise it. The function below is the callback that detection asks for
// a mode.
int detectMode3() { return 3; }

// Opens 640 × 480 in 16 colours (driver 1, mode 3) on a fresh machine.
class Graphics : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests may rely on a 640-wide
    // buffer.
    void SetUp() override {
        resetMachine();
        ASSERT_EQ(initGraphics(1, 3), GraphicsOk);
    }
    // Pixels lie row by row, one byte each: (639, 479) is byte 479 * 640 + 639 = 307199, the last.
    // There is no range check, so callers must stay on the screen.
    uint8_t at(int x, int y) const { return graphics.pixels[size_t(y) * graphics.width + x]; }
    // Collects where the pixels are not 0, whatever their colour. A pixel XORed twice with one
    // colour on a blank screen is missing from the set.
    std::set<std::pair<int, int>> lit() const {
        std::set<std::pair<int, int>> s;
        for (int y = 0; y < graphics.height; ++y)
            for (int x = 0; x < graphics.width; ++x)
                if (at(x, y)) s.insert({x, y});
        return s;
    }
    // A background that is not blank, so XOR and copy are told apart.
    void fillPattern() {
        // Neighbours in a row differ by 7 modulo 16, so 16 in a row show all 16 colours, and each
        // row is shifted by one: (0, 0) holds 0, (1, 0) holds 7, (0, 1) holds 1.
        for (size_t i = 0; i < graphics.pixels.size(); ++i) graphics.pixels[i] = uint8_t((i * 7 + i / 640) % 16);
    }
};

TEST(GraphicsModes, EveryModeOfBothDriversOpensBlankAtItsSize) {
    struct Mode {
        int driver, mode, width, height, colors;
    };
    const Mode modes[] = {
        {1, 0, 320, 200, 16},  {1, 1, 640, 200, 16},  {1, 2, 640, 350, 16},  {1, 3, 640, 480, 16},
        {1, 4, 800, 600, 16},  {1, 5, 1024, 768, 16}, {2, 0, 320, 200, 256}, {2, 1, 640, 400, 256},
        {2, 2, 640, 480, 256}, {2, 3, 800, 600, 256}, {2, 4, 1024, 768, 256},
    };
    for (const Mode& m : modes) {
        resetMachine();
        // Taken after the reset, so that only opening the mode can account for the rise.
        uint64_t before = graphics.generation;
        ASSERT_EQ(initGraphics(m.driver, m.mode), GraphicsOk) << m.driver << "/" << m.mode;
        EXPECT_TRUE(graphics.active);
        EXPECT_EQ(graphicsMaxX(), m.width - 1);
        EXPECT_EQ(graphicsMaxY(), m.height - 1);
        EXPECT_EQ(graphicsMaxColor(), m.colors - 1);
        EXPECT_EQ(graphics.pixels, std::vector<uint8_t>(size_t(m.width) * m.height, 0));
        EXPECT_GT(graphics.generation, before);
    }
}

TEST(GraphicsModes, DetectionOpensTheInstalledDriverInTheCallbacksMode) {
    resetMachine();
    EXPECT_EQ(installGraphicsDriver("SVGA256", detectMode3), 2);
    ASSERT_EQ(initGraphics(0, 0), GraphicsOk);  // the mode argument is the callback's business
    EXPECT_EQ(graphics.width, 800);
    EXPECT_EQ(graphics.colors, 256);
    // The driver installed last is the one detected: the callback's 3 now means 640 wide, not 800.
    EXPECT_EQ(installGraphicsDriver("SVGA16", detectMode3), 1);
    ASSERT_EQ(initGraphics(0, 0), GraphicsOk);
    EXPECT_EQ(graphics.width, 640);
    EXPECT_EQ(graphics.colors, 16);
    EXPECT_EQ(installGraphicsDriver("VGA", detectMode3), GraphicsInvalidDriver);
}

TEST(GraphicsModes, AModeThatDoesNotExistLeavesTheTextScreen) {
    resetMachine();
    // Mode 5 exists for driver 1 but is one past the end for driver 2, so the limit must be each
    // driver's own.
    EXPECT_EQ(initGraphics(2, 5), GraphicsInvalidMode);
    EXPECT_EQ(initGraphics(1, -1), GraphicsInvalidMode);
    EXPECT_EQ(initGraphics(3, 0), GraphicsInvalidDriver);
    EXPECT_FALSE(graphics.active);
    // Drawing without a screen does nothing.
    drawLine(0, 0, 10, 10);
    drawCircle(5, 5, 3);
    putPixel(1, 1, 1);
    EXPECT_TRUE(graphics.pixels.empty());
}

TEST_F(Graphics, DefaultPalettes) {
    // 16 colours: the VGA's colours, e.g. 1 blue, 6 brown, 8 dark grey, 15 white.
    EXPECT_EQ(std::vector<int>(graphics.palette[1], graphics.palette[1] + 3), (std::vector<int>{0, 0, 170}));
    EXPECT_EQ(std::vector<int>(graphics.palette[6], graphics.palette[6] + 3), (std::vector<int>{170, 85, 0}));
    EXPECT_EQ(std::vector<int>(graphics.palette[8], graphics.palette[8] + 3), (std::vector<int>{85, 85, 85}));
    EXPECT_EQ(std::vector<int>(graphics.palette[15], graphics.palette[15] + 3), (std::vector<int>{255, 255, 255}));
    // Opening another mode without closing the first must replace the 16-colour palette.
    ASSERT_EQ(initGraphics(2, 0), GraphicsOk);
    struct Entry {
        int index, r, g, b;
    };
    const Entry entries[] = {
        {16, 0, 0, 0},     {31, 255, 255, 255}, {32, 0, 0, 255},  {36, 255, 0, 255}, {40, 255, 0, 0},
        {44, 255, 255, 0}, {48, 0, 255, 0},     {52, 0, 255, 255}, {56, 125, 125, 255}, {104, 0, 0, 113},
        {176, 0, 0, 65},   {247, 45, 49, 65},   {248, 0, 0, 0},   {255, 0, 0, 0},
    };
    for (const Entry& e : entries)
        EXPECT_EQ(std::vector<int>(graphics.palette[e.index], graphics.palette[e.index] + 3),
                  (std::vector<int>{e.r, e.g, e.b}))
            << "entry " << e.index;
}

TEST_F(Graphics, PaletteEntriesChangeAtOnce) {
    uint64_t before = graphics.generation;
    setPaletteEntry(200, 1, 2, 3);
    EXPECT_EQ(graphics.palette[200][2], 3);
    EXPECT_GT(graphics.generation, before);
    // An index cut to eight bits would turn 256 into 0, which the check of entry 0 would show.
    setPaletteEntry(256, 9, 9, 9);
    setPaletteEntry(-1, 9, 9, 9);
    EXPECT_EQ(graphics.palette[0][0], 0);
}

TEST_F(Graphics, PixelsOffTheScreenAreNotDrawnAndColoursWrapToTheMode) {
    // An offset check alone would not do: (640, 0) gives offset 640, which is pixel (0, 1). With
    // the INT_MIN and INT_MAX points the offset itself could overflow, so x and y must be tested
    // first.
    const std::pair<int, int> outside[] = {{-1, 0}, {0, -1}, {640, 0}, {0, 480}, {INT_MIN, INT_MIN}, {INT_MAX, 5}};
    for (auto [x, y] : outside) putPixel(x, y, 15);
    EXPECT_TRUE(lit().empty());
    putPixel(639, 479, 15);
    putPixel(0, 0, 17);  // 16 colours: 17 shows as 1
    EXPECT_EQ(at(639, 479), 15);
    EXPECT_EQ(at(0, 0), 1);
    uint64_t before = graphics.generation;
    putPixel(0, 0, 1);  // nothing changed, nothing to present
    EXPECT_EQ(graphics.generation, before);
}

TEST_F(Graphics, XorLinesAndRectanglesDrawnTwiceRestoreEveryPixel) {
    fillPattern();
    const std::vector<uint8_t> original = graphics.pixels;
    struct Shape {
        int x1, y1, x2, y2;
    };
    const Shape shapes[] = {{5, 5, 5, 5},       {0, 0, 639, 479},        {10, 400, 300, 20}, {-50, 100, 700, 120},
                            {320, -1000, 330, 2000}, {-100000, 3, 100000, 9}, {600, 10, 600, 400}, {30, 30, 31, 300}};
    setWriteMode(XorWrite);
    setGraphicsColor(15);
    for (const Shape& s : shapes) {
        drawLine(s.x1, s.y1, s.x2, s.y2);
        // Without this, a shape that drew nothing would pass the restore check.
        EXPECT_NE(graphics.pixels, original);
        drawLine(s.x1, s.y1, s.x2, s.y2);
        EXPECT_EQ(graphics.pixels, original) << "line " << s.x1 << "," << s.y1 << " " << s.x2 << "," << s.y2;
        drawRectangle(s.x1, s.y1, s.x2, s.y2);
        // For the single point (5, 5) the four sides coincide; putting each of them would XOR the
        // pixel an even number of times and leave no trace.
        EXPECT_NE(graphics.pixels, original);
        drawRectangle(s.x1, s.y1, s.x2, s.y2);
        EXPECT_EQ(graphics.pixels, original) << "rectangle " << s.x1 << "," << s.y1 << " " << s.x2 << "," << s.y2;
    }
}

TEST_F(Graphics, LinesPutEachPixelOnceAndClipWithoutMovingThem) {
    setWriteMode(XorWrite);
    setGraphicsColor(15);
    drawLine(0, 0, 9, 3);  // on a blank screen every pixel put once stays lit
    EXPECT_EQ(lit(), (std::set<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2},
                                                     {7, 2}, {8, 3}, {9, 3}}));
    clearGraphics();
    // The visible part of a line with far-away ends: the same pixels as the exact line.
    drawLine(-100, -50, 100, 50);
    std::set<std::pair<int, int>> clipped = lit();
    // One pixel for each column from 0 to 100. At x = 1 the exact height is 0.5, which goes to row
    // 1.
    EXPECT_EQ(clipped.size(), 101u);
    for (auto [x, y] : clipped) EXPECT_EQ(y, (x + 1) / 2) << x;  // y = x / 2, halves away from the start
    clearGraphics();
    setWriteMode(CopyWrite);
    drawRectangle(2, 2, 5, 4);
    // The outline of a 4 by 3 block: 12 pixels less the 2 inside.
    EXPECT_EQ(lit().size(), 10u);
}

TEST_F(Graphics, CirclesOfAnyRadius) {
    setGraphicsColor(15);
    drawCircle(100, 100, 3);
    std::set<std::pair<int, int>> expected;
    // Offsets for radius 3, which the loops mirror by sign and by swapping the axes. The set
    // absorbs the repeats, such as those from a zero offset.
    const std::pair<int, int> octant[] = {{0, 3}, {1, 3}, {2, 2}, {3, 1}, {3, 0}};
    for (auto [a, b] : octant)
        for (int sx : {-1, 1})
            for (int sy : {-1, 1}) {
                expected.insert({100 + sx * a, 100 + sy * b});
                expected.insert({100 + sx * b, 100 + sy * a});
            }
    EXPECT_EQ(lit(), expected);
    clearGraphics();
    drawCircle(10, 10, 0);
    EXPECT_EQ(lit(), (std::set<std::pair<int, int>>{{10, 10}}));
    clearGraphics();
    drawCircle(10, 10, -4);
    // Here centre plus radius exceeds an int, so the outline's bounds need wider arithmetic.
    drawCircle(320, 240, INT_MAX);  // the whole outline lies far outside
    EXPECT_TRUE(lit().empty());
    // A huge circle whose top crosses the screen: a nearly flat arc through (320, 240).
    drawCircle(320, 240 + 2000000000, 2000000000);
    // The centre's y, 2000000240, still fits an int. At 320 columns from the middle the arc has
    // dropped only 320 * 320 / (2 * 2000000000), about 0.00003 pixel, so all 640 columns are lit
    // in row 240.
    std::set<std::pair<int, int>> arc = lit();
    EXPECT_TRUE(arc.count({320, 240}));
    EXPECT_TRUE(arc.count({0, 240}));
    EXPECT_TRUE(arc.count({639, 240}));
    EXPECT_EQ(arc.size(), 640u);
    // Clipped at the screen's corner: only the quarter that shows.
    clearGraphics();
    drawCircle(0, 0, 3);
    EXPECT_EQ(lit(), (std::set<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 2}, {3, 1}, {3, 0}}));
}

TEST_F(Graphics, ImagesCaptureAndPutBack) {
    fillPattern();
    const std::vector<uint8_t> original = graphics.pixels;
    // Both corners count, so the block is 30 - 10 + 1 = 21 pixels each way, with a byte a pixel
    // after 4 bytes of header. The corners may come in either order.
    EXPECT_EQ(graphicsImageSize(10, 10, 30, 30), 4u + 21 * 21);
    EXPECT_EQ(graphicsImageSize(30, 30, 10, 10), 4u + 21 * 21);
    GraphicsImage block;
    getImage(10, 10, 30, 30, block);
    ASSERT_EQ(block.size(), graphicsImageSize(10, 10, 30, 30));
    setGraphicsColor(3);
    // Both shapes stay inside the captured block (the circle spans 12 to 28), so putting the block
    // back can undo them completely.
    drawCircle(20, 20, 8);
    drawLine(10, 15, 30, 15);
    putImage(10, 10, block, CopyPut);
    EXPECT_EQ(graphics.pixels, original);
    putImage(10, 10, block, XorPut);  // XOR with itself clears the block
    for (int y = 10; y <= 30; ++y)
        for (int x = 10; x <= 30; ++x) ASSERT_EQ(at(x, y), 0);
    // The pixel just left of the block, 9 in the pattern, must not be cleared with it.
    EXPECT_EQ(at(9, 10), original[10 * 640 + 9]);
    // The block is all 0 now, so OR brings back the captured colours exactly.
    putImage(10, 10, block, OrPut);
    EXPECT_EQ(graphics.pixels, original);
    graphics.pixels[0] = 4;
    GraphicsImage one;
    getImage(0, 0, 0, 0, one);
    putImage(1, 0, one, OrPut);
    // The pixel held 7: OR with 4 keeps 7, where copying would give 4 and XOR 3.
    EXPECT_EQ(at(1, 0), original[1] | 4);
}

TEST_F(Graphics, ImagesAreClippedAtTheEdges) {
    fillPattern();
    GraphicsImage block;
    getImage(-5, -5, 5, 5, block);  // off-screen pixels are captured as 0
    EXPECT_EQ(block[4], 0);
    // Past the header, row 5 and column 5 of an image 11 wide: the screen's corner, as the capture
    // began at -5.
    EXPECT_EQ(block[4 + 5 * 11 + 5], at(0, 0));
    const std::vector<uint8_t> original = graphics.pixels;
    putImage(-5, -5, block, CopyPut);
    EXPECT_EQ(graphics.pixels, original);
    putImage(635, 475, block, CopyPut);  // the part beyond the screen is dropped
    // Column 4, row 4 of the block lands here. It was captured at (-1, -1), so its 0 replaces the
    // pattern's 8.
    EXPECT_EQ(at(639, 479), 0);
}

TEST_F(Graphics, ClosingReturnsToTextAndEveryChangeIsSeen) {
    uint64_t g = graphics.generation;
    drawLine(0, 0, 5, 5);
    EXPECT_GT(graphics.generation, g);
    // Read again before each call, so that every change has to raise the counter by itself.
    g = graphics.generation;
    clearGraphics();
    EXPECT_GT(graphics.generation, g);
    g = graphics.generation;
    closeGraphics();
    EXPECT_FALSE(graphics.active);
    EXPECT_GT(graphics.generation, g);
}

}  // namespace
