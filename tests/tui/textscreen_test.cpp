// SPDX-License-Identifier: GPL-3.0-or-later
// The text screen's cell operations and number texts.
#include <gtest/gtest.h>

#include "tests/harness.h"
#include "tui/textscreen.h"

namespace {

// Pins down the exact texts of the number formatters and the cell effects of the screen
// operations, read back with charAt and attrAt. Columns and rows count from 1 and corners are
// inclusive. Each test that touches the screen calls resetMachine first, so none relies on cells
// left by another.
struct RealText {
    real80 value;
    int width;
    const char* text;
};

// One decimal is the least shown, so widths 0 and 6 both give ten characters. A wider field adds
// decimals: 1.25 is " 1.25E+0000" at width 11 but rounds to " 1.3E+0000" at width 0. Rounding can
// carry into the exponent, as 9.96 becoming " 1.0E+0001" shows.
TEST(NumberTexts, RealToText) {
    const RealText cases[] = {
        {0.0, 6, " 0.0E+0000"},   {-decimal80("0.02"), 0, "-2.0E-0002"},   {1234.0, 6, " 1.2E+0003"},
        {decimal80("9.96"), 0, " 1.0E+0001"},  {decimal80("1e25"), 0, " 1.0E+0025"},    {decimal80("0.0234"), 6, " 2.3E-0002"},
        {2000.0, 0, " 2.0E+0003"}, {1.25, 0, " 1.3E+0000"},   {1.25, 11, " 1.25E+0000"},
        {123456.0, 12, " 1.235E+0005"}, {-decimal80("9.99e-300"), 6, "-1.0E-0299"}, {decimal80("1e4000"), 6, " 1.0E+4000"},
    };
    for (const RealText& c : cases) EXPECT_EQ(realToText(c.value, c.width), c.text) << double(c.value);
}

TEST(NumberTexts, IntToText) {
    EXPECT_EQ(intToText(5, 2), " 5");
    EXPECT_EQ(intToText(-42, 0), "-42");
    EXPECT_EQ(intToText(123, 2), "123");
    EXPECT_EQ(intToText(INT32_MIN, 0), "-2147483648");
    EXPECT_EQ(intToTextZero(7, 2), "07");
    EXPECT_EQ(intToTextZero(124, 2), "124");
    EXPECT_EQ(intToTextZero(0, 2), "00");
}

// 80 columns less 18 leave 62, and half of that puts the text at 1 + 31 = 32. With 17 the odd
// spare column stays on the right.
TEST(TextScreen, CentredColumn) {
    EXPECT_EQ(centredColumn(1, 80, 18), 32);
    EXPECT_EQ(centredColumn(1, 80, 17), 32);
    EXPECT_EQ(centredColumn(9, 31, 11), 15);
}

TEST(TextScreen, SaveAndRestoreBringBackEveryCell) {
    resetMachine();
    for (int i = 0; i < 2000; ++i) fillRun(1 + i % 80, 1 + i / 80, 1, uint8_t(i), uint8_t(i * 7));
    SavedRect block;
    saveRect(block, 1, 1, 80, 25);
    // Two size bytes, then two bytes for each of the 80 * 25 cells: 2 + 4000.
    ASSERT_EQ(block.size(), 4002u);
    EXPECT_EQ(block[0], 80);
    EXPECT_EQ(block[1], 25);
    fillScreen('x', 0x11);
    restoreRect(block, 1, 1);
    EXPECT_TRUE(block.empty());
    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(charAt(1 + i % 80, 1 + i / 80), uint8_t(i));
        ASSERT_EQ(attrAt(1 + i % 80, 1 + i / 80), uint8_t(i * 7));
    }
    // Restored elsewhere, the block lands where it is put.
    fillRect(2, 2, 3, 3, 'a', 1);
    saveRect(block, 2, 2, 3, 3);
    restoreRect(block, 10, 20);
    EXPECT_EQ(charAt(10, 20), 'a');
    EXPECT_EQ(charAt(11, 21), 'a');
}

