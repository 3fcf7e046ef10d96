// SPDX-License-Identifier: GPL-3.0-or-later
// The window front-end's one record and the functions its files share: presenting
// (present.cpp), host keys and the capture (hostkeys.cpp), keys (keys.cpp), the mouse
// (mouse.cpp), events (events.cpp), sound (sound.cpp), a child program's terminal (child.cpp),
// opening and closing (frontend.cpp). Part of the window front-end; nothing else includes it.
#pragma once

#include <SDL.h>

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "host/paletteblend.h"
#include "host/renderer.h"
#include "host/scaler.h"
#include "pc/frontend.h"
#include "pc/mouse.h"
#include "pc/textdisplay.h"

namespace window {

// Runs of picture rows that changed, each with the columns in which they did (inclusive).
struct Band {
    int top, bottom, left, right;
};

struct WindowState {
    bool open = false;
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;  // the window's own, owned by SDL
    bool fullRedraw = true;          // the window lost what it showed (new size, exposed)
    bool fullscreen = false;
    bool captured = false;  // Ctrl+F10: the pointer is held by the window and moves nothing else
    // The host pointer: over the window at (pointerX, pointerY) in window pixels (when not
    // captured), or where the captured motion has taken it, in fractions of the picture.
    bool pointerInside = false;
    int pointerX = 0, pointerY = 0;
    double capturedX = 0.5, capturedY = 0.5;
    bool pointerHidden = false;
    std::string shownTitle;  // the title shown
    int heldAs[3] = {LeftButton, MiddleButton, RightButton};  // the PC button each host button became
    // Keys: the scan code for the text that the last key press types, and whether that press
    // was taken as a keystroke of its own (Ctrl or Alt combinations), so its text is dropped.
    uint8_t textScanCode = 0;
    bool textTaken = false;
    uint16_t heldModifiers = 0;  // the ...Down bits of the extended shift state
    uint16_t lockStates = 0;     // the ...On bits
    // What the window shows now.
    bool shownValid = false;
    bool shownGraphics = false;
    uint8_t shownCells[TextColumns * TextRows * 2] = {};
    uint8_t shownMode = 0, shownCursorColumn = 0, shownCursorRow = 0, shownCursorStart = 0, shownCursorEnd = 0;
    bool shownCursorVisible = false, shownBlinkOn = false, shownCursorOn = false;
    uint64_t shownGeneration = 0;
    std::vector<uint8_t> shownPixels;
    uint8_t shownPalette[256][3] = {};
    PaletteView paletteView;  // the calm palette cycle
    std::vector<uint32_t> shownArgb;  // the picture as the window shows it, 0xAARRGGBB
    int shownWidth = 0, shownHeight = 0;
    // Changed rows that wait for the scaling thread to be free (present.cpp).
    std::vector<Band> waitingBands;
    bool waitingAll = false;
    Uint32 lastFrameMs = 0;
    bool frameDrawn = false;  // lastFrameMs holds a frame's time
    bool iconShown = false;   // set in the first idle wait, so drawing it delays no picture
    // Sound.
    bool audioTried = false;
    SDL_AudioDeviceID audio = 0;
    // The window was closed while a child program ran: the program ends at the next pump.
    bool quitPending = false;
};

// The front-end's one record: the functions of a Frontend take no context, as the PC's
// devices they stand beside take none.
extern WindowState win;

// ---- Presenting (present.cpp) ----

// The window's surface, again after the window changed size.
void fetchSurface();
// Sends what the scaling thread has put into the surface to the display (at each pump).
void sendScaled();
// Ends the scaling thread (before the window goes).
void stopScaler();
// Returns once everything presented is scaled into the surface.
void waitUntilScaled();
// Shows the display as it is now, at most once a frame.
void present();

// ---- Host keys and the mouse capture (hostkeys.cpp) ----

// Captured, the pointer moves on from where it stood; released, the host pointer is put where
// the captured motion took it, so the cross-hair does not jump.
void setCaptured(bool on);
// The title says what just happened, what the mouse and the keys do now, and the pace.
void updateTitle();
// Alt+Enter, Ctrl+F10, Ctrl+F5, Pause, Ctrl+F9, Ctrl+F11 and Ctrl+F12 belong to the host and do
// not reach the program: true when e was one of them.
bool hostKey(const SDL_KeyboardEvent& e);

// ---- Keys (keys.cpp) ----

// The shift state of the keys held and the locks, into the PC's keyboard.
void publishShiftState();
// Every key event first: the modifiers held and the lock states.
void trackModifiers(const SDL_KeyboardEvent& e, bool down);
// A key press that is a keystroke by itself; characters come with the text event that follows.
void keyDown(const SDL_KeyboardEvent& e);
// What the user typed, as the layout gives it (AltGr and dead keys included).
void textTyped(const char* utf8);

// ---- The mouse (mouse.cpp) ----

// Motion of the host pointer to window pixel (x, y), by (dx, dy) window pixels.
void pointerMotion(int x, int y, int dx, int dy);
// After the events of a pump: the cross-hair is kept under the pointer also when the picture
// changed under it, and the host pointer is hidden while it stands over a graphics picture.
void pointerAfterEvents();
void buttonEvent(const SDL_MouseButtonEvent& e, bool down);
// The window lost the keyboard: the capture ends, no button and no modifier stays held.
void focusLost();

// ---- Events (events.cpp) ----

void windowEvent(const SDL_WindowEvent& e);
void pumpEvents();
void waitForEvent(int timeoutMs);
// Set by the hang-up signal's handler, hungUp: the program ends at the next pump.
extern volatile sig_atomic_t hangupSignalled;
void hungUp(int);

// ---- Sound (sound.cpp) ----

void tone(int frequencyHz, int durationMs);
void bell();

// ---- A child program in a terminal drawn in the window (child.cpp) ----

int runChild(const char* path, char* const* environment);

// ---- Opening and closing (frontend.cpp) ----

// The icon the program draws, shown in the first idle wait, so drawing it delays no picture.
void showIcon();

}  // namespace window
