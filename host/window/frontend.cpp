// The window front-end. The text screen is rendered at 720 × 400 and the graphics screen at
// its own resolution; either is scaled into a 4:3 box of the window, crisp at any size (exact
// pixels at whole multiples; host/scaler.h). Host events become keystrokes, mickeys and buttons
// here and nowhere else.
#include "host/window/frontend.h"

#ifndef TAV_HAVE_SDL2

const Frontend* windowFrontend() { return nullptr; }

#else

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "host/childprocess.h"
#include "formats/cp437.h"
#include "host/font.h"
#include "host/icon.h"
#include "host/hosttitle.h"
#include "host/keyvariants.h"
#include "host/paletteblend.h"
#include "host/pckeys.h"
#include "host/renderer.h"
#include "host/scaler.h"
#include "host/snapshot.h"
#include "host/window/vterm.h"
#include "host/window/xconnection.h"
#include "pc/graphics.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/pace.h"
#include "pc/speaker.h"
#include "pc/textdisplay.h"

namespace {

// The VGA blinks characters every 16 of its 70 frames a second, the cursor twice as fast.
constexpr Uint32 BlinkHalfPeriodMs = 229, CursorHalfPeriodMs = 114;
constexpr Uint32 FrameMs = 16;
// Equal counts per inch on both axes: two mickeys a window pixel, across and down. In a
// graphics mode the cross-hair goes under the pointer instead (pc/mouse.h).
constexpr int MickeysPerHostPixel = 2;
constexpr int AudioRate = 44100;
constexpr const char* Title = "T.A.V.";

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
    // The title shown, and what it was made from.
    std::string shownTitle;
    Activity titleActivity = Activity::Menus;
    unsigned titlePace = ~0u;
    bool titleCaptured = false;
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
    Picture picture;                  // the next text picture
    AxisScale across, down;           // the picture's columns and rows onto the box's
    std::vector<uint32_t> scaleRows;  // the scaler's rows between the two axes
    std::vector<uint32_t> scaled;     // a band scaled, for surfaces of other formats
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
WindowState win;
volatile sig_atomic_t hangupSignalled = 0;

void hungUp(int) { hangupSignalled = 1; }

// ---- Presenting ----
//
// The picture (the text screen at 720 × 400, or the graphics screen at its own resolution) is
// kept as last shown; a new one is compared with it, and only the rectangle that changed is
// scaled into the window's surface and sent to the display.

// Runs of picture rows that changed, each with the columns in which they did (inclusive).
struct Band {
    int top, bottom, left, right;
};

void addChangedRow(std::vector<Band>& bands, int y, int first, int last) {
    if (!bands.empty() && bands.back().bottom == y - 1) {
        Band& b = bands.back();
        b.bottom = y;
        if (first < b.left) b.left = first;
        if (last > b.right) b.right = last;
        return;
    }
    bands.push_back({y, y, first, last});
}


void fetchSurface() {
    win.surface = SDL_GetWindowSurface(win.window);
    win.fullRedraw = true;
}

// Scales the picture's bands into the window surface and sends them to the display.
void showBands(const std::vector<Band>& bands) {
    SDL_Surface* surface = win.surface;
    if (!surface || bands.empty()) return;
    int pw = win.shownWidth, ph = win.shownHeight;
    ScreenRect box = letterboxRect(surface->w, surface->h, pw, ph);
    bool direct = surface->format->format == SDL_PIXELFORMAT_RGB888 || surface->format->format == SDL_PIXELFORMAT_ARGB8888;
    if (win.across.source != pw || win.across.destination != box.width) win.across = makeAxisScale(pw, box.width);
    if (win.down.source != ph || win.down.destination != box.height) win.down = makeAxisScale(ph, box.height);
    std::vector<SDL_Rect> rects;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    for (const Band& b : bands) {
        int bx0, bx1, by0, by1;  // in the box
        destinationSpan(win.across, b.left, b.right, &bx0, &bx1);
        destinationSpan(win.down, b.top, b.bottom, &by0, &by1);
        if (bx1 <= bx0 || by1 <= by0) continue;
        int x0 = box.x + bx0, y0 = box.y + by0, w = bx1 - bx0, h = by1 - by0;
        uint8_t* target = static_cast<uint8_t*>(surface->pixels) + size_t(y0) * surface->pitch + size_t(x0) * 4;
        size_t pitch = surface->pitch;
        if (!direct) {
            win.scaled.resize(size_t(w) * h);
            target = reinterpret_cast<uint8_t*>(win.scaled.data());
            pitch = size_t(w) * 4;
        }
        scaleInto(win.shownArgb.data(), win.across, win.down, bx0, by0, w, h, reinterpret_cast<uint32_t*>(target),
                  pitch / 4, win.scaleRows);
        if (!direct) {
            uint8_t* into = static_cast<uint8_t*>(surface->pixels) + size_t(y0) * surface->pitch +
                            size_t(x0) * surface->format->BytesPerPixel;
            SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_ARGB8888, win.scaled.data(), w * 4, surface->format->format, into,
                              surface->pitch);
        }
        rects.push_back({x0, y0, w, h});
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (!rects.empty()) SDL_UpdateWindowSurfaceRects(win.window, rects.data(), int(rects.size()));
}

// Shows the whole picture with black bars around it.
void showAll() {
    SDL_Surface* surface = win.surface;
    win.fullRedraw = false;
    if (!surface || win.shownWidth == 0) return;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    ScreenRect box = letterboxRect(surface->w, surface->h, win.shownWidth, win.shownHeight);
    SDL_Rect bars[4] = {{0, 0, surface->w, box.y}, {0, box.y + box.height, surface->w, surface->h - box.y - box.height},
                        {0, box.y, box.x, box.height}, {box.x + box.width, box.y, surface->w - box.x - box.width, box.height}};
    for (const SDL_Rect& bar : bars)
        if (bar.w > 0 && bar.h > 0) SDL_UpdateWindowSurfaceRects(win.window, &bar, 1);
    showBands({{0, win.shownHeight - 1, 0, win.shownWidth - 1}});
}

// Makes the shown picture width × height (all black) when it has another size.
bool resizeShown(int width, int height) {
    if (win.shownWidth == width && win.shownHeight == height) return false;
    win.shownWidth = width;
    win.shownHeight = height;
    win.shownArgb.assign(size_t(width) * height, 0xFF000000u);
    return true;
}

bool cursorInside() {
    return textDisplay.cursorVisible && textDisplay.cursorColumn < TextColumns && textDisplay.cursorRow < TextRows;
}

// True when the text screen looks as it was last shown: the common case costs one comparison
// of the 4000 bytes of cell memory.
bool textUnchanged(bool blinkOn, bool cursorOn) {
    if (!win.shownValid || win.shownGraphics || textDisplay.videoMode != win.shownMode) return false;
    if (std::memcmp(win.shownCells, textDisplay.cells, sizeof win.shownCells) != 0) return false;
    bool cursor = cursorInside();
    if (cursor != win.shownCursorVisible) return false;
    if (cursor && (textDisplay.cursorColumn != win.shownCursorColumn || textDisplay.cursorRow != win.shownCursorRow ||
                   textDisplay.cursorStart != win.shownCursorStart || textDisplay.cursorEnd != win.shownCursorEnd ||
                   cursorOn != win.shownCursorOn))
        return false;
    if (blinkOn != win.shownBlinkOn)
        for (int i = 1; i < TextColumns * TextRows * 2; i += 2)
            if (textDisplay.cells[i] & 0x80) return false;
    return true;
}

void presentText() {
    Uint32 now = SDL_GetTicks();
    bool blinkOn = (now / BlinkHalfPeriodMs) % 2 == 0, cursorOn = (now / CursorHalfPeriodMs) % 2 == 0;
    if (textUnchanged(blinkOn, cursorOn) && !win.fullRedraw) return;
    renderTextScreen(win.picture, blinkOn, cursorOn);
    if (resizeShown(win.picture.width, win.picture.height) || win.shownGraphics || !win.shownValid) win.fullRedraw = true;
    std::vector<Band> bands;
    std::vector<uint32_t> row(size_t(win.picture.width));
    for (int y = 0; y < win.picture.height; ++y) {
        const uint8_t* p = &win.picture.rgba[size_t(y) * win.picture.width * 4];
        for (int x = 0; x < win.picture.width; ++x, p += 4)
            row[x] = 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        uint32_t* shown = &win.shownArgb[size_t(y) * win.picture.width];
        int first = 0, last = win.picture.width - 1;
        while (first <= last && row[first] == shown[first]) ++first;
        if (first > last) continue;
        while (row[last] == shown[last]) --last;
        std::memcpy(shown + first, &row[first], size_t(last - first + 1) * 4);
        addChangedRow(bands, y, first, last);
    }
    if (win.fullRedraw) showAll();
    else showBands(bands);
    std::memcpy(win.shownCells, textDisplay.cells, sizeof win.shownCells);
    win.shownMode = textDisplay.videoMode;
    win.shownCursorVisible = cursorInside();
    win.shownCursorColumn = textDisplay.cursorColumn;
    win.shownCursorRow = textDisplay.cursorRow;
    win.shownCursorStart = textDisplay.cursorStart;
    win.shownCursorEnd = textDisplay.cursorEnd;
    win.shownBlinkOn = blinkOn;
    win.shownCursorOn = cursorOn;
    win.shownGraphics = false;
    win.shownValid = true;
}

// Only the rows of the framebuffer that changed are converted; a palette change converts all.
void presentGraphics() {
    int width = graphics.width, height = graphics.height;
    if (width <= 0 || height <= 0 || graphics.pixels.size() < size_t(width) * height) return;
    bool sameMode = win.shownValid && win.shownGraphics && win.shownWidth == width && win.shownHeight == height;
    bool cycling = currentActivity() == Activity::PaletteCycle;
    if (sameMode && graphics.generation == win.shownGeneration && !win.fullRedraw && !cycling) return;
    const PaletteColours& palette = presentedPalette(win.paletteView, graphics.palette, cycling, SDL_GetTicks64());
    bool all = !sameMode || std::memcmp(win.shownPalette, palette, sizeof win.shownPalette) != 0;
    if (!sameMode) {
        resizeShown(width, height);
        win.shownPixels.assign(size_t(width) * height, 0);
        win.fullRedraw = true;
    }
    uint32_t lookup[256];
    for (int i = 0; i < 256; ++i)
        lookup[i] = 0xFF000000u | uint32_t(palette[i][0]) << 16 | uint32_t(palette[i][1]) << 8 | palette[i][2];
    std::vector<Band> bands;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = &graphics.pixels[size_t(y) * width];
        uint8_t* shownRow = &win.shownPixels[size_t(y) * width];
        int first = 0, last = width - 1;
        if (!all) {
            if (std::memcmp(row, shownRow, size_t(width)) == 0) continue;
            while (row[first] == shownRow[first]) ++first;
            while (row[last] == shownRow[last]) --last;
        }
        uint32_t* out = &win.shownArgb[size_t(y) * width];
        for (int x = first; x <= last; ++x) out[x] = lookup[row[x]];
        std::memcpy(shownRow + first, row + first, size_t(last - first + 1));
        addChangedRow(bands, y, first, last);
    }
    std::memcpy(win.shownPalette, palette, sizeof win.shownPalette);
    win.shownGeneration = graphics.generation;
    win.shownGraphics = true;
    win.shownValid = true;
    if (win.fullRedraw) showAll();
    else showBands(bands);
}

