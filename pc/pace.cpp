// SPDX-License-Identifier: GPL-3.0-or-later
#include "pc/pace.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "pc/frontend.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"

namespace {

long currentPace = DefaultPace;
unsigned generation = 0;
PaceSchedule schedule;
long long stepCount = 0;
long long shownSteps = 0, shownStepsNs = 0;
bool paused = false;
unsigned pauses = 0;

// How long a paused run goes on showing frames before its waits become long.
constexpr long long PausedFramesNs = 500'000'000;

// Waits shorter than this are left to pile up: sleeping is for whole milliseconds.
constexpr long long ShortestWaitNs = 1'000'000;

// The index of the setting at or above the current rate (FullSpeed counts as the fastest).
size_t settingAtOrAbove(long rate) {
    if (rate == FullSpeed) return PaceSettingCount - 1;
    for (size_t i = 0; i + 1 < PaceSettingCount; ++i)
        if (PaceSettings[i] >= rate) return i;
    return PaceSettingCount - 1;
}

// Something the stop test must see: a keystroke, a press, a button let go.
bool inputArrived(uint16_t buttonsBefore) {
    return keyboard.count > 0 || mouse.unseenPresses != 0 || mouse.buttons != buttonsBefore;
}

}  // namespace

long drawingPace() { return currentPace; }

void setDrawingPace(long stepsPerSecond) {
    currentPace = stepsPerSecond > 0 ? stepsPerSecond : FullSpeed;
    schedule.started = false;
    ++generation;
}

void slowerPace() {
    size_t i = settingAtOrAbove(currentPace);
    // On a setting or between two: the setting below the one at or above the rate.
    setDrawingPace(PaceSettings[i > 0 ? i - 1 : 0]);
}

void fasterPace() {
    size_t i = settingAtOrAbove(currentPace);
    if (PaceSettings[i] != currentPace) {
        setDrawingPace(PaceSettings[i]);
        return;
    }
    setDrawingPace(PaceSettings[i + 1 < PaceSettingCount ? i + 1 : i]);
}

bool parsePace(const char* text, long& stepsPerSecond) {
    if (std::strcmp(text, "full") == 0) {
        stepsPerSecond = FullSpeed;
        return true;
    }
    if (*text < '0' || *text > '9') return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < 1 || v > 10'000'000) return false;
    stepsPerSecond = long(v);
    return true;
}

unsigned paceGeneration() { return generation; }

void restartPace() {
    schedule.started = false;
    stepCount = shownSteps = 0;
    shownStepsNs = 0;
}

long long drawingSteps() { return stepCount; }

long long shownDrawingSteps() {
    long long now = platformMonotonicNs();
    if (now - shownStepsNs >= StepsShownIntervalMs * 1'000'000) {
        shownSteps = stepCount;
        shownStepsNs = now;
    }
    return shownSteps;
}

void togglePause() {
    if (!paused && !isDrawingActivity(currentActivity())) return;
    paused = !paused;
    ++pauses;
}

bool drawingPaused() { return paused; }

unsigned pauseGeneration() { return pauses; }

long long paceStep(PaceSchedule& s, long long nowNs) {
    if (s.rate == FullSpeed) return 0;
    if (!s.started) {
        s.started = true;
        s.startNs = nowNs;
        s.steps = 0;
        return 0;
    }
    ++s.steps;
    // The time step `steps` is due, without overflow for any count a run can reach.
    long long dueNs = s.startNs + (s.steps / s.rate) * 1'000'000'000LL + (s.steps % s.rate) * 1'000'000'000LL / s.rate;
    if (nowNs - dueNs > PaceMaxLagNs) {
        s.startNs = nowNs;
        s.steps = 0;
        return 0;
    }
    return dueNs > nowNs ? dueNs - nowNs : 0;
}

namespace {

// The run stands still until the pause key comes again or input for the program does: each
// wait blocks until the front-end has an event.
void waitWhilePaused() {
    const Frontend& f = activeFrontend();
    uint16_t buttonsBefore = mouse.buttons;
    // The title shows the step where the run stopped, the picture the last steps before it: for
    // the first half second the waits are a frame long, so that a front-end that skips a frame
    // while it still writes the one before (the terminal) is given the last one; then they are long.
    shownStepsNs = 0;
    platformPumpNow();
    f.present();
    long long shortWaitsUntilNs = platformMonotonicNs() + PausedFramesNs;
    while (paused && !inputArrived(buttonsBefore)) {
        bool settling = platformMonotonicNs() < shortWaitsUntilNs;
        f.waitForEvent(settling ? int(FrameIntervalNs / 1'000'000) + 1 : 1000);
        platformPumpNow();
        platformTick();
    }
    if (paused) {
        paused = false;
        ++pauses;
    }
    schedule.started = false;  // the pace goes on from here, with no hurry to catch up
}

}  // namespace

void drawingStepDone() {
    ++stepCount;
    if (paused) waitWhilePaused();
    const Frontend& f = activeFrontend();
    if (!f.pacesDrawing || currentPace == FullSpeed) return;
    if (schedule.rate != currentPace) {
        schedule.rate = currentPace;
        schedule.started = false;
    }
    long long now = platformMonotonicNs();
    long long waitNs = paceStep(schedule, now);
    if (waitNs < ShortestWaitNs) return;
    long long untilNs = now + waitNs;
    uint16_t buttonsBefore = mouse.buttons;
    while (!inputArrived(buttonsBefore)) {
        long long leftNs = untilNs - now;
        if (leftNs <= 0 || currentPace != schedule.rate) break;
        if (leftNs > FrameIntervalNs) leftNs = FrameIntervalNs;
        f.waitForEvent(int((leftNs + 999'999) / 1'000'000));  // never less than the time left
        platformPumpNow();
        platformTick();  // presents once a frame (its pump is the one just done)
        now = platformMonotonicNs();
    }
}
