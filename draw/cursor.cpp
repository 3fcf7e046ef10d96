#include "draw/cursor.h"

#include "pc/mouse.h"

uint16_t maxX = 0, maxY = 0;
GraphicsImage cursorImage;
GraphicsImage underCursor;

namespace {

// Mickeys read but not yet turned into whole pixels.
int leftoverX = 0, leftoverY = 0;

// Nearest integer of a / b for b > 0, halves to the even neighbour.
int roundedQuotient(int a, int b) {
    int q = a / b, r = a % b;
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

void resetCursorMotion(int x, int y) {
    leftoverX = leftoverY = 0;
    CursorRule rule;
    rule.mickeysPerPixelX = 4;
    rule.mickeysPerPixelY = 3;
    rule.minX = rule.minY = CursorReach;
    rule.maxX = maxX - CursorReach;
    rule.maxY = maxY - CursorReach;
    rule.screenWidth = maxX + 1;
    rule.screenHeight = maxY + 1;
    mouseCursorPlaced(x, y, rule);
}

void endCursorMotion() {
    leftoverX = leftoverY = 0;
    mouseCursorGone();
}

bool moveCursor(int& x, int& y) {
    int16_t dx, dy;
    mouseMotion(dx, dy);
    leftoverX += dx;
    leftoverY += dy;
    int stepX = roundedQuotient(leftoverX, 4), stepY = roundedQuotient(leftoverY, 3);
    leftoverX -= stepX * 4;
    leftoverY -= stepY * 3;
    x = clampToScreen(x + stepX, maxX);
    y = clampToScreen(y + stepY, maxY);
    return dx != 0 || dy != 0;
}

void captureUnderCursor(int x, int y) {
    getImage(x - CursorReach, y - CursorReach, x + CursorReach, y + CursorReach, underCursor);
}

void hideCursor(int x, int y) { putImage(x - CursorReach, y - CursorReach, underCursor, CopyPut); }

void moveCursorImage(int px, int py, int x, int y) {
    hideCursor(px, py);
    captureUnderCursor(x, y);
    putImage(x - CursorReach, y - CursorReach, cursorImage, OrPut);
}
