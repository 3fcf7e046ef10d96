// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/headless/frontend.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <vector>

#include "host/childprocess.h"
#include "host/headless/script.h"
#include "host/snapshot.h"
#include "model/visibletext.h"
#include "pc/clock.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"

namespace {

struct Event {
    enum Kind { Key, Motion, ButtonDown, ButtonUp, Shift, Point, Wheel } kind;
    Keystroke key;
    int a = 0, b = 0;
};

// The program has taken everything when it found the keyboard empty this many times since
// the last event was handed over: by then an event handed over in the middle of an input pass
// has been read in the next pass and acted upon.
constexpr int EmptyPollsForSettled = 3;

// A press waits until the program has taken the press of that button before it, so that two
// clicks stay two clicks however soon the second comes; a program that reads no buttons
// gets it after this many ticks all the same.
constexpr int TicksAPressWaits = 200;

struct HeadlessState {
    std::vector<ScriptCommand> script;
    size_t next = 0;  // next command to read
    std::deque<Event> queue;
    bool waitPending = false;
    long long pollsPending = 0;
    int emptyPollsSinceDelivery = 0;
    int ticksWaited = 0;  // by the press at the front of the queue
};

// The front-end's one record: the functions of a Frontend take no context, as the PC's
// devices they stand beside take none.
HeadlessState state;

// Set by the SIGTERM and SIGHUP handlers; the next tick ends the program as "Exit" does.
volatile sig_atomic_t quitSignalled = 0;

void askedToQuit(int) { quitSignalled = 1; }

bool settled() { return state.queue.empty() && state.emptyPollsSinceDelivery >= EmptyPollsForSettled; }

void report(bool ok, const ScriptCommand& c) {
    if (!ok) std::fprintf(stderr, "tav: script line %d: cannot write %s\n", c.line, visibleText(c.path).c_str());
}

void execute(const ScriptCommand& c) {
    switch (c.op) {
        case ScriptOp::Key: state.queue.push_back({Event::Key, c.key}); break;
        case ScriptOp::Type:
            for (const Keystroke& k : c.keys) state.queue.push_back({Event::Key, k});
            break;
        case ScriptOp::Mouse: state.queue.push_back({Event::Motion, {}, c.a, c.b}); break;
        case ScriptOp::Press: state.queue.push_back({Event::ButtonDown, {}, c.a}); break;
        case ScriptOp::Release: state.queue.push_back({Event::ButtonUp, {}, c.a}); break;
        case ScriptOp::Click:
            state.queue.push_back({Event::ButtonDown, {}, c.a});
            state.queue.push_back({Event::ButtonUp, {}, c.a});
            break;
        case ScriptOp::Shift: state.queue.push_back({Event::Shift, {}, c.a}); break;
        case ScriptOp::Point: state.queue.push_back({Event::Point, {}, c.a, c.b}); break;
        case ScriptOp::Wheel: state.queue.push_back({Event::Wheel, {}, c.a}); break;
        case ScriptOp::Date: setFixedDate(c.a, c.b, c.c); break;
        case ScriptOp::Time: setFixedTime(c.a, c.b, c.c); break;
        case ScriptOp::Wait: state.waitPending = true; break;
        case ScriptOp::Polls: state.pollsPending = c.a; break;
        case ScriptOp::Screen: report(writeScreenText(hostPath(c.path)), c); break;
        case ScriptOp::Attrs: report(writeScreenAttributes(hostPath(c.path)), c); break;
        case ScriptOp::Shot: report(writeScreenShot(hostPath(c.path)), c); break;
    }
}

// Reads commands until one makes the script wait for the program.
void advanceScript() {
    for (;;) {
        if (state.waitPending) {
            if (!settled()) return;
            state.waitPending = false;
        }
        if (state.pollsPending > 0 || state.next >= state.script.size()) return;
        execute(state.script[state.next++]);
    }
}

// Hands over one queued event; a keystroke waits while the keyboard buffer is full.
void deliverOne() {
    if (state.queue.empty()) return;
    Event& e = state.queue.front();
    switch (e.kind) {
        case Event::Key:
            if (keyboard.count == KeyboardBufferSize) return;
            pushKeystroke(e.key);
            break;
        case Event::Motion: addMouseMotion(e.a, e.b); break;
        case Event::ButtonDown:
            if ((mouse.untakenPresses & (1 << e.a)) && ++state.ticksWaited < TicksAPressWaits) return;
            setMouseButton(e.a, true);
            break;
        case Event::ButtonUp: setMouseButton(e.a, false); break;
        case Event::Shift: setShiftState(uint16_t(e.a)); break;
        case Event::Point: pointerOverCell(e.a, e.b); break;
        case Event::Wheel: addWheelSteps(e.a); break;
    }
    state.ticksWaited = 0;
    state.queue.pop_front();
    state.emptyPollsSinceDelivery = 0;
}

void pump() {
    if (quitSignalled) {
        quitSignalled = 0;
        requestQuit();
    }
    advanceScript();
    deliverOne();
}

void keyboardPolled(bool keyWaiting) {
    if (state.pollsPending > 0) --state.pollsPending;
    if (keyWaiting) {
        state.emptyPollsSinceDelivery = 0;
        return;
    }
    if (state.emptyPollsSinceDelivery < EmptyPollsForSettled) ++state.emptyPollsSinceDelivery;
    if (settled() && !state.waitPending && state.pollsPending == 0 && state.next >= state.script.size()) {
        std::fprintf(stderr, "tav: the script is used up while the program waits for input\n");
        platformExit(ScriptUsedUpStatus);
    }
}

bool openHeadless(std::string&) {
    struct sigaction sa{};
    sa.sa_handler = askedToQuit;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    return true;
}
void nothing() {}
void noWait(int) {}
// There is no terminal to hand over: the child reads nothing and its output is dropped.
int runChild(const char* path, char* const* environment) {
    pid_t pid = startChildProgram(path, ChildFiles::NullDevice, environment);
    return pid < 0 ? pid : waitChildProgram(pid);
}

const Frontend Headless = {"headless", openHeadless, pump, nothing, noWait, runChild,
                           nullptr, nullptr, nothing, keyboardPolled, true, true, false};  // never paced

}  // namespace

const Frontend* headlessFrontend() { return &Headless; }

bool loadHeadlessScript(const std::string& text, std::string& error) {
    state = HeadlessState{};
    return parseScript(text, state.script, error);
}

namespace {

// A script is lines of words; one larger than this is no script (an endless device, say).
constexpr size_t MaxScriptBytes = size_t(16) << 20;

// Reads in whole, up to the limit; false with a message when the stream holds more.
bool readScript(std::istream& in, const std::string& shown, std::string& text, std::string& error) {
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, size_t(in.gcount()));
        if (text.size() > MaxScriptBytes) {
            error = "the script " + shown + " is larger than 16 MiB";
            return false;
        }
    }
    return true;
}

}  // namespace

bool loadHeadlessScriptFile(const std::string& path, std::string& error) {
    std::string text;
    std::string shown = visibleText(path);
    if (path == "-") {
        if (!readScript(std::cin, "on standard input", text, error)) return false;
    } else {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            error = "cannot read the script " + shown;
            return false;
        }
        if (!readScript(in, shown, text, error)) return false;
    }
    return loadHeadlessScript(text, error);
}
