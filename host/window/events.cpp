// SPDX-License-Identifier: GPL-3.0-or-later
// Events: SDL's events, each to the part of the front-end it is for; the idle wait.

#include "host/sdlkeys.h"
#include "host/window/window.h"
#include "pc/frontend.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"

namespace window {

// Set by hungUp, which as a signal handler does no more than store this flag. pumpEvents clears it
// and asks the program to quit; runChild only reads it, so the hang-up that ended a child still
// reaches the program at the next pump.
volatile sig_atomic_t hangupSignalled = 0;

void hungUp(int) { hangupSignalled = 1; }

void windowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: focusLost(); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // The locks can change while another window has the keyboard, so they are read afresh;
            // SDL's modifier state has no Insert, so that bit is carried over.
            win.lockStates = uint16_t((win.lockStates & InsertOn) | lockStatesOf(SDL_GetModState()));
            publishShiftState();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: fetchSurface(); break;
        case SDL_WINDOWEVENT_LEAVE:
            win.pointerInside = false;
            // Cells count from 1, so 0, 0 means that the pointer is over none.
            if (!win.captured) pointerOverCell(0, 0);
            break;
        case SDL_WINDOWEVENT_ENTER:
            if (!win.captured) {
                int x, y;
                SDL_GetMouseState(&x, &y);
                // Zero deltas: entering the window sets the position without adding mickeys.
                pointerMotion(x, y, 0, 0);
            }
            break;
        case SDL_WINDOWEVENT_EXPOSED: win.fullRedraw = true; break;
        default: break;
    }
}

namespace {

void handleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: requestQuit(); break;
        case SDL_KEYDOWN:
            trackModifiers(e.key, true);
            if (hostKey(e.key)) win.textTaken = true;
            else keyDown(e.key);
            break;
        case SDL_KEYUP: trackModifiers(e.key, false); break;
        case SDL_TEXTINPUT: textTyped(e.text.text); break;
        case SDL_MOUSEMOTION: pointerMotion(e.motion.x, e.motion.y, e.motion.xrel, e.motion.yrel); break;
        case SDL_MOUSEBUTTONDOWN: buttonEvent(e.button, true); break;
        case SDL_MOUSEBUTTONUP: buttonEvent(e.button, false); break;
        case SDL_MOUSEWHEEL:  // y is positive away from the user unless the system flips it
            addWheelSteps(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? e.wheel.y : -e.wheel.y);
            break;
        case SDL_WINDOWEVENT: windowEvent(e.window); break;
        default: break;
    }
}

}  // namespace

void pumpEvents() {
    if (!win.open) return;
    // runChild takes SDL_QUIT from the queue itself and leaves quitPending for this pump. Both
    // flags are cleared first, so one hang-up makes one request.
    if (hangupSignalled || win.quitPending) {
        hangupSignalled = 0;
        win.quitPending = false;
        requestQuit();
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e);
    // After the events, because a size change among them replaces the surface and drops the
    // rectangles scaled for the old one.
    sendScaled();
    pointerAfterEvents();
    updateTitle();
}

void waitForEvent(int timeoutMs) {
    if (!win.open || hangupSignalled || win.quitPending) return;
    if (!win.iconShown) showIcon();  // the program has shown its screen and waits for input
    // With a null event SDL leaves what arrived in the queue, for pumpEvents to take.
    SDL_WaitEventTimeout(nullptr, timeoutMs);
}

}  // namespace window
