// SPDX-License-Identifier: GPL-3.0-or-later
// The window front-end. The text screen is rendered at 720 × 400 and the graphics screen at
// its own resolution; either is scaled into a 4:3 box of the window, crisp at any size (exact
// pixels at whole multiples; host/scaler.h). Host events become keystrokes, mickeys and buttons
// here and nowhere else. This file opens and closes the window; host/window/window.h names the
// files of the rest.
#include "host/window/frontend.h"

#ifndef TAV_HAVE_SDL2

const Frontend* windowFrontend() { return nullptr; }
void waitForWindowScaling() {}

#else

#include <signal.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "formats/pcfont.h"
#include "host/icon.h"
#include "host/sdlkeys.h"
#include "host/window/window.h"
#include "host/window/xconnection.h"

namespace window {

WindowState win;

// The icon the program draws (host/icon.h), for the window's frame and the desktop's lists.
void showIcon() {
    win.iconShown = true;
    constexpr int Size = 64;
    Picture icon = drawIcon(Size);
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(icon.rgba.data(), Size, Size, 32, Size * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;  // a window without an icon still serves
    SDL_SetWindowIcon(win.window, surface);
    SDL_FreeSurface(surface);
}

namespace {

constexpr const char* Title = "T.A.V.";

// The window starts as large as fits the screen in steps of half the 720 × 540 picture.
void initialSize(int& width, int& height) {
    width = 720;
    height = 540;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
    for (int half = 4; half >= 2; --half) {
        int w = 360 * half, h = 270 * half;
        if (w <= usable.w * 9 / 10 && h <= usable.h * 9 / 10) {
            width = w;
            height = h;
            return;
        }
    }
}

// An error box of the desktop; it needs no window of ours (the program's may be closed).
void showMessageBox(const char* title, const char* text) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, nullptr);
}

// The X server went away: nothing more can be shown or asked of it, and the program ends as
// "Exit" does (the settings are written) with a line that says why.
void displayWentAway() {
    win.open = false;  // no SDL call from here on: each would end in Xlib again
    endForLostDisplay("T.A.V.: the connection to the X display was lost; the program ended as Exit does");
}

bool openWindow(std::string& error) {
    if (!pcFont().loaded) {
        error = pcFont().error;
        return false;
    }
    SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_SCALING, "0");  // true device deltas in relative mode
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The window's own shared-memory surface: changed rectangles go to the display as they are,
    // without a renderer redrawing the whole window for each one.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The name the desktop shows for it (audio mixers, screensaver inhibitors); the window's
    // class is the executable's name, "tav".
    SDL_SetHint(SDL_HINT_APP_NAME, "T.A.V.");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    // Without a reachable display SDL falls back to drivers that show nothing; those serve
    // only when they were asked for by name (the tests do).
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
                   std::strcmp(driver, "evdev") == 0) &&
        !(asked && std::strcmp(asked, driver) == 0)) {
        error = "no display can be reached for a window";
        SDL_Quit();
        return false;
    }
    int width, height;
    initialSize(width, height);
    win.window = SDL_CreateWindow(Title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (win.window) win.surface = SDL_GetWindowSurface(win.window);
    if (!win.window || !win.surface) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        if (win.window) SDL_DestroyWindow(win.window);
        win.window = nullptr;
        SDL_Quit();
        return false;
    }
    SDL_SetWindowMinimumSize(win.window, 320, 240);
    SDL_StartTextInput();
    struct sigaction sa{};
    sa.sa_handler = hungUp;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGHUP, &sa, nullptr);
    watchXConnection(displayWentAway);
    win.lockStates = lockStatesOf(SDL_GetModState());
    win.open = true;
    win.shownValid = false;
    win.fullRedraw = true;
    win.frameDrawn = false;
    publishShiftState();
    setHostMessageBox(showMessageBox);
    return true;
}

void closeWindow() {
    if (!win.open) return;
    win.open = false;
    if (win.audio) SDL_CloseAudioDevice(win.audio);
    stopScaler();
    SDL_DestroyWindow(win.window);
    SDL_Quit();
    win = WindowState{};
}

const Frontend Window = {"window", openWindow, pumpEvents, present, waitForEvent, runChild,
                         tone, bell, closeWindow, nullptr, false, false, true};

}  // namespace

}  // namespace window

const Frontend* windowFrontend() { return &window::Window; }

#endif
