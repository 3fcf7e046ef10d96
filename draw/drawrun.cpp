#include "draw/drawrun.h"

#include <utility>

#include "draw/cursor.h"
#include "draw/designer.h"
#include "draw/fullvariants.h"
#include "draw/quickvariants.h"
#include "model/model.h"
#include "pc/frontend.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/pace.h"
#include "pc/random.h"
#include "tui/input.h"

uint16_t colorCount = 16;
uint16_t colorOffset = 0;

namespace {

const DrawRun* currentRun = nullptr;

// The stored video mode, or the default when the stored one does not exist.
uint8_t runVideoMode() {
    uint8_t v = settings.design.params.videoMode;
    return v >= 1 && v <= VideoModeCount ? v : FallbackVideoMode;
}

int detectStoredMode() { return videoModeNumber(runVideoMode()); }

// Presses counted before a selection opened belong to what came before it.
void dropLeftPresses() {
    uint16_t state;
    mousePressCount(LeftButton, state);
}

void closeRun(DrawRun& run) {
    setActivity(Activity::Menus);
    cursorImage.clear();
    underCursor.clear();
    closeGraphics();
    platformInvalidate();
    setCursorVisible(false);
    if (keyWaiting()) readKey();
    // The click that stopped the run must not reach the menu as an Enter.
    uint16_t state;
    mousePressCount(LeftButton, state);
    mousePressCount(RightButton, state);
    restoreRect(run.savedScreen, 1, 1);
}

void callDrawFunction(DrawRun& run) {
    switch (workDesign.params.drawFunction) {
        case Real: drawReal(run); break;
        case Easy: drawEasy(run); break;
        case TrickyReal: drawTrickyReal(run); break;
        case TrickyEasy: drawTrickyEasy(run); break;
        case Quick1: drawQuick1(run); break;
        case Quick2: drawQuick2(run); break;
        default: break;  // any other value draws nothing
    }
}

}  // namespace

void openGraphics() {
    uint8_t v = runVideoMode();
    installGraphicsDriver(videoModeDepth(v) == 256 ? "SVGA256" : "SVGA16", detectStoredMode);
    initGraphics(0, videoModeNumber(v));
    platformInvalidate();
    clearGraphics();
    colorCount = uint16_t(graphicsMaxColor() + 1);
    if (colorCount > 16) {
        colorOffset = 16;
        colorCount = 244;
    } else {
        colorOffset = 0;
    }
    seedRandomFromClock();
    maxX = uint16_t(graphicsMaxX());
    maxY = uint16_t(graphicsMaxY());

    int cx = maxX / 2, cy = maxY / 2;
    setGraphicsColor(cursorColor());
    drawCircle(cx, cy, 3);
    drawLine(cx - CursorReach, cy, cx + CursorReach, cy);
    drawLine(cx, cy - CursorReach, cx, cy + CursorReach);
    getImage(cx - CursorReach, cy - CursorReach, cx + CursorReach, cy + CursorReach, cursorImage);
    putImage(cx - CursorReach, cy - CursorReach, cursorImage, XorPut);
    captureUnderCursor(cx, cy);
    if (!redrawRequested) {
        putImage(cx - CursorReach, cy - CursorReach, cursorImage, XorPut);
        designSystem();
    }
    workDesign = settings.design;
}

void prepareDrawRun(DrawRun& run) {
    const ViewWindow& view = workDesign.params.view;
    run.scaleX = (view.x2 - view.x1) / maxX;
    run.scaleY = (view.y2 - view.y1) / maxY;
    run.sunCount = uint16_t(workDesign.lastBody - workDesign.planetCount + 1);
    run.firstMoving = workDesign.params.lockSuns == 'Y' ? run.sunCount : 0;
    run.worldWidth = WorldPerPixel * maxX;
    run.worldHeight = WorldPerPixel * maxY;
    run.lastButtons = 0;
    run.steps = 0;
    run.zoomedRun = zoomed;
}

DrawStep drawStepOf(uint8_t drawFunction) {
    switch (drawFunction) {
        case Real: return stepReal;
        case Easy: return stepEasy;
        case TrickyReal: return stepTrickyReal;
        case TrickyEasy: return stepTrickyEasy;
        case Quick1: return stepQuick1;
        case Quick2: return stepQuick2;
        default: return nullptr;
    }
}

const DrawRun* shownDrawRun() { return currentRun; }

void runDrawing() {
    DrawRun run;
    saveRect(run.savedScreen, 1, 1, 80, 25);  // the whole text screen
    currentRun = &run;
    openGraphics();
    if (!keyWaiting()) {
        prepareDrawRun(run);
        uint8_t f = workDesign.params.drawFunction;
        setActivity(f == Quick1 || f == Quick2 ? Activity::DrawingKeysOnly : Activity::Drawing);
        restartPace();
        // A body count beyond the 101 slots (a record made elsewhere) is not drawn.
        if (workDesign.lastBody < MaxBodies) callDrawFunction(run);
        if ((run.lastButtons & 4) && !zoomed) selectZoom();
        if (keyWaiting() && readKey() == 'C') cyclePalette();
    }
    closeRun(run);
    currentRun = nullptr;
}

void selectZoom() {
    ViewWindow& view = workDesign.params.view;
    int clicks = 0, x = maxX / 2, y = maxY / 2, px = x, py = y, cornerX = 0, cornerY = 0;
    bool firstCorner = false, bandShown = false;
    captureUnderCursor(x, y);
    resetCursorMotion(x, y);
    setActivity(Activity::ZoomSelection);
    dropLeftPresses();
    do {
        bool moved = moveCursor(x, y);
        if (x != px || y != py) {
            if (!firstCorner) {
                moveCursorImage(px, py, x, y);
            } else {
                setWriteMode(XorWrite);
                setGraphicsColor(7);
                if (bandShown) drawRectangle(cornerX, cornerY, px, py);
                drawRectangle(cornerX, cornerY, x, y);
                bandShown = true;
            }
            px = x;
            py = y;
        }
        uint16_t state;
        bool clicked = mousePressCount(LeftButton, state) > 0;
        if (clicked) {
            if (clicks == 0) {
                hideCursor(px, py);
                view.x1 = WorldPerPixel * x;
                view.y1 = WorldPerPixel * y;
                cornerX = x;  // the pixel nearest to the stored corner
                cornerY = y;
                firstCorner = true;
            } else {
                view.x2 = WorldPerPixel * x;
                view.y2 = WorldPerPixel * y;
                if (view.x2 < view.x1) std::swap(view.x1, view.x2);
                if (view.y2 < view.y1) std::swap(view.y1, view.y2);
            }
            ++clicks;
        }
        if (clicks == 2 || keyWaiting()) break;
        if (!moved && !clicked) platformIdle();
    } while (true);
    endCursorMotion();
    setWriteMode(CopyWrite);
    if (clicks == 2) {
        settings.design.params.view = view;
        zoomed = true;
    } else {
        zoomed = false;
    }
}

void cyclePalette() {
    setActivity(Activity::PaletteCycle);
    dropLeftPresses();
    bool clicked;
    do {
        int a = randomBelow(256), b = randomBelow(256), c = randomBelow(256);
        for (int i = colorOffset; i <= 255; ++i) setPaletteEntry(i, (i + a) % 256, (i + b) % 256, (i + c) % 256);
        uint16_t state;
        clicked = mousePressCount(LeftButton, state) > 0;
    } while (!keyWaiting() && !clicked);
    if (keyWaiting()) readKey();
}
