// SPDX-License-Identifier: GPL-3.0-or-later
// Where a host pointer points on the PC's picture, for the front-ends that show it in pixels
// (the window, a browser's canvas): the picture fitted into a 4:3 box of the output, the
// pointer's place on it in fractions, a captured pointer's motion, and the buttons.
#pragma once

struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// Where a picture of pictureWidth × pictureHeight goes in an output of outputWidth ×
// outputHeight: the largest centred 4:3 rectangle, or an integer multiple of the picture in each
// direction when one keeps the 4:3 shape (within 2 %) and is nearly as large.
ScreenRect letterboxRect(int outputWidth, int outputHeight, int pictureWidth, int pictureHeight);

// Equal counts per inch on both axes: two mickeys an output pixel, across and down. In a
// graphics mode the cross-hair goes under the pointer instead (pc/mouse.h).
constexpr int MickeysPerHostPixel = 2;

// The picture shown now: the graphics screen, or the text screen at 720 × 400.
void shownPictureSize(int& width, int& height);
// Where output pixel (x, y) is on the picture shown now, in fractions of it: the centre of the
// picture pixel that the output pixel shows, so the pixel under the pointer is found exactly.
void pictureFraction(int x, int y, int outputWidth, int outputHeight, double& fx, double& fy);
// A captured pointer at (fx, fy) of the picture moved by (dx, dy) output pixels: as far across
// the picture's box, held inside it.
void moveCapturedPointer(double& fx, double& fy, int dx, int dy, int outputWidth, int outputHeight);
// The output pixel at (fx, fy) of the picture's box: where a released pointer is put.
void outputPixelOf(double fx, double fy, int outputWidth, int outputHeight, int& x, int& y);
// The PC button (pc/mouse.h) that a host button becomes (0 left, 1 middle, 2 right): Ctrl with
// the left button stands in for the middle one.
int pcButtonOf(int hostButton, bool ctrlHeld);