void presentNow() {
    if (graphics.active) presentGraphics();
    else presentText();
}

void present() {
    if (!win.open) return;
    Uint32 now = SDL_GetTicks();
    if (win.frameDrawn && now - win.lastFrameMs < FrameMs) return;  // at most one frame a refresh
    win.lastFrameMs = now;
    win.frameDrawn = true;
    presentNow();
}

// ---- Host keys and the mouse capture ----

void pictureSize(int& width, int& height);

// Captured, the pointer moves on from where it stood; released, the host pointer is put where
// the captured motion took it, so the cross-hair does not jump.
void setCaptured(bool on) {
    if (on && !mouse.installed) return;
    win.captured = on;
    SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
    if (on) {
        win.capturedX = mouse.pointerKnown ? mouse.pointerX : 0.5;
        win.capturedY = mouse.pointerKnown ? mouse.pointerY : 0.5;
    } else if (win.surface) {
        int pw, ph;
        pictureSize(pw, ph);
        ScreenRect box = letterboxRect(win.surface->w, win.surface->h, pw, ph);
        SDL_WarpMouseInWindow(win.window, box.x + int(win.capturedX * box.width), box.y + int(win.capturedY * box.height));
    }
}

// The title says what the mouse and the keys do now, and the pace.
void updateTitle() {
    Activity a = currentActivity();
    if (a == win.titleActivity && paceGeneration() == win.titlePace && win.captured == win.titleCaptured &&
        !win.shownTitle.empty())
        return;
    win.titleActivity = a;
    win.titlePace = paceGeneration();
    win.titleCaptured = win.captured;
    TitleFacts facts;
    facts.activity = a;
    facts.pace = drawingPace();
    facts.captured = win.captured;
    facts.middle = "Ctrl+left";
    std::string title = hostTitle(facts);
    if (title == win.shownTitle) return;
    win.shownTitle = title;
    SDL_SetWindowTitle(win.window, title.c_str());
}

