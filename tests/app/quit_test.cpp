// SPDX-License-Identifier: GPL-3.0-or-later
// A quit request (window closed, SIGTERM, SIGHUP) in the middle of a drawing run: the graphics
// screen is closed, the settings are written and the farewell is on the text screen. The real
// program's signals from every screen are tested by tests/signals.sh; here the devices can be
// looked at after the end. A process quits only once, so this file holds one test.
#include <gtest/gtest.h>

#include "app/settings.h"
#include "host/headless/frontend.h"
#include "model/records.h"
#include "pc/frontend.h"
#include "pc/graphics.h"
#include "tests/harness.h"

namespace {

int emptyPollsInGraphics = 0;
bool quitAsked = false;

// Once the drawing has run for a while with nothing to read, the user closes the window.
void pollThenQuit(bool keyWaiting) {
    headlessFrontend()->keyboardPolled(keyWaiting);
    emptyPollsInGraphics = graphics.active && !keyWaiting ? emptyPollsInGraphics + 1 : 0;
    if (emptyPollsInGraphics == 5000 && !quitAsked) {
        quitAsked = true;
        requestQuit();
    }
}

TEST(QuitRequest, DuringADrawingRunEndsOnTheTextScreenWithTheSettingsWritten) {
    ScratchDirectory dir;
    Frontend quitting = *headlessFrontend();
    quitting.keyboardPolled = pollThenQuit;
    int status = runWholeProgram(
        "wait\nkey D\nwait\nclick left\nwait\nclick right\nwait\nmouse 0 -300\nwait\nclick left\nwait\n"
        "mouse -800 0\nwait\nclick left\nwait\nclick right\npolls 2000000000\n",
        &quitting);
    ASSERT_TRUE(quitAsked) << "the drawing never ran";
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(graphics.active);
    EXPECT_EQ(screenRow(1).rfind("T.A.V.: BuonaNotte !", 0), 0u);
    EXPECT_EQ(readFileBytes(SettingsFileName).size(), size_t(SettingsBytes));
    EXPECT_FALSE(anyFileNamedLike("TAVCO87.DAT."));
}

}  // namespace
