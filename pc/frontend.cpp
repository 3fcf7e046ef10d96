// SPDX-License-Identifier: GPL-3.0-or-later
#include "pc/frontend.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "model/visibletext.h"

namespace {

std::vector<std::string> exitNotes;
std::string exitMessageTitle, exitMessageText;  // for the host's message box at the end
int endingStatus = -1;  // the status of the end under way, -1 while none is

const Frontend* current = nullptr;
void (*quitHandler)(void*) = nullptr;
void* quitContext = nullptr;
void (*exitHook)(int) = nullptr;
void (*beforeExitHook)() = nullptr;
bool quitting = false;
void (*hostMessageBox)(const char*, const char*) = nullptr;
Activity activity = Activity::Menus;
std::string message, label;
Activity messageActivity = Activity::Menus;
long long messageNs = 0;

constexpr long long PumpIntervalNs = 1'000'000;      // about a millisecond
constexpr int IdleWaitMs = 10;

long long lastPumpNs = 0, lastPresentNs = 0;
long long simulatedMs = 0;

void nothing() {}
void nothingWait(int) {}
int noChild(const char*, char* const*) { return -1; }
bool openNothing(std::string&) { return true; }

// Until a front-end is chosen (and in unit tests that need none) the devices stand alone.
const Frontend Detached = {"detached", openNothing, nothing, nothing, nothingWait, noChild,
                           nullptr, nullptr, nothing, nullptr, false, false, false};

}  // namespace

void useFrontend(const Frontend* frontend) { current = frontend ? frontend : &Detached; }

const Frontend& activeFrontend() { return current ? *current : Detached; }

long long platformMonotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1'000'000'000LL + t.tv_nsec;
}

void platformPumpNow() {
    lastPumpNs = platformMonotonicNs();
    activeFrontend().pumpEvents();
}

void platformTick() {
    const Frontend& f = activeFrontend();
    long long now = platformMonotonicNs();
    if (f.pumpEveryTick || now - lastPumpNs >= PumpIntervalNs) {
        lastPumpNs = now;
        f.pumpEvents();
    }
    if (now - lastPresentNs >= FrameIntervalNs) {
        lastPresentNs = now;
        f.present();
    }
}

void platformIdle() {
    const Frontend& f = activeFrontend();
    f.present();
    lastPresentNs = platformMonotonicNs();
    f.waitForEvent(IdleWaitMs);
    if (f.simulatedTime) simulatedMs += IdleWaitMs;
}

long long platformMilliseconds() {
    return activeFrontend().simulatedTime ? simulatedMs : platformMonotonicNs() / 1'000'000;
}

void platformKeyboardPolled(bool keyWaiting) {
    const Frontend& f = activeFrontend();
    if (f.keyboardPolled) f.keyboardPolled(keyWaiting);
}

void platformInvalidate() { lastPresentNs = 0; }

void setHostMessageBox(void (*show)(const char*, const char*)) { hostMessageBox = show; }

void showHostMessage(const char* title, const char* text) {
    if (hostMessageBox) hostMessageBox(title, text);
}
void setActivity(Activity a) { activity = a; }

Activity currentActivity() { return activity; }

bool isDrawingActivity(Activity a) {
    return a == Activity::Drawing || a == Activity::DrawingZoomed || a == Activity::DrawingKeysOnly;
}

void setTitleMessage(const std::string& text) {
    message = text;
    messageActivity = activity;
    messageNs = platformMonotonicNs();
}

std::string titleMessage() {
    if (message.empty()) return "";
    if (activity != messageActivity || platformMonotonicNs() - messageNs > MessageShownMs * 1'000'000) message.clear();
    return message;
}

void setRunLabel(const std::string& text) { label = text; }

const std::string& runLabel() { return label; }

void setQuitHandler(void (*handler)(void*), void* context) {
    quitHandler = handler;
    quitContext = context;
}

void requestQuit() {
    if (quitting) return;
    quitting = true;
    if (quitHandler) quitHandler(quitContext);
    platformExit(0);
}

void setExitHook(void (*hook)(int)) { exitHook = hook; }

void setBeforeExitHook(void (*hook)()) { beforeExitHook = hook; }

void addExitNote(const std::string& line) { exitNotes.push_back(line); }

void setExitMessage(const std::string& title, const std::string& text) {
    exitMessageTitle = title;
    exitMessageText = text;
}

namespace {

// The end once the display is given back: the lines for standard error, then the process ends.
[[noreturn]] void finishExit(int status) {
    // A note may quote a file's name: nothing of it acts on the terminal.
    for (const std::string& line : exitNotes) std::fprintf(stderr, "%s\n", visibleText(line).c_str());
    exitNotes.clear();
    std::fflush(stderr);
    if (!exitMessageText.empty()) {
        std::string title = exitMessageTitle, text = exitMessageText;
        exitMessageTitle.clear();
        exitMessageText.clear();
        showHostMessage(title.c_str(), text.c_str());
    }
    endingStatus = -1;
    if (exitHook) exitHook(status);
    std::exit(status);
}

}  // namespace

void endForLostDisplay(const std::string& line) {
    addExitNote(line);
    if (endingStatus < 0) requestQuit();  // the same end as a closed window; it does not return
    // The display went while an end was giving it back: that end is finished without it.
    finishExit(endingStatus < 0 ? 0 : endingStatus);
}

void platformExit(int status) {
    endingStatus = status;
    if (beforeExitHook) beforeExitHook();
    activeFrontend().present();
    activeFrontend().close();
    finishExit(status);
}