// A PNG of what the screen shows, under a name that no earlier file has.
void saveScreenshot() {
    if (writeNumberedScreenShot().empty()) soundBell();  // nothing could be written
}

void toggleFullscreen() {
    win.fullscreen = !win.fullscreen;
    SDL_SetWindowFullscreen(win.window, win.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    win.shownValid = false;
}

// Alt+Enter, Ctrl+F10, Ctrl+F5, Ctrl+F11 and Ctrl+F12 belong to the host and do not reach the program.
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
    if ((mod & KMOD_CTRL) && (sc == SDL_SCANCODE_F11 || sc == SDL_SCANCODE_F12)) {
        if (sc == SDL_SCANCODE_F11) slowerPace();
        else fasterPace();
        return true;
    }
    return false;
}

// ---- Keys ----

struct ScanRow {
    SDL_Scancode host;
    uint8_t pc;
};

// The PC scan code of each key by its position (SDL scan codes are positions, not characters).
const ScanRow ScanCodes[] = {
    {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03}, {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05}, {SDL_SCANCODE_5, 0x06}, {SDL_SCANCODE_6, 0x07}, {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09}, {SDL_SCANCODE_9, 0x0A}, {SDL_SCANCODE_0, 0x0B}, {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D}, {SDL_SCANCODE_BACKSPACE, 0x0E}, {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12}, {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15}, {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18}, {SDL_SCANCODE_P, 0x19}, {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B}, {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_KP_ENTER, 0x1C},
    {SDL_SCANCODE_A, 0x1E}, {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_D, 0x20}, {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23}, {SDL_SCANCODE_J, 0x24}, {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26}, {SDL_SCANCODE_SEMICOLON, 0x27}, {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29}, {SDL_SCANCODE_BACKSLASH, 0x2B}, {SDL_SCANCODE_NONUSHASH, 0x2B},
    {SDL_SCANCODE_Z, 0x2C}, {SDL_SCANCODE_X, 0x2D}, {SDL_SCANCODE_C, 0x2E}, {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30}, {SDL_SCANCODE_N, 0x31}, {SDL_SCANCODE_M, 0x32}, {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34}, {SDL_SCANCODE_SLASH, 0x35}, {SDL_SCANCODE_KP_DIVIDE, 0x35},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_F1, ScanF1}, {SDL_SCANCODE_F2, ScanF2}, {SDL_SCANCODE_F3, ScanF3}, {SDL_SCANCODE_F4, ScanF4},
    {SDL_SCANCODE_F5, ScanF5}, {SDL_SCANCODE_F6, ScanF6}, {SDL_SCANCODE_F7, ScanF7}, {SDL_SCANCODE_F8, ScanF8},
    {SDL_SCANCODE_F9, ScanF9}, {SDL_SCANCODE_F10, ScanF10}, {SDL_SCANCODE_F11, ScanF11}, {SDL_SCANCODE_F12, ScanF12},
    {SDL_SCANCODE_HOME, ScanHome}, {SDL_SCANCODE_UP, ScanUp}, {SDL_SCANCODE_PAGEUP, ScanPgUp},
    {SDL_SCANCODE_LEFT, ScanLeft}, {SDL_SCANCODE_RIGHT, ScanRight}, {SDL_SCANCODE_END, ScanEnd},
    {SDL_SCANCODE_DOWN, ScanDown}, {SDL_SCANCODE_PAGEDOWN, ScanPgDn}, {SDL_SCANCODE_INSERT, ScanIns},
    {SDL_SCANCODE_DELETE, ScanDel},
    {SDL_SCANCODE_KP_7, ScanHome}, {SDL_SCANCODE_KP_8, ScanUp}, {SDL_SCANCODE_KP_9, ScanPgUp},
    {SDL_SCANCODE_KP_MINUS, 0x4A}, {SDL_SCANCODE_KP_4, ScanLeft}, {SDL_SCANCODE_KP_5, 0x4C},
    {SDL_SCANCODE_KP_6, ScanRight}, {SDL_SCANCODE_KP_PLUS, 0x4E}, {SDL_SCANCODE_KP_1, ScanEnd},
    {SDL_SCANCODE_KP_2, ScanDown}, {SDL_SCANCODE_KP_3, ScanPgDn}, {SDL_SCANCODE_KP_0, ScanIns},
    {SDL_SCANCODE_KP_PERIOD, ScanDel}, {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
};

