// SPDX-License-Identifier: GPL-3.0-or-later
// Host keys and the mouse capture: the keys that belong to the window (full screen, the
// capture, a screenshot, the pause, the pace) and the title that says what they do.

#include "host/hosttitle.h"
#include "host/pointer.h"
#include "host/snapshot.h"
#include "host/window/window.h"
#include "pc/mouse.h"
#include "pc/pace.h"
#include "pc/speaker.h"

namespace window {

namespace {

// A PNG of what the screen shows, under a name that no earlier file has.
void saveScreenshot() {
    std::string name = writeNumberedScreenShot();
    if (name.empty()) soundBell();  // nothing could be written
    setTitleMessage(name.empty() ? "no picture could be written" : "the screen is in " + name);
}

void toggleFullscreen() {
    win.fullscreen = !win.fullscreen;
    SDL_SetWindowFullscreen(win.window, win.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    win.shownValid = false;
}

}  // namespace

void setCaptured(bool on) {
    if (on && !mouse.installed) return;
    win.captured = on;
    SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
    if (on) {
        win.capturedX = mouse.pointerKnown ? mouse.pointerX : 0.5;
        win.capturedY = mouse.pointerKnown ? mouse.pointerY : 0.5;
    } else if (win.surface) {
        int x, y;
        outputPixelOf(win.capturedX, win.capturedY, win.surface->w, win.surface->h, x, y);
        SDL_WarpMouseInWindow(win.window, x, y);
    }
}

void updateTitle() {
    TitleFacts facts = programTitleFacts();
    facts.captured = win.captured;
    facts.middle = "Ctrl+left";
    std::string title = hostTitle(facts);
    if (title == win.shownTitle) return;
    win.shownTitle = title;
    SDL_SetWindowTitle(win.window, title.c_str());
}

bool hostKey(const SDL_KeyboardEvent& e) {
    SDL_Keymod mod = SDL_Keymod(e.keysym.mod);
    SDL_Scancode sc = e.keysym.scancode;
    if ((mod & KMOD_ALT) && (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER)) {
        if (!e.repeat) toggleFullscreen();
        return true;
    }
    if ((mod & KMOD_CTRL) && sc == SDL_SCANCODE_F10) {
        if (!e.repeat) setCaptured(!win.captured);
        return true;
    }
    if ((mod & KMOD_CTRL) && sc == SDL_SCANCODE_F5) {
        if (!e.repeat) saveScreenshot();
        return true;
    }
    if (sc == SDL_SCANCODE_PAUSE || ((mod & KMOD_CTRL) && sc == SDL_SCANCODE_F9)) {
        if (!e.repeat) togglePause();
        return true;
    }
    if ((mod & KMOD_CTRL) && (sc == SDL_SCANCODE_F11 || sc == SDL_SCANCODE_F12)) {
        if (sc == SDL_SCANCODE_F11) slowerPace();
        else fasterPace();
        return true;
    }
    return false;
}

}  // namespace window
