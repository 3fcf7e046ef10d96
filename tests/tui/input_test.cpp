// readKey: key codes, the mouse as Up, Down and Enter, and key pauses; the mouse driver.
#include <gtest/gtest.h>

#include <cmath>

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

// ---- The mouse driver ----

TEST(MouseDriver, APressIsSeenByOneButtonReadHoweverSoonItEnds) {
    resetMachine();
    setMouseButton(LeftButton, true);
    setMouseButton(LeftButton, false);
    setMouseButton(RightButton, true);
    EXPECT_EQ(mouseButtonState(), 3) << "the left press, already over, and the right, still down";
    EXPECT_EQ(mouseButtonState(), 2);
    setMouseButton(RightButton, false);
    EXPECT_EQ(mouseButtonState(), 0) << "a press already seen is not reported again";

    // Function 5 reads the state too; the counters stay exact.
    for (int i = 0; i < 3; ++i) {
        setMouseButton(MiddleButton, true);
        setMouseButton(MiddleButton, false);
    }
    uint16_t state = 0;
    EXPECT_EQ(mousePressCount(MiddleButton, state), 3);
    EXPECT_EQ(state, 4);
    EXPECT_EQ(mousePressCount(MiddleButton, state), 0);
    EXPECT_EQ(state, 0);
}

TEST(MouseDriver, TheCrossHairIsBroughtUnderThePointerByItsOwnRule) {
    resetMachine();
    CursorRule rule;
    rule.mickeysPerPixelX = 4;
    rule.mickeysPerPixelY = 3;
    rule.minX = rule.minY = 10;
    rule.maxX = 629;
    rule.maxY = 469;
    rule.screenWidth = 640;
    rule.screenHeight = 480;
    addMouseMotion(50, 50);  // for whatever was before: kept while no pointer is followed
    mouseCursorPlaced(320, 240, rule);
    EXPECT_EQ(mouse.motionX, 50);
    pointerMoved(0.25, 0.5, 999, 999);  // the pixel (160, 240): 160 pixels left
    EXPECT_EQ(mouse.motionX, 50 - 160 * 4);
    EXPECT_EQ(mouse.motionY, 50);
    mouseCursorPlaced(320, 240, rule);  // placed again: what was not read is dropped
    EXPECT_EQ(mouse.motionX, -160 * 4);
    EXPECT_EQ(mouse.motionY, 0);
    mouseCursorGone();
    pointerMoved(0.5, 0.5, 7, -7);  // no cross-hair: the front-end's mickeys
    EXPECT_EQ(mouse.motionX, -160 * 4 + 7);
    EXPECT_EQ(mouse.motionY, -7);
    // The pixel under the pointer, kept in range; NaN counts as the low end.
    EXPECT_EQ(pixelUnderPointer(0.999999, 640, 10, 629), 629);
    EXPECT_EQ(pixelUnderPointer(-3, 640, 10, 629), 10);
    EXPECT_EQ(pixelUnderPointer(0.5, 640, 10, 629), 320);
    EXPECT_EQ(pixelUnderPointer(std::nan(""), 640, 10, 629), 10);
}
