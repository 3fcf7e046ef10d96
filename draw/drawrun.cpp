// SPDX-License-Identifier: GPL-3.0-or-later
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

namespace {

// The run being shown, for a screenshot of the graphics screen: the front-end that takes it is
// handed no run.
const DrawRun* currentRun = nullptr;

// The stored video mode, or the default when the stored one does not exist.
uint8_t runVideoMode(const Settings& settings) {
    uint8_t v = settings.design.params.videoMode;
    return v >= 1 && v <= VideoModeCount ? v : FallbackVideoMode;
}

// The driver's detection asks for the stored mode; it takes no argument, so the mode it reports
// is noted here while the driver is installed.
int detectedMode = 0;
int detectStoredMode() { return detectedMode; }

// Presses counted before a selection opened belong to what came before it.
void dropLeftPresses() {
    uint16_t state;
    mousePressCount(LeftButton, state);
}

void closeRun(DrawRun& run) {
    setActivity(Activity::Menus);
    run.cursorImage.clear();
    run.underCursor.clear();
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
    switch (run.workDesign.params.drawFunction) {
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

void openRunScreen(DrawRun& run) {
    uint8_t v = runVideoMode(run.session.settings);
    detectedMode = videoModeNumber(v);
    installGraphicsDriver(videoModeDepth(v) == 256 ? "SVGA256" : "SVGA16", detectStoredMode);
    initGraphics(0, videoModeNumber(v));
    platformInvalidate();
    clearGraphics();
    run.colorCount = uint16_t(graphicsMaxColor() + 1);
    if (run.colorCount > 16) {
        run.colorOffset = 16;
        run.colorCount = 244;
    } else {
        run.colorOffset = 0;
    }
    seedRandomFromClock();
    run.maxX = uint16_t(graphicsMaxX());
    run.maxY = uint16_t(graphicsMaxY());
    makeCursorImages(run);
}

void openGraphics(DrawRun& run) {
    openRunScreen(run);
    if (!run.session.redrawRequested) {
        int cx = run.maxX / 2, cy = run.maxY / 2;
        putImage(cx - CursorReach, cy - CursorReach, run.cursorImage, XorPut);
        designSystem(run);
    }
    run.workDesign = run.session.settings.design;
}

void prepareDrawRun(DrawRun& run) {
    const SystemDesign& design = run.workDesign;
    const ViewWindow& view = design.params.view;
    run.scaleX = (view.x2 - view.x1) / run.maxX;
    run.scaleY = (view.y2 - view.y1) / run.maxY;
    run.sunCount = uint16_t(design.lastBody - design.planetCount + 1);
    run.firstMoving = design.params.lockSuns == 'Y' ? run.sunCount : 0;
    run.worldWidth = WorldPerPixel * run.maxX;
    run.worldHeight = WorldPerPixel * run.maxY;
    run.lastButtons = 0;
    run.steps = 0;
    run.zoomedRun = run.session.zoomed;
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

namespace {

// Shows the run for as long as it exists, however it ends (a test's harness ends a run by an
// exception at the program's exit).
struct ShownRun {
    explicit ShownRun(const DrawRun& run) { currentRun = &run; }
    ~ShownRun() { currentRun = nullptr; }
};

}  // namespace

void runDrawing(Session& session) {
    DrawRun run(session);
    saveRect(run.savedScreen, 1, 1, 80, 25);  // the whole text screen
    ShownRun shown(run);
    openGraphics(run);
    if (!keyWaiting()) {
        prepareDrawRun(run);
        uint8_t f = run.workDesign.params.drawFunction;
        setActivity(f == Quick1 || f == Quick2 ? Activity::DrawingKeysOnly
                    : session.zoomed             ? Activity::DrawingZoomed
                                                 : Activity::Drawing);
        restartPace();
        // A body count beyond the 101 slots (a record made elsewhere) is not drawn.
        if (run.workDesign.lastBody < MaxBodies) callDrawFunction(run);
        if ((run.lastButtons & 4) && !session.zoomed) selectZoom(run);
        if (keyWaiting() && readKey() == 'C') cyclePalette(run);
    }
    closeRun(run);
}

void selectZoom(DrawRun& run) {
    ViewWindow& view = run.workDesign.params.view;
    int clicks = 0, x = run.maxX / 2, y = run.maxY / 2, px = x, py = y, cornerX = 0, cornerY = 0;
    bool firstCorner = false, bandShown = false;
    captureUnderCursor(run, x, y);
    resetCursorMotion(run, x, y);
    setActivity(Activity::ZoomSelection);
    dropLeftPresses();
    do {
        bool moved = moveCursor(run, x, y);
        if (x != px || y != py) {
            if (!firstCorner) {
                moveCursorImage(run, px, py, x, y);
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
                hideCursor(run, px, py);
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
    endCursorMotion(run);
    setWriteMode(CopyWrite);
    if (clicks == 2) {
        run.session.settings.design.params.view = view;
        run.session.zoomed = true;
    } else {
        run.session.zoomed = false;
    }
}

void cyclePalette(const DrawRun& run) {
    setActivity(Activity::PaletteCycle);
    dropLeftPresses();
    bool clicked;
    do {
        int a = randomBelow(256), b = randomBelow(256), c = randomBelow(256);
        for (int i = run.colorOffset; i <= 255; ++i) setPaletteEntry(i, (i + a) % 256, (i + b) % 256, (i + c) % 256);
        uint16_t state;
        clicked = mousePressCount(LeftButton, state) > 0;
    } while (!keyWaiting() && !clicked);
    if (keyWaiting()) readKey();
}
