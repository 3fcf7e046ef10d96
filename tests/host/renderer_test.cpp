// SPDX-License-Identifier: GPL-3.0-or-later
// The picture of the text screen: glyphs, colours, the 9th dot, blink and the cursor.
#include <gtest/gtest.h>

#include "formats/pcfont.h"
#include "host/renderer.h"
#include "pc/textdisplay.h"
#include "tests/harness.h"
#include "tui/textscreen.h"

namespace {

uint32_t pixelAt(const Picture& p, int x, int y) {
    const uint8_t* q = &p.rgba[(size_t(y) * p.width + x) * 4];
    return uint32_t(q[0]) << 16 | uint32_t(q[1]) << 8 | q[2];
}

// Dots of the glyph row that are set, read back from the picture in the foreground colour.
int litDots(const Picture& p, int col, int row, int line, uint32_t fg) {
    int n = 0;
    for (int dot = 0; dot < CellWidth; ++dot) n += pixelAt(p, col * CellWidth + dot, row * CellHeight + line) == fg;
    return n;
}

TEST(Renderer, DrawsGlyphsInTheAttributeColours) {
    ASSERT_TRUE(pcFont().loaded) << pcFont().error;
    resetMachine();
    fillScreen(' ', 0x1E);                    // yellow on blue
    writeText(1, 1, std::string(1, char(0x08)), 0x1E);  // inverse bullet: its 8th dot is set
    writeText(2, 1, std::string(1, char(0xC4)), 0x1E);  // horizontal line: the 9th dot repeats
    writeText(3, 1, "=", 0x1E);
    Picture p;
    renderTextScreen(p, true, false);
    ASSERT_EQ(p.width, 720);
    ASSERT_EQ(p.height, 400);
    EXPECT_EQ(pixelAt(p, 7, 2), 0xFFFF55u);
    EXPECT_EQ(pixelAt(p, 8, 2), 0x0000AAu);  // no line-graphics code: the 9th dot stays blank
    int line = -1;
    for (int l = 0; l < CellHeight && line < 0; ++l)
        if (litDots(p, 1, 0, l, 0xFFFF55) > 0) line = l;
    ASSERT_GE(line, 0);
    EXPECT_EQ(litDots(p, 1, 0, line, 0xFFFF55), 9);
    EXPECT_EQ(pixelAt(p, 3 * CellWidth - 1, 0), 0x0000AAu);
}

TEST(Renderer, BlinkHidesTheForegroundAndTheCursorShows) {
    resetMachine();
    fillScreen(0xDB, 0x8F);
    Picture on, off;
    renderTextScreen(on, true, false);
    renderTextScreen(off, false, false);
    EXPECT_EQ(pixelAt(on, 3, 3), 0xFFFFFFu);
    EXPECT_EQ(pixelAt(off, 3, 3), 0x000000u);
    fillScreen(' ', 0x07);
    setCursorShape(0x0607);
    setCursorPosition(10, 5);
    renderTextScreen(on, true, true);
    EXPECT_EQ(pixelAt(on, 10 * CellWidth + 2, 5 * CellHeight + 14), 0xAAAAAAu);
    EXPECT_EQ(pixelAt(on, 10 * CellWidth + 2, 5 * CellHeight + 4), 0x000000u);
}

TEST(Renderer, MonochromeUnderlineAndReverse) {
    resetMachine();
    textDisplay.videoMode = MonoTextMode;
    writeText(1, 1, " ", 0x01);
    writeText(2, 1, " ", 0x70);
    Picture p;
    renderTextScreen(p, true, false);
    EXPECT_EQ(pixelAt(p, 3, 14), 0xAAAAAAu);
    EXPECT_EQ(pixelAt(p, 3, 4), 0x000000u);
    EXPECT_EQ(pixelAt(p, CellWidth + 3, 4), 0xAAAAAAu);
}

}  // namespace
