// SPDX-License-Identifier: GPL-3.0-or-later
// readKey: key codes, the mouse as Up, Down and Enter, and key pauses.
#include <gtest/gtest.h>

#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "tests/harness.h"
#include "tui/input.h"

namespace {

struct KeyCase {
    const char* script;
    uint8_t code;
};

TEST(ReadKey, KeyCodes) {
    const KeyCase cases[] = {
        {"key a", 'A'},       {"key A", 'A'},        {"key Ctrl-A", 1},   {"key Ctrl-Y", 25},
        {"key Up", 200},      {"key Down", 208},     {"key F1", 187},     {"key F2", 188},
        {"key Del", 211},     {"key Home", 199},     {"key End", 207},    {"key PgUp", 201},
        {"key PgDn", 209},    {"key Left", 203},     {"key Right", 205},  {"key Enter", 13},
        {"key Esc", 27},      {"key Backspace", 8},  {"type é", 0x82},    {"key 7", '7'},
        {"key Escape", 27},   {"key return", 13},    {"key PageDown", 209}, {"key Insert", 210},
    };
    for (const KeyCase& c : cases) {
        resetMachine();
        useScript(c.script);
        EXPECT_EQ(readKey(), c.code) << c.script;
    }
}

TEST(ReadKey, MouseMotionAndClicks) {
    const KeyCase cases[] = {
        {"mouse 0 11", 208},
        {"mouse 0 -30", 200},
        {"mouse 0 10\nmouse 0 0\nkey x", 'X'},  // 10 mickeys are not enough
        {"mouse 500 0\nkey x", 'X'},            // sideways motion is ignored
        {"click left", 13},
        {"click right\nkey x", 'X'},
        {"mouse 0 5\nmouse 0 4\nmouse 0 3", 208},  // a slow movement adds up across passes
    };
    for (const KeyCase& c : cases) {
        resetMachine();
        useScript(c.script);
        EXPECT_EQ(readKey(), c.code) << c.script;
    }
}

TEST(ReadKey, KeyWinsOverMotionOfTheSamePass) {
    resetMachine();
    // Both arrive before the first pass reads the mouse.
    addMouseMotion(0, 40);
    pushKeystroke({'q', 0x10});
    useScript("");
    EXPECT_EQ(readKey(), 'Q');
    useScript("key z");
    EXPECT_EQ(readKey(), 'Z');  // the motion was lost with the pass
}

TEST(WaitKeyOrShift, ShiftAloneEndsItAndFlagsDecideWhatStays) {
    resetMachine();
    useScript("polls 1\nshift 2");
    waitKeyOrShift(1);
    EXPECT_EQ(keyboard.count, 0);
    resetMachine();
    useScript("key a");
    waitKeyOrShift(1);
    EXPECT_EQ(keyboard.count, 1);
    resetMachine();
    useScript("key a");
    waitKeyOrShift(3);
    EXPECT_EQ(keyboard.count, 0);
}

}  // namespace
