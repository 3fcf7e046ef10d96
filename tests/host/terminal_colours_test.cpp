// SPDX-License-Identifier: GPL-3.0-or-later
// The colours a terminal is sent: the depth chosen from what the terminal says it has, the PC's
// 16 colours in xterm's 256, and a highlight that stays readable in 16 colours.
#include <gtest/gtest.h>

#include <string>

#include "host/ansiscreen.h"
#include "host/terminal/caps.h"

namespace {

TEST(TerminalColours, TheDepthIsWhatTheTerminalSaysItHas) {
    struct DepthCase {
        const char* colourTerm;
        int terminfoColours;
        bool terminfoRgb;
        ColourDepth depth;
    };
    const DepthCase cases[] = {
        {"truecolor", 8, false, ColourDepth::TrueColour},   // $COLORTERM is believed first
        {"24bit", 256, false, ColourDepth::TrueColour},
        {nullptr, 256, true, ColourDepth::TrueColour},     // terminfo's RGB or Tc
        {nullptr, 256, false, ColourDepth::Ansi256},       // rxvt-unicode-256color, st-256color, tmux-256color
        {"", 256, false, ColourDepth::Ansi256},
        {"yes", 16777216, false, ColourDepth::Ansi256},    // xterm-direct's count, without RGB: as much as 256 is sure
        {nullptr, 88, false, ColourDepth::Ansi16},
        {nullptr, 8, false, ColourDepth::Ansi16},
        {nullptr, -2, false, ColourDepth::Ansi16},          // no colors capability
    };
    for (const DepthCase& c : cases)
        EXPECT_EQ(colourDepthFor(c.colourTerm, c.terminfoColours, c.terminfoRgb), c.depth)
            << (c.colourTerm ? c.colourTerm : "(unset)") << ", " << c.terminfoColours;
}

// The 16 colours of the PC's text (0xAA and 0x55 levels) as xterm's fixed colours: the cube's
// levels are 0, 95, 135, 175, 215 and 255 (index 16 + 36 r + 6 g + b), the greys 8 + 10 n
// (index 232 + n). The greys are nearer for the two greys of the PC.
TEST(TerminalColours, ThePcColoursInTwoHundredAndFiftySixAreTheirNearestFixedOnes) {
    const int wanted[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
    const uint32_t pc[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                             0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(nearestXterm256Colour(pc[i]), wanted[i]) << "PC colour " << i;
        EXPECT_EQ(sgrColour(pc[i], false, ColourDepth::Ansi256), "38;5;" + std::to_string(wanted[i]));
    }
    EXPECT_EQ(xterm256Colour(130), 0xAF5F00u);
    EXPECT_EQ(xterm256Colour(248), 0xA8A8A8u);
}

TEST(TerminalColours, AHighlightStaysReadableInSixteenColours) {
    struct SgrCase {
        uint8_t attribute;
        ColourDepth depth;
        const char* sgr;
    };
    const SgrCase cases[] = {
        {0x2A, ColourDepth::Ansi16, "\x1b[0;97;42m"},  // bright green on green: bright white on green
        {0x3B, ColourDepth::Ansi16, "\x1b[0;97;46m"},  // bright cyan on cyan
        {0x1F, ColourDepth::Ansi16, "\x1b[0;97;44m"},  // bright white on blue, as it is
        {0x0A, ColourDepth::Ansi16, "\x1b[0;92;40m"},  // bright green on black, as it is
        {0x78, ColourDepth::Ansi16, "\x1b[0;90;47m"},  // dark grey on light grey, as it is
        {0x2A, ColourDepth::Ansi256, "\x1b[0;38;5;83;48;5;34m"},  // two colours apart already
        {0x2A, ColourDepth::TrueColour, "\x1b[0;38;2;85;255;85;48;2;0;170;0m"},
        {0x9E, ColourDepth::Ansi16, "\x1b[0;93;44;5m"},  // blinking yellow on blue
    };
    for (const SgrCase& c : cases)
        EXPECT_EQ(sgrForAttribute(c.attribute, false, c.depth), c.sgr) << std::hex << int(c.attribute);
}

}  // namespace