uint8_t pcScanCode(SDL_Scancode sc) {
    for (const ScanRow& row : ScanCodes)
        if (row.host == sc) return row.pc;
    return 0;
}

bool isKeypadDigit(SDL_Scancode sc) {
    return (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_0) || sc == SDL_SCANCODE_KP_PERIOD;
}

// The keys that give no character: function keys and the cursor block (and the keypad's digits
// while Num Lock is off).
bool isExtendedKey(SDL_Scancode sc, SDL_Keymod mod) {
    if ((sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) || (sc >= SDL_SCANCODE_INSERT && sc <= SDL_SCANCODE_UP))
        return true;
    return isKeypadDigit(sc) && sc != SDL_SCANCODE_KP_5 && !(mod & KMOD_NUM);
}

struct ModifierRow {
    SDL_Scancode host;
    uint16_t bits;
};
const ModifierRow Modifiers[] = {
    {SDL_SCANCODE_RSHIFT, RightShiftDown}, {SDL_SCANCODE_LSHIFT, LeftShiftDown},
    {SDL_SCANCODE_LCTRL, LeftCtrlDown | CtrlDown}, {SDL_SCANCODE_RCTRL, RightCtrlDown | CtrlDown},
    {SDL_SCANCODE_LALT, LeftAltDown | AltDown}, {SDL_SCANCODE_RALT, RightAltDown | AltDown},
    {SDL_SCANCODE_SCROLLLOCK, ScrollLockDown}, {SDL_SCANCODE_NUMLOCKCLEAR, NumLockDown},
    {SDL_SCANCODE_CAPSLOCK, CapsLockDown}, {SDL_SCANCODE_SYSREQ, SysReqDown},
};

