// SPDX-License-Identifier: GPL-3.0-or-later
// Presenting. The picture (the text screen at 720 × 400, or the graphics screen at its own
// resolution) is kept as last shown; a new one is compared with it, and only the rectangle that
// changed is scaled into the window's surface and sent to the display.

#include <cstring>
#include <vector>

#include "host/pointer.h"
#include "host/window/window.h"
#include "pc/graphics.h"

namespace window {

namespace {

// The VGA blinks characters every 16 of its 70 frames a second, the cursor twice as fast.
constexpr Uint32 BlinkHalfPeriodMs = 229, CursorHalfPeriodMs = 114;
constexpr Uint32 FrameMs = 16;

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
    if (win.fullRedraw) showAll();
    else showBands(bands);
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
    if (win.fullRedraw) showAll();
    else showBands(bands);
}

void presentNow() {
    if (graphics.active) presentGraphics();
    else presentText();
}

}  // namespace

void fetchSurface() {
    win.surface = SDL_GetWindowSurface(win.window);
    win.fullRedraw = true;
}

void present() {
    if (!win.open) return;
    Uint32 now = SDL_GetTicks();
    if (win.frameDrawn && now - win.lastFrameMs < FrameMs) return;  // at most one frame a refresh
    win.lastFrameMs = now;
    win.frameDrawn = true;
    presentNow();
}

}  // namespace window
