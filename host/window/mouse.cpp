// SPDX-License-Identifier: GPL-3.0-or-later
// The mouse: the host pointer over the window, or captured by it, becomes the PC mouse
// (the mapping onto the picture: host/pointer.h).

#include "host/pointer.h"
#include "host/window/window.h"
#include "pc/graphics.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"

namespace window {

namespace {

// The window's size; the first window's before it has a surface.
int outputWidth() { return win.surface ? win.surface->w : 720; }
int outputHeight() { return win.surface ? win.surface->h : 540; }

}  // namespace

void pointerMotion(int x, int y, int dx, int dy) {
    double fx, fy;
    if (win.captured) {
        moveCapturedPointer(win.capturedX, win.capturedY, dx, dy, outputWidth(), outputHeight());
        fx = win.capturedX;
        fy = win.capturedY;
    } else {
        win.pointerInside = true;
        win.pointerX = x;
        win.pointerY = y;
        pictureFraction(x, y, outputWidth(), outputHeight(), fx, fy);
    }
    pointerMoved(fx, fy, dx * MickeysPerHostPixel, dy * MickeysPerHostPixel);
    // The text screen's 80 × 25 cells fill the picture.
    bool overText = !graphics.active && fx >= 0 && fx < 1 && fy >= 0 && fy < 1;
    pointerOverCell(overText ? int(fx * 80) + 1 : 0, overText ? int(fy * 25) + 1 : 0);
}

void pointerAfterEvents() {
    bool overPicture = false;
    if (!win.captured && win.pointerInside && graphics.active) {
        double fx, fy;
        pictureFraction(win.pointerX, win.pointerY, outputWidth(), outputHeight(), fx, fy);
        pointerMoved(fx, fy, 0, 0);
        overPicture = fx >= 0 && fx < 1 && fy >= 0 && fy < 1;
    }
    if (overPicture != win.pointerHidden) {
        win.pointerHidden = overPicture;
        SDL_ShowCursor(overPicture ? SDL_DISABLE : SDL_ENABLE);
    }
}

void buttonEvent(const SDL_MouseButtonEvent& e, bool down) {
    int host = e.button == SDL_BUTTON_LEFT ? 0 : e.button == SDL_BUTTON_MIDDLE ? 1 : e.button == SDL_BUTTON_RIGHT ? 2 : -1;
    if (host < 0) return;
    // The pointer is where the click is, also when no motion came before it.
    if (!win.captured) pointerMotion(e.x, e.y, 0, 0);
    if (down) {
        int pc = pcButtonOf(host, win.heldModifiers & (LeftCtrlDown | RightCtrlDown));
        win.heldAs[host] = pc;
        setMouseButton(pc, true);
    } else {
        setMouseButton(win.heldAs[host], false);
    }
}

void focusLost() {
    if (win.captured) setCaptured(false);
    for (int b = 0; b < 3; ++b) setMouseButton(b, false);
    win.heldModifiers = 0;
    publishShiftState();
}

}  // namespace window