uint16_t lockStatesOf(SDL_Keymod mod) {
    return uint16_t((mod & KMOD_SCROLL ? ScrollLockOn : 0) | (mod & KMOD_NUM ? NumLockOn : 0) |
                    (mod & KMOD_CAPS ? CapsLockOn : 0));
}

void publishShiftState() {
    uint16_t held = win.heldModifiers;
    // Ctrl and Alt stay down while either of their two keys is down.
    if (!(held & (LeftCtrlDown | RightCtrlDown))) held &= ~CtrlDown;
    if (!(held & (LeftAltDown | RightAltDown))) held &= ~AltDown;
    setShiftState(uint16_t(held | win.lockStates));
}

void trackModifiers(const SDL_KeyboardEvent& e, bool down) {
    for (const ModifierRow& m : Modifiers)
        if (m.host == e.keysym.scancode) {
            uint16_t own = m.bits & ~(CtrlDown | AltDown);
            if (down) win.heldModifiers |= m.bits;
            else win.heldModifiers &= ~own;
        }
    if (down && !e.repeat && e.keysym.scancode == SDL_SCANCODE_INSERT) win.lockStates ^= InsertOn;
    win.lockStates = uint16_t((win.lockStates & InsertOn) | lockStatesOf(SDL_Keymod(e.keysym.mod)));
    publishShiftState();
}

