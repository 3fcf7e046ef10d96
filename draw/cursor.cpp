// SPDX-License-Identifier: GPL-3.0-or-later
#include "draw/cursor.h"

#include "pc/mouse.h"

namespace {

// Nearest integer of a / b for b > 0, halves to the even neighbour.
int roundedQuotient(int a, int b) {
    int q = a / b, r = a % b;
    // Division truncates toward zero, so a negative remainder is moved into 0..b-1 and the
    // quotient lowered: -5 / 4 gives q = -1, r = -1, then q = -2, r = 3, which rounds up to -1.
    if (r < 0) r += b, --q;
    if (2 * r > b || (2 * r == b && (q & 1))) ++q;
    return q;
}

int clampToScreen(int v, int largest) {
    if (v < CursorReach) v = CursorReach;
    if (v + CursorReach > largest) v = largest - CursorReach;
    return v;
}

}  // namespace

int cursorColor() { return graphicsMaxColor() > 256 ? 32767 : 15; }

void makeCursorImages(DrawRun& run) {
    int cx = run.maxX / 2, cy = run.maxY / 2;
    setGraphicsColor(cursorColor());
    drawCircle(cx, cy, 3);
    drawLine(cx - CursorReach, cy, cx + CursorReach, cy);
    drawLine(cx, cy - CursorReach, cx, cy + CursorReach);
    getImage(cx - CursorReach, cy - CursorReach, cx + CursorReach, cy + CursorReach, run.cursorImage);
    // XOR of the image with itself turns the block to 0, so the capture after it holds no part of
    // the cross-hair.
    putImage(cx - CursorReach, cy - CursorReach, run.cursorImage, XorPut);
    captureUnderCursor(run, cx, cy);
}

void resetCursorMotion(DrawRun& run, int x, int y) {
    run.leftoverX = run.leftoverY = 0;
    CursorRule rule;
    rule.mickeysPerPixelX = 4;
    rule.mickeysPerPixelY = 3;
    rule.minX = rule.minY = CursorReach;
    rule.maxX = run.maxX - CursorReach;
    rule.maxY = run.maxY - CursorReach;
    rule.screenWidth = run.maxX + 1;
    rule.screenHeight = run.maxY + 1;
    mouseCursorPlaced(x, y, rule);
}

void endCursorMotion(DrawRun& run) {
    run.leftoverX = run.leftoverY = 0;
    mouseCursorGone();
}

bool moveCursor(DrawRun& run, int& x, int& y) {
    int16_t dx, dy;
    mouseMotion(dx, dy);
    run.leftoverX += dx;
    run.leftoverY += dy;
    int stepX = roundedQuotient(run.leftoverX, 4), stepY = roundedQuotient(run.leftoverY, 3);
    // What is left may be negative: 7 mickeys across give a step of 2 and leave -1.
    run.leftoverX -= stepX * 4;
    run.leftoverY -= stepY * 3;
    // Motion cut off at an edge is dropped, since the leftovers were already reduced by the whole
    // step.
    x = clampToScreen(x + stepX, run.maxX);
    y = clampToScreen(y + stepY, run.maxY);
    // Also true when the mickeys were too few to change x or y.
    return dx != 0 || dy != 0;
}

void captureUnderCursor(DrawRun& run, int x, int y) {
    getImage(x - CursorReach, y - CursorReach, x + CursorReach, y + CursorReach, run.underCursor);
}

void hideCursor(const DrawRun& run, int x, int y) {
    putImage(x - CursorReach, y - CursorReach, run.underCursor, CopyPut);
}

void moveCursorImage(DrawRun& run, int px, int py, int x, int y) {
    // The old block goes back first: the two may overlap, and an earlier capture would keep parts
    // of the old cursor.
    hideCursor(run, px, py);
    captureUnderCursor(run, x, y);
    putImage(x - CursorReach, y - CursorReach, run.cursorImage, OrPut);
}
