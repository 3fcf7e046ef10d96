// SPDX-License-Identifier: GPL-3.0-or-later
// The mouse driver: a press seen by one button read however soon it ends, and the cross-hair
// brought under the host's pointer by the rule of the screen it is on.
#include <gtest/gtest.h>

#include <cmath>

#include "pc/frontend.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "tests/harness.h"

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

// A script's clicks with nothing between them: each press waits until the program has taken
// the one before, so a loop that asks for the presses of both buttons and the keyboard in each
// pass (as the designer does, one script event a query) sees every click, not one for two.
TEST(MouseDriver, AScriptsClicksStayApartHoweverSoonTheyCome) {
    struct Case {
        const char* script;
        int leftClicks, rightClicks;
    };
    const Case cases[] = {
        {"click left\nclick left\nkey x", 2, 0},
        {"click left\nclick right\nclick left\nclick left\nkey x", 3, 1},
        {"press left\nrelease left\npress left\nrelease left\npress left\nrelease left\nkey x", 3, 0},
    };
    for (const Case& c : cases) {
        resetMachine();
        useScript(c.script);
        int left = 0, right = 0;
        uint16_t state;
        for (int pass = 0; pass < 1000; ++pass) {
            int16_t dx, dy;
            mouseMotion(dx, dy);
            left += mousePressCount(LeftButton, state) > 0;
            right += mousePressCount(RightButton, state) > 0;
            if (keyWaiting()) break;
        }
        EXPECT_EQ(left, c.leftClicks) << c.script;
        EXPECT_EQ(right, c.rightClicks) << c.script;
        useFrontend(nullptr);
    }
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