// A key press that is a keystroke by itself; characters come with the text event that follows.
void keyDown(const SDL_KeyboardEvent& e) {
    SDL_Scancode sc = e.keysym.scancode;
    SDL_Keymod mod = SDL_Keymod(e.keysym.mod);
    uint8_t scan = pcScanCode(sc);
    KeyModifiers mods{bool(mod & KMOD_SHIFT), bool(mod & KMOD_CTRL), bool(mod & KMOD_LALT)};
    win.textScanCode = scan;
    win.textTaken = false;
    if (scan == 0) return;
    if (isExtendedKey(sc, mod)) {
        pushKeystroke(extendedKeystroke(scan, mods));
        win.textTaken = true;
        return;
    }
    if (scan == ScanEnter || scan == ScanEsc || scan == ScanBackspace || scan == ScanTab) {
        pushKeystroke(controlKeystroke(scan, mods));
        win.textTaken = true;
        return;
    }
    SDL_Keycode sym = e.keysym.sym;
    if (mods.ctrl && !(mod & KMOD_RALT) && sym >= 'a' && sym <= 'z') {  // the layout's letter, the key's scan code
        pushKeystroke({uint8_t(sym - 'a' + 1), scan});
        win.textTaken = true;
    } else if (mods.alt && !mods.ctrl) {
        pushKeystroke(altKeystroke(scan));
        win.textTaken = true;
    }
}

// What the user typed, as the layout gives it (AltGr and dead keys included).
void textTyped(const char* utf8) {
    if (win.textTaken) return;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8); *p;)
        if (uint8_t c = unicodeToCp437(nextCodePoint(p))) pushKeystroke({c, win.textScanCode});
}

// ---- The mouse ----

// The picture shown now: the graphics screen, or the text screen at 720 × 400.
void pictureSize(int& width, int& height) {
    width = graphics.active ? graphics.width : 720;
    height = graphics.active ? graphics.height : 400;
    if (width <= 0 || height <= 0) width = 720, height = 400;
}

// Where window pixel (x, y) is on the picture, in fractions of it: the centre of the picture
// pixel that the window pixel shows, so the pixel under the pointer is found exactly.
void pictureFraction(int x, int y, double& fx, double& fy) {
    int pw, ph;
    pictureSize(pw, ph);
    int ww = win.surface ? win.surface->w : 720, wh = win.surface ? win.surface->h : 540;
    ScreenRect box = letterboxRect(ww, wh, pw, ph);
    auto pixel = [](int offset, int pictureSize, int boxSize) {
        long long n = (long long)offset * pictureSize;
        long long p = n >= 0 ? n / boxSize : -((-n + boxSize - 1) / boxSize);  // rounded down
        return (double(p) + 0.5) / pictureSize;
    };
    fx = pixel(x - box.x, pw, box.width);
    fy = pixel(y - box.y, ph, box.height);
}

// Motion of the host pointer to window pixel (x, y), by (dx, dy) window pixels.
void pointerMotion(int x, int y, int dx, int dy) {
    double fx, fy;
    if (win.captured) {
        int pw, ph;
        pictureSize(pw, ph);
        ScreenRect box = letterboxRect(win.surface ? win.surface->w : 720, win.surface ? win.surface->h : 540, pw, ph);
        auto clamp = [](double v) { return v < 0 ? 0 : v > 1 ? 1 : v; };
        win.capturedX = clamp(win.capturedX + double(dx) / box.width);
        win.capturedY = clamp(win.capturedY + double(dy) / box.height);
        fx = win.capturedX;
        fy = win.capturedY;
    } else {
        win.pointerInside = true;
        win.pointerX = x;
        win.pointerY = y;
        pictureFraction(x, y, fx, fy);
    }
    pointerMoved(fx, fy, dx * MickeysPerHostPixel, dy * MickeysPerHostPixel);
}

// After the events of a pump: the cross-hair is kept under the pointer also when the picture
// changed under it (a new mode, a new window size), and the host pointer is hidden while it
// stands over a graphics picture.
void pointerAfterEvents() {
    bool overPicture = false;
    if (!win.captured && win.pointerInside && graphics.active) {
        double fx, fy;
        pictureFraction(win.pointerX, win.pointerY, fx, fy);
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
        // Ctrl with the left button stands in for a middle button.
        int pc = host == 0 ? (win.heldModifiers & (LeftCtrlDown | RightCtrlDown) ? MiddleButton : LeftButton)
                 : host == 1 ? MiddleButton : RightButton;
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

// ---- Events ----

void windowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: focusLost(); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            win.lockStates = uint16_t((win.lockStates & InsertOn) | lockStatesOf(SDL_GetModState()));
            publishShiftState();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: fetchSurface(); break;
        case SDL_WINDOWEVENT_LEAVE: win.pointerInside = false; break;
        case SDL_WINDOWEVENT_ENTER:
            if (!win.captured) {
                int x, y;
                SDL_GetMouseState(&x, &y);
                pointerMotion(x, y, 0, 0);
            }
            break;
        case SDL_WINDOWEVENT_EXPOSED: win.fullRedraw = true; break;
        default: break;
    }
}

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
        case SDL_WINDOWEVENT: windowEvent(e.window); break;
        default: break;
    }
}

