// SPDX-License-Identifier: GPL-3.0-or-later
// A front-end shows the PC's devices to a person and feeds the person's input into them.
// One is chosen at start; the program reaches it only through the platform tick and the
// device functions.
#pragma once

#include <string>

struct Frontend {
    const char* name;
    // Takes over the screen; false with a message in error when it cannot.
    bool (*open)(std::string& error);
    // Turns pending host events into keystrokes, mickeys and buttons.
    void (*pumpEvents)();
    // Shows the devices if something changed since the last call.
    void (*present)();
    // Waits up to timeoutMs for a host event (idle waits only).
    void (*waitForEvent)(int timeoutMs);
    // Runs a program with the screen handed over, in environment (NAME=value strings ending
    // with a null; null for ours); its exit status, or -errno when it failed to start.
    int (*runChild)(const char* path, char* const* environment);
    void (*tone)(int frequencyHz, int durationMs);
    void (*bell)();
    // Gives the screen back to the host.
    void (*close)();
    // Called after every keyboard poll with what it found (the headless script's `wait` and
    // `polls` count these); may be null.
    void (*keyboardPolled)(bool keyWaiting);
    // Pump at every tick instead of once a millisecond (the headless script hands over one
    // queued event per tick).
    bool pumpEveryTick;
    // Time passes only in idle waits, a fixed step each (the headless script), so what input
    // handling measures does not depend on how busy the machine is.
    bool simulatedTime;
    // Drawing runs keep the pace of pc/pace.h (a front-end a person watches).
    bool pacesDrawing;
};

void useFrontend(const Frontend* frontend);
const Frontend& activeFrontend();

// ---- Polling ----

// Called by every device query: pumps host events about once a millisecond and presents
// about once a frame. Cheap enough to call once per drawing step.
void platformTick();
// An interactive wait found nothing new: presents, then waits briefly for a host event.
void platformIdle();
// Reports a keyboard poll to the front-end.
void platformKeyboardPolled(bool keyWaiting);
// Milliseconds on a steady clock, for timing input (the simulated clock where there is one).
long long platformMilliseconds();
// Nanoseconds on the host's monotonic clock, never simulated: for pacing and frame timing.
long long platformMonotonicNs();
// About a frame: how often a tick presents, and the longest slice of a pace wait.
constexpr long long FrameIntervalNs = 16'666'667;
// Pumps the front-end's events now, standing in for the pump of the next tick.
void platformPumpNow();
// Forces a present at the next tick (after a large change such as a mode switch).
void platformInvalidate();

// ---- The host's own message box ----

// A front-end that can show the host's message box (a window user has no terminal to read)
// installs it when it opens; null removes it.
void setHostMessageBox(void (*show)(const char* title, const char* text));
// Shows the message in the host's message box and waits until the user closes it; nothing
// where no front-end installed one.
void showHostMessage(const char* title, const char* text);

// ---- What the program is doing, for the front-ends' titles ----

enum class Activity {
    Menus,           // the text screen's menus and dialogs
    DesignSuns,      // the designer before its first right click
    DesignPlanets,   // the designer placing planets
    DesignLaunch,    // a planet placed, waiting for the click that launches it
    Drawing,         // a draw function that a click or a key stops
    DrawingZoomed,   // the same, drawing only the zoom window, which a middle click cannot change
    DrawingKeysOnly, // a draw function that only a key stops
    ZoomSelection,   // two clicks choose the zoom window
    PaletteCycle,    // random palettes over the finished picture
};
// No tick and no device query: it only tells the front-end.
void setActivity(Activity activity);
Activity currentActivity();
// Whether the activity is one of a draw function's.
bool isDrawingActivity(Activity activity);

// ---- What the program says to the user, in the front-ends' titles ----

// What just happened ("saved as record 3"): the titles show it until the next message, until the
// activity changes, or for MessageShownMs.
constexpr long long MessageShownMs = 8000;
void setTitleMessage(const std::string& text);
// The message to show now, "" for none.
std::string titleMessage();
// A word every title carries for the whole run ("examples"), "" for none.
void setRunLabel(const std::string& label);
const std::string& runLabel();

// ---- Ending ----

// What the program does when the user closes the window or the process is told to end:
// it must end the program as its "Exit" does. Set once by the program at start.
// The handler is called with the context given here.
void setQuitHandler(void (*handler)(void* context), void* context);
// A front-end asks to end the program (window closed, SIGTERM); runs the quit handler once.
void requestQuit();
// Hook run just before the process ends (tests use it to catch the end).
void setExitHook(void (*hook)(int status));
// Gives the screen back, writes the exit screen if one was asked for, and ends the process.
[[noreturn]] void platformExit(int status);
// Hook run as the process ends, before the front-end gives the screen back (the host writes
// the exit screen with it); null for none.
void setBeforeExitHook(void (*hook)());
// The front-end's display went away (the X server ended, an ssh -X connection dropped): the
// program ends as "Exit" does without it, and line goes to standard error. An end already
// under way is finished instead. Never returns.
[[noreturn]] void endForLostDisplay(const std::string& line);
// A line for standard error once the screen is given back at the end (a file that could not
// be written, say); the lines come out in the order they were added.
void addExitNote(const std::string& line);
// A message for the host's message box (setHostMessageBox), shown once the display is given back
// and the exit notes are written, before the process ends; nothing where there is no such box.
void setExitMessage(const std::string& title, const std::string& text);
