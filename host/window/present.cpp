// SPDX-License-Identifier: GPL-3.0-or-later
// Presenting. The picture (the text screen at 720 × 400, or the graphics screen at its own
// resolution) is kept as last shown; a new one is compared with it, and only the rectangles that
// changed are scaled into the window's surface and sent to the display. The scaling runs on a
// thread of its own, so a drawing step never waits for it; sending the rectangles to the display
// stays with the main thread (at the next pump), where SDL wants it and where a lost display
// ends the program as Exit does.

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "host/pointer.h"
#include "host/window/frontend.h"
#include "host/window/window.h"
#include "host/workerthread.h"
#include "pc/graphics.h"

namespace window {

namespace {

// The VGA blinks characters every 16 of its 70 frames a second, the cursor twice as fast.
constexpr Uint32 BlinkHalfPeriodMs = 229, CursorHalfPeriodMs = 114;
constexpr Uint32 FrameMs = 16;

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


// The bands and the picture they are in, handed to the scaling thread.
struct Scaler {
    std::thread thread;
    std::mutex lock;
    std::condition_variable wake;
    bool running = false, stopping = false;
    bool busy = false;  // bands handed over and not yet scaled
    bool all = false;   // the whole window, with black bars around the picture
    std::vector<Band> bands;
    std::vector<uint32_t> picture;  // 0xAARRGGBB
    int width = 0, height = 0;
    SDL_Surface* surface = nullptr;
    std::vector<SDL_Rect> scaled;  // scaled into the surface, for the display
    // The thread's own.
    AxisScale across, down;
    std::vector<uint32_t> scaleRows, converted;
};

// Never destroyed: a process that ends without closing the window must not meet a joinable
// std::thread among its static destructors.
Scaler& scaler = *new Scaler;

// Scales the picture's bands into the surface; appends the rectangles of the window they cover.
void scaleBands(Scaler& sc, const std::vector<Band>& bands, std::vector<SDL_Rect>& rects) {
    SDL_Surface* surface = sc.surface;
    int pw = sc.width, ph = sc.height;
    ScreenRect box = letterboxRect(surface->w, surface->h, pw, ph);
    bool direct = surface->format->format == SDL_PIXELFORMAT_RGB888 || surface->format->format == SDL_PIXELFORMAT_ARGB8888;
    if (sc.across.source != pw || sc.across.destination != box.width) sc.across = makeAxisScale(pw, box.width);
    if (sc.down.source != ph || sc.down.destination != box.height) sc.down = makeAxisScale(ph, box.height);
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    for (const Band& b : bands) {
        int bx0, bx1, by0, by1;  // in the box
        destinationSpan(sc.across, b.left, b.right, &bx0, &bx1);
        destinationSpan(sc.down, b.top, b.bottom, &by0, &by1);
        if (bx1 <= bx0 || by1 <= by0) continue;
        int x0 = box.x + bx0, y0 = box.y + by0, w = bx1 - bx0, h = by1 - by0;
        uint8_t* target = static_cast<uint8_t*>(surface->pixels) + size_t(y0) * surface->pitch + size_t(x0) * 4;
        size_t pitch = surface->pitch;
        if (!direct) {
            sc.converted.resize(size_t(w) * h);
            target = reinterpret_cast<uint8_t*>(sc.converted.data());
            pitch = size_t(w) * 4;
        }
        scaleInto(sc.picture.data(), sc.across, sc.down, bx0, by0, w, h, reinterpret_cast<uint32_t*>(target), pitch / 4,
                  sc.scaleRows);
        if (!direct) {
            uint8_t* into = static_cast<uint8_t*>(surface->pixels) + size_t(y0) * surface->pitch +
                            size_t(x0) * surface->format->BytesPerPixel;
            SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_ARGB8888, sc.converted.data(), w * 4, surface->format->format, into,
                              surface->pitch);
        }
        rects.push_back({x0, y0, w, h});
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

// The whole window: black bars around the whole picture.
void scaleAll(Scaler& sc, std::vector<SDL_Rect>& rects) {
    SDL_Surface* surface = sc.surface;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    rects.push_back({0, 0, surface->w, surface->h});
    scaleBands(sc, {{0, sc.height - 1, 0, sc.width - 1}}, rects);
}

void scaling() {
    Scaler& sc = scaler;
    std::vector<Band> bands;
    for (;;) {
        bool all;
        {
            std::unique_lock<std::mutex> hold(sc.lock);
            sc.wake.wait(hold, [&] { return sc.stopping || sc.busy; });
            if (sc.stopping) return;
            bands.swap(sc.bands);
            sc.bands.clear();
            all = sc.all;
        }
        std::vector<SDL_Rect> rects;
        if (all) scaleAll(sc, rects);
        else scaleBands(sc, bands, rects);
        std::lock_guard<std::mutex> hold(sc.lock);
        sc.scaled.insert(sc.scaled.end(), rects.begin(), rects.end());
        sc.busy = false;
        sc.all = false;
        sc.wake.notify_all();
    }
}

void startScaler() {
    Scaler& sc = scaler;
    if (sc.running) return;
    sc.stopping = sc.busy = false;
    sc.scaled.clear();
    sc.thread = startWorkerThread(scaling);
    sc.running = true;
}

// Returns once no bands are being scaled (before the surface changes).
void waitForScaler() {
    std::unique_lock<std::mutex> hold(scaler.lock);
    scaler.wake.wait(hold, [] { return !scaler.busy; });
}

// Hands the bands that changed (or the whole window) to the scaling thread; while it is still
// busy with the last ones they wait for the next frame, merged with its own.
void showChanges(const std::vector<Band>& bands) {
    Scaler& sc = scaler;
    if (!win.surface || win.shownWidth == 0) return;
    startScaler();
    bool all = win.fullRedraw;
    win.fullRedraw = false;
    win.waitingBands.insert(win.waitingBands.end(), bands.begin(), bands.end());
    win.waitingAll = win.waitingAll || all;
    {
        std::lock_guard<std::mutex> hold(sc.lock);
        if (sc.busy) return;
        // The rows the bands span (and one more each side, which the scaling may read), or all.
        bool resized = sc.width != win.shownWidth || sc.height != win.shownHeight;
        sc.width = win.shownWidth;
        sc.height = win.shownHeight;
        sc.surface = win.surface;
        sc.bands.swap(win.waitingBands);
        sc.all = win.waitingAll;
        if (sc.all || resized) {
            sc.picture = win.shownArgb;
        } else {
            for (const Band& b : sc.bands) {
                int top = std::max(0, b.top - 1), bottom = std::min(sc.height - 1, b.bottom + 1);
                std::memcpy(&sc.picture[size_t(top) * sc.width], &win.shownArgb[size_t(top) * sc.width],
                            size_t(bottom - top + 1) * sc.width * 4);
            }
        }
        sc.busy = !sc.bands.empty() || sc.all;
    }
    win.waitingBands.clear();
    win.waitingAll = false;
    sc.wake.notify_all();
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

// Only the cells that changed are drawn again: those whose character or attribute did, the
// blinking ones when the blink turns, and the cursor's old and new cell when it moved or blinked.
void presentText() {
    Uint32 now = SDL_GetTicks();
    bool blinkOn = (now / BlinkHalfPeriodMs) % 2 == 0, cursorOn = (now / CursorHalfPeriodMs) % 2 == 0;
    if (textUnchanged(blinkOn, cursorOn) && !win.fullRedraw) return;
    bool all = resizeShown(TextPictureWidth, TextPictureHeight) || win.shownGraphics || !win.shownValid ||
               textDisplay.videoMode != win.shownMode || win.fullRedraw;
    if (all) win.fullRedraw = true;
    bool cursor = cursorInside();
    bool cursorChanged = cursor != win.shownCursorVisible || textDisplay.cursorColumn != win.shownCursorColumn ||
                         textDisplay.cursorRow != win.shownCursorRow || textDisplay.cursorStart != win.shownCursorStart ||
                         textDisplay.cursorEnd != win.shownCursorEnd || cursorOn != win.shownCursorOn;
    auto isCursorCell = [](int col, int row, int cursorCol, int cursorRow) { return col == cursorCol && row == cursorRow; };
    std::vector<Band> bands;
    for (int row = 0; row < TextRows; ++row) {
        int first = -1, last = -1;
        for (int col = 0; col < TextColumns; ++col) {
            int i = (row * TextColumns + col) * 2;
            bool redo = all || textDisplay.cells[i] != win.shownCells[i] || textDisplay.cells[i + 1] != win.shownCells[i + 1] ||
                        (blinkOn != win.shownBlinkOn && (textDisplay.cells[i + 1] & 0x80)) ||
                        (cursorChanged && (isCursorCell(col, row, win.shownCursorColumn, win.shownCursorRow) ||
                                           isCursorCell(col, row, textDisplay.cursorColumn, textDisplay.cursorRow)));
            if (!redo) continue;
            renderTextCell(win.shownArgb.data(), col, row, blinkOn, cursorOn);
            if (first < 0) first = col;
            last = col;
        }
        if (first >= 0)
            for (int y = row * CellHeight; y < (row + 1) * CellHeight; ++y)
                addChangedRow(bands, y, first * CellWidth, (last + 1) * CellWidth - 1);
    }
    showChanges(bands);
    std::memcpy(win.shownCells, textDisplay.cells, sizeof win.shownCells);
    win.shownMode = textDisplay.videoMode;
    win.shownCursorVisible = cursor;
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
    showChanges(bands);
}

void presentNow() {
    if (graphics.active) presentGraphics();
    else presentText();
}

}  // namespace

void fetchSurface() {
    waitForScaler();
    {
        std::lock_guard<std::mutex> hold(scaler.lock);
        scaler.scaled.clear();  // of the surface that goes
    }
    win.surface = SDL_GetWindowSurface(win.window);
    win.fullRedraw = true;
}

void waitUntilScaled() {
    for (;;) {
        waitForScaler();
        if (win.waitingBands.empty() && !win.waitingAll) return;
        showChanges({});
    }
}

void sendScaled() {
    std::vector<SDL_Rect> rects;
    {
        std::lock_guard<std::mutex> hold(scaler.lock);
        rects.swap(scaler.scaled);
    }
    if (!rects.empty() && win.surface) SDL_UpdateWindowSurfaceRects(win.window, rects.data(), int(rects.size()));
}

void stopScaler() {
    Scaler& sc = scaler;
    if (!sc.running) return;
    {
        std::lock_guard<std::mutex> hold(sc.lock);
        sc.stopping = true;
    }
    sc.wake.notify_all();
    sc.thread.join();
    sc.running = false;
    sc.scaled.clear();
}

void present() {
    if (!win.open) return;
    Uint32 now = SDL_GetTicks();
    if (win.frameDrawn && now - win.lastFrameMs < FrameMs) return;  // at most one frame a refresh
    win.lastFrameMs = now;
    win.frameDrawn = true;
    presentNow();
    sendScaled();  // what the scaling thread has finished since the last pump
}

}  // namespace window

void waitForWindowScaling() { window::waitUntilScaled(); }
