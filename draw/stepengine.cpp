// SPDX-License-Identifier: GPL-3.0-or-later
#include "draw/stepengine.h"


#include "model/model.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/pace.h"

bool speedColor(const DrawRun& run, const real80& colorRate, const real80& vx, const real80& vy,
                int32_t& color) {
    int32_t rounded;
    // With 16 colours and offset 0, 37.6 rounds to 38 and gives colour 6. A negative colorRate can
    // leave a negative remainder, which plotSpeedPixel skips.
    if (!roundPixel(colorRate * sqrt80(vx * vx + vy * vy) + run.colorOffset, rounded)) return false;
    color = rounded % int32_t(run.colorCount);
    return true;
}

void plotSpeedPixel(int32_t px, int32_t py, int32_t color) {
    // Without this test the cast below would turn -3 into colour 65533.
    if (color < 0) return;
    // The platform takes the low 16 bits of each value, as the PC's graphics calls do.
    putPixel(int16_t(px), int16_t(py), uint16_t(color));
}

void plotIfMoved(const DrawRun& run, const real80& oldX, const real80& oldY, const real80& newX,
                 const real80& newY, const real80& vx, const real80& vy) {
    int32_t px, py, oldPx, oldPy;
    // Both positions are rounded at 100 world units a pixel, in a zoomed run too: a move from 1234
    // to 1240 stays in pixel 12 and puts nothing, one to 1260 reaches pixel 13.
    if (!roundPixel(newX / 100, px) || !roundPixel(newY / 100, py) || !roundPixel(oldX / 100, oldPx) ||
        !roundPixel(oldY / 100, oldPy))
        return;
    if (px == oldPx && py == oldPy) return;
    const DrawParameters& p = run.workDesign.params;
    int32_t color;
    if (!speedColor(run, p.colorRate, vx, vy, color)) return;
    if (!run.session.zoomed) {
        plotSpeedPixel(px, py, color);
        if (run.trail) [[unlikely]]
            run.trail->plotted(newX, newY, color);
        return;
    }
    const ViewWindow& v = p.view;
    if (!(v.x1 < newX && newX < v.x2 && v.y1 < newY && newY < v.y2)) return;
    int32_t zx, zy;
    // With v.x1 = 20000 and scaleX = 25, a body at 20500 lands in column 20.
    if (!roundPixel((newX - v.x1) / run.scaleX, zx) || !roundPixel((newY - v.y1) / run.scaleY, zy)) return;
    plotSpeedPixel(zx, zy, color);
    if (run.trail) [[unlikely]]
        run.trail->plotted(newX, newY, color);
}

bool fullStopTest(DrawRun& run) {
    ++run.steps;
    // Any wait happens here, before the input is read, so the test sees the buttons as they are
    // after it.
    drawingStepDone();
    run.lastButtons = mouseButtonState();
    uint16_t leftMiddle = run.lastButtons & 5;
    // Both held together give 5, which does not stop the drawing.
    if (leftMiddle == 1 || leftMiddle == 4) return true;
    return keyWaiting();
}

bool trickyEasyStopTest(DrawRun& run) {
    ++run.steps;
    drawingStepDone();
    run.lastButtons = mouseButtonState();
    if ((run.lastButtons & 5) != 0) return true;
    return keyWaiting();
}

bool quickStopTest(DrawRun& run) {
    ++run.steps;
    drawingStepDone();
    return keyWaiting();
}
