// SPDX-License-Identifier: GPL-3.0-or-later
// The pace of drawing runs: when steps are due, the settings of the control, the --pace
// values, and a wait that gives way to input at once. (How closely a real run keeps the pace,
// and what it costs, bench/pace_bench measures.)
#include <gtest/gtest.h>

#include "draw/drawrun.h"
#include "draw/stepengine.h"
#include "pc/frontend.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/pace.h"
#include "tests/harness.h"

namespace {

constexpr long long Ms = 1'000'000;

struct StepCase {
    long long nowNs;
    long long waitNs;  // what paceStep answers
};

TEST(PaceSchedule, StepsAreDueAtTheirTimeAndALagStartsAfresh) {
    PaceSchedule s;
    s.rate = 100;  // a step every 10 ms
    const StepCase steps[] = {
        {0, 0},             // the first step starts the schedule
        {1 * Ms, 9 * Ms},   // step 1 is due at 10 ms
        {10 * Ms, 10 * Ms}, // step 2 at 20 ms
        {20 * Ms, 10 * Ms},
        {45 * Ms, 0},       // 5 ms behind step 4: no wait, no catching up beyond the schedule
        {46 * Ms, 4 * Ms},  // step 5 at 50 ms
        {400 * Ms, 0},      // 340 ms behind: the schedule starts again here
        {401 * Ms, 9 * Ms},
    };
    for (const StepCase& c : steps) EXPECT_EQ(paceStep(s, c.nowNs), c.waitNs) << "at " << c.nowNs / Ms << " ms";
}

TEST(PaceSchedule, RatesThatDoNotDivideASecondAndLongRunsStayExact) {
    PaceSchedule s;
    s.rate = 3;
    paceStep(s, 0);
    EXPECT_EQ(paceStep(s, 0), 333'333'333);
    EXPECT_EQ(paceStep(s, 0), 666'666'666);
    EXPECT_EQ(paceStep(s, 0), 1'000'000'000);
    // A year of steps at half a million a second: due times neither overflow nor drift.
    PaceSchedule fast;
    fast.rate = 500000;
    paceStep(fast, 0);
    fast.steps = 500000LL * 86400 * 365 - 1;
    long long yearNs = 1'000'000'000LL * 86400 * 365;
    EXPECT_EQ(paceStep(fast, yearNs - 1000), 1000);
    PaceSchedule full;
    EXPECT_EQ(paceStep(full, 12345), 0);  // full speed never waits
}

TEST(PaceControl, StepsThroughTheSettingsAndStopsAtBothEnds) {
    setDrawingPace(DefaultPace);
    for (size_t i = 0; i < PaceSettingCount + 2; ++i) fasterPace();
    EXPECT_EQ(drawingPace(), FullSpeed);
    slowerPace();
    EXPECT_EQ(drawingPace(), PaceSettings[PaceSettingCount - 2]);
    for (size_t i = 0; i < PaceSettingCount + 2; ++i) slowerPace();
    EXPECT_EQ(drawingPace(), PaceSettings[0]);
    EXPECT_GE(PaceSettings[0], 1);
    EXPECT_LE(PaceSettings[0], 10) << "a handful of steps a second";
    // A rate from --pace between two settings: the next setting either way.
    setDrawingPace(3000);
    fasterPace();
    EXPECT_EQ(drawingPace(), 5000);
    setDrawingPace(3000);
    slowerPace();
    EXPECT_EQ(drawingPace(), 2000);
    unsigned before = paceGeneration();
    setDrawingPace(DefaultPace);
    EXPECT_NE(paceGeneration(), before) << "the titles learn of every change";
}

TEST(PaceControl, CommandLineValues) {
    struct Case {
        const char* text;
        bool ok;
        long rate;
    };
    const Case cases[] = {
        {"full", true, FullSpeed}, {"1", true, 1}, {"2000", true, 2000}, {"10000000", true, 10000000},
        {"0", false, 0}, {"-5", false, 0}, {"+5", false, 0}, {"", false, 0}, {"12x", false, 0},
        {"Full", false, 0}, {"10000001", false, 0}, {"99999999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        long rate = -1;
        EXPECT_EQ(parsePace(c.text, rate), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_EQ(rate, c.rate) << c.text;
        }
    }
}

// A front-end that is watched: its waits are counted, and the first brings a key.
int waits = 0;
void waitBringsKey(int) {
    ++waits;
    pushKeystroke({'x', 0x2D});
}
void nothing() {}

TEST(PacedStep, AKeyEndsTheWaitAtOnceAndHeadlessRunsAreNeverPaced) {
    resetMachine();
    Frontend watched = activeFrontend();
    watched.waitForEvent = waitBringsKey;
    watched.pumpEvents = nothing;
    watched.present = nothing;
    watched.pacesDrawing = true;
    useFrontend(&watched);
    setDrawingPace(5);  // 200 ms a step
    restartPace();
    waits = 0;
    drawingStepDone();  // starts the schedule
    EXPECT_EQ(waits, 0);
    drawingStepDone();  // the step is due in 200 ms: the first slice of the wait brings a key
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(keyboard.count, 1);

    watched.pacesDrawing = false;
    waits = 0;
    for (int i = 0; i < 3; ++i) drawingStepDone();
    EXPECT_EQ(waits, 0);
    useFrontend(nullptr);
    setDrawingPace(DefaultPace);
}

TEST(PacedStep, AClickEndsTheWaitAndTheStopTestSeesIt) {
    resetMachine();
    Frontend watched = activeFrontend();
    watched.waitForEvent = [](int) {
        ++waits;
        setMouseButton(LeftButton, true);  // press and release in one host event batch
        setMouseButton(LeftButton, false);
    };
    watched.pumpEvents = nothing;
    watched.present = nothing;
    watched.pacesDrawing = true;
    useFrontend(&watched);
    setDrawingPace(5);
    restartPace();
    waits = 0;
    Session session;
    DrawRun run(session);
    EXPECT_FALSE(fullStopTest(run));
    EXPECT_TRUE(fullStopTest(run)) << "the click that came during the wait stops the run";
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(run.lastButtons, 1);
    useFrontend(nullptr);
    setDrawingPace(DefaultPace);
}

// The pause key, pressed during a run: the next step stands still, each wait blocking on the
// front-end's events, until the key comes again (or a key for the program, which then stays
// for the run's stop test). Outside a run it does nothing.
int pauseWaits = 0;
int pauseWaitsUntilResume = 0;
void waitThenResume(int timeoutMs) {
    // Waits of a frame or more: a paused run does not spin (after its first half second, in
    // which it goes on showing frames, the waits are a second long).
    EXPECT_GE(timeoutMs, 16) << "a paused run does not spin";
    if (++pauseWaits == pauseWaitsUntilResume) togglePause();
}
void waitThenKey(int) {
    if (++pauseWaits == pauseWaitsUntilResume) pushKeystroke({27, 1});
}

TEST(Pause, StandsStillUntilTheKeyComesAgainOrInputForTheProgram) {
    resetMachine();
    Frontend watched = activeFrontend();
    watched.pumpEvents = nothing;
    watched.present = nothing;
    useFrontend(&watched);
    restartPace();

    setActivity(Activity::Menus);
    togglePause();
    EXPECT_FALSE(drawingPaused()) << "only a drawing run pauses";

    setActivity(Activity::Drawing);
    drawingStepDone();
    unsigned generation = pauseGeneration();
    togglePause();
    EXPECT_TRUE(drawingPaused());
    EXPECT_NE(pauseGeneration(), generation);
    watched.waitForEvent = waitThenResume;
    pauseWaits = 0;
    pauseWaitsUntilResume = 3;
    drawingStepDone();
    EXPECT_EQ(pauseWaits, 3);
    EXPECT_FALSE(drawingPaused());
    EXPECT_EQ(drawingSteps(), 2);

    togglePause();
    watched.waitForEvent = waitThenKey;
    pauseWaits = 0;
    pauseWaitsUntilResume = 2;
    drawingStepDone();
    EXPECT_EQ(pauseWaits, 2);
    EXPECT_FALSE(drawingPaused());
    EXPECT_EQ(keyboard.count, 1) << "the key stays for the run to see";

    restartPace();
    EXPECT_EQ(drawingSteps(), 0);
    setActivity(Activity::Menus);
    useFrontend(nullptr);
}

}  // namespace
