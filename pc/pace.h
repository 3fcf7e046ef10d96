// SPDX-License-Identifier: GPL-3.0-or-later
// The pace of drawing runs: how many drawing steps a second a run may take, so that a person
// can watch the orbits unfold. Counted in steps of the draw function, whatever it queries
// between them; only front-ends that show the run pace it (a headless run is never paced).
// Waiting sleeps in slices of at most a frame and ends early when a key or a click comes, so
// a paced run answers within a frame; the arithmetic of the run is not touched.
#pragma once

#include <cstddef>

// ---- The pace control ----

// The settings of the control, slowest first, in steps a second; FullSpeed is the last.
constexpr long FullSpeed = 0;
constexpr long PaceSettings[] = {5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000,
                                 20000, 50000, 100000, 200000, 500000, FullSpeed};
constexpr size_t PaceSettingCount = sizeof PaceSettings / sizeof PaceSettings[0];
// Where a run starts unless told otherwise: a typical system's first orbits take a few seconds.
constexpr long DefaultPace = 2000;

// Steps a second, or FullSpeed.
long drawingPace();
// Any positive rate, or FullSpeed; a new schedule starts at the next step.
void setDrawingPace(long stepsPerSecond);
// One setting of the control slower or faster (a rate between settings goes to the next one).
void slowerPace();
void fasterPace();
// Parses "full" or a whole number of steps a second from 1 to 10,000,000; false otherwise.
bool parsePace(const char* text, long& stepsPerSecond);
// Changes whenever the pace does (front-ends show the pace in their titles).
unsigned paceGeneration();

// ---- Keeping it ----

// A drawing step has ended (the draw functions' stop tests call it before they read the
// devices). Waits while the run is ahead of its pace.
void drawingStepDone();
// A new run of steps begins: the schedule starts afresh at the next step.
void restartPace();

// ---- Counting and pausing ----

// Steps of the run since restartPace.
long long drawingSteps();
// The step count as titles show it: taken afresh at most every StepsShownIntervalMs, so that
// a title changes a few times a second, not at every step.
constexpr long long StepsShownIntervalMs = 250;
long long shownDrawingSteps();
// A front-end's pause key: during a drawing run, pauses it at its next step, or resumes it;
// elsewhere nothing. A paused run waits on the front-end's events and takes no processor;
// a keystroke or a click for the program resumes it too, and the run then sees it as always.
void togglePause();
bool drawingPaused();
// Changes whenever the pause does (the titles say "paused").
unsigned pauseGeneration();

// ---- The arithmetic ----

// When the steps are due: step n of a schedule ends no earlier than startNs + n / rate.
struct PaceSchedule {
    long rate = FullSpeed;
    long long startNs = 0;
    long long steps = 0;  // steps counted since startNs
    bool started = false;
};
// A run that falls this far behind its pace (the machine cannot keep it, or the run was
// held up) does not race to catch up: its schedule starts again from now.
constexpr long long PaceMaxLagNs = 100'000'000;
// Counts one step ended at nowNs; returns how long to wait before the next step may run
// (0 when none is needed). Restarts the schedule at the first step and after a lag.
long long paceStep(PaceSchedule& s, long long nowNs);