void pumpEvents() {
    if (!win.open) return;
    if (hangupSignalled || win.quitPending) {
        hangupSignalled = 0;
        win.quitPending = false;
        requestQuit();
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e);
    pointerAfterEvents();
    updateTitle();
}

void showIcon();

void waitForEvent(int timeoutMs) {
    if (!win.open || hangupSignalled || win.quitPending) return;
    if (!win.iconShown) showIcon();  // the program has shown its screen and waits for input
    SDL_WaitEventTimeout(nullptr, timeoutMs);
}

// ---- Sound ----

bool openAudio() {
    if (!win.audioTried) {
        win.audioTried = true;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            SDL_AudioSpec want{}, have{};
            want.freq = AudioRate;
            want.format = AUDIO_S16SYS;
            want.channels = 1;
            want.samples = 1024;
            win.audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
            if (win.audio) SDL_PauseAudioDevice(win.audio, 0);
        }
    }
    return win.audio != 0;
}

// A square wave like the PC speaker's, queued on the audio device.
void queueSquareWave(int frequencyHz, int durationMs) {
    if (frequencyHz <= 0 || frequencyHz > AudioRate / 2 || durationMs <= 0 || !openAudio()) return;
    std::vector<int16_t> samples(size_t(AudioRate) * durationMs / 1000);
    double halfPeriod = AudioRate / (2.0 * frequencyHz);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = (int(i / halfPeriod) % 2) ? -6000 : 6000;
    SDL_QueueAudio(win.audio, samples.data(), Uint32(samples.size() * sizeof(int16_t)));
}

void tone(int frequencyHz, int durationMs) {
    queueSquareWave(frequencyHz, durationMs);
    if (durationMs > 0) SDL_Delay(Uint32(durationMs));
}

void bell() { queueSquareWave(750, 150); }

// ---- A child program in a terminal drawn in the window ----

int runChild(const char* path, char* const* environment) {
    if (!win.open) return -ENXIO;
    int master = -1;
    pid_t pid = startChildProgram(path, ChildFiles::PseudoTerminal, environment, &master);
    if (pid < 0) return pid;
    if (win.captured) setCaptured(false);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    ChildTerminal* child = openChildTerminal(master, bell);

    int wstatus = 0;
    bool ended = false, hungUp = false;
    // The program ends as soon as the child has: it is told to hang up, once.
    auto hangUp = [&] {
        win.quitPending = true;
        if (!hungUp) kill(pid, SIGHUP);
        hungUp = true;
    };
    while (!ended) {
        pollfd p{master, POLLIN, 0};
        poll(&p, 1, 10);
        readChildOutput(*child);
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: hangUp(); break;
                case SDL_KEYDOWN:
                    trackModifiers(e.key, true);
                    if (hostKey(e.key)) win.textTaken = true;
                    else win.textTaken = childKeyDown(*child, e.key);
                    break;
                case SDL_KEYUP: trackModifiers(e.key, false); break;
                case SDL_TEXTINPUT:
                    if (!win.textTaken) childText(*child, e.text.text);
                    break;
                case SDL_WINDOWEVENT: windowEvent(e.window); break;
                default: break;
            }
        }
        if (hangupSignalled) hangUp();
        pid_t done = waitpid(pid, &wstatus, WNOHANG);
        if (done == pid) {
            ended = true;
            readChildOutput(*child);
        }
        showChildTerminal(*child);
        present();
    }
    closeChildTerminal(child);
    close(master);
    win.shownValid = false;
    return childExitStatus(wstatus);
}

// ---- Opening and closing ----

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
    SDL_DestroyWindow(win.window);
    SDL_Quit();
    win = WindowState{};
}

const Frontend Window = {"window", openWindow, pumpEvents, present, waitForEvent, runChild,
                         tone, bell, closeWindow, nullptr, false, false, true};

}  // namespace

const Frontend* windowFrontend() { return &Window; }

#endif