TEST(TextScreen, RunsWithCountZeroChangeNothingAndRunsWrapToTheNextRow) {
    resetMachine();
    fillScreen('.', 7);
    fillRun(5, 5, 0, 'x', 1);
    setAttrRun(5, 5, 0, 1);
    EXPECT_EQ(charAt(5, 5), '.');
    EXPECT_EQ(attrAt(5, 5), 7);
    // Column 79 takes a, column 80 takes b, and c goes on in column 1 of row 2.
    writeText(79, 1, "abc", 2);
    EXPECT_EQ(charAt(80, 1), 'b');
    EXPECT_EQ(charAt(1, 2), 'c');
}

TEST(TextScreen, FrameAttributesOfFlatAndTwoRowFrames) {
    resetMachine();
    fillScreen('.', 7);
    setFrameAttr(1, 1, 5, 1, 9);
    EXPECT_EQ(attrAt(5, 1), 9);
    EXPECT_EQ(attrAt(1, 2), 7);
    setFrameAttr(1, 3, 5, 4, 9);
    EXPECT_EQ(attrAt(3, 3), 9);
    EXPECT_EQ(attrAt(3, 4), 9);
    setFrameAttr(1, 6, 5, 9, 9);
    EXPECT_EQ(attrAt(1, 7), 9);
    EXPECT_EQ(attrAt(5, 8), 9);
    EXPECT_EQ(attrAt(3, 7), 7);
}

TEST(TextScreen, WindowShadowKeepsCharactersAndEmptyTitleKeepsTheEdge) {
    resetMachine();
    fillScreen('#', 0x30);
    drawWindow(9, 5, 31, 13, "", 2, 0x1B, ' ', 0x07, 0x03);
    EXPECT_EQ(charAt(20, 5), 0xCD);
    // The shadow lies one cell right and one down, on column 32 from row 6 and on row 14 from
    // column 10, so (32, 5) and (9, 14) keep 0x30.
    EXPECT_EQ(charAt(32, 6), '#');
    EXPECT_EQ(attrAt(32, 6), 0x03);
    EXPECT_EQ(attrAt(32, 5), 0x30);
    EXPECT_EQ(attrAt(10, 14), 0x03);
    EXPECT_EQ(attrAt(9, 14), 0x30);
    EXPECT_EQ(charAt(9, 13), 0xC8);
}

TEST(TextScreen, Scrolling) {
    resetMachine();
    for (int y = 1; y <= 5; ++y) fillRun(1, y, 3, uint8_t('0' + y), 7);
    // Rows 3 to 5 move to rows 1 to 3, and the two rows freed at the bottom take the fill.
    scrollUp(1, 1, 3, 5, 2, ' ', 1);
    EXPECT_EQ(charAt(1, 1), '3');
    EXPECT_EQ(charAt(1, 3), '5');
    EXPECT_EQ(charAt(1, 4), ' ');
    EXPECT_EQ(attrAt(1, 5), 1);
    scrollDown(1, 1, 3, 5, 1, '-', 2);
    EXPECT_EQ(charAt(2, 1), '-');
    EXPECT_EQ(charAt(2, 2), '3');
    fillRun(1, 10, 3, 'z', 7);
    scrollUp(1, 10, 3, 10, 5, 'q', 4);  // one row: filled once
    EXPECT_EQ(charAt(3, 10), 'q');
    writeText(1, 12, "abc", 7);
    scrollLeft(1, 12, 3, 12, 1, '_', 7);
    EXPECT_EQ(charAt(1, 12), 'b');
    EXPECT_EQ(charAt(3, 12), '_');
    scrollRight(1, 12, 3, 12, 2, '>', 7);
    EXPECT_EQ(charAt(1, 12), '>');
    EXPECT_EQ(charAt(3, 12), 'b');
}

}  // namespace
