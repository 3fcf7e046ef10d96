// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/pointer.h"

#include <cstdlib>

#include "pc/graphics.h"
#include "pc/mouse.h"

// Fits the picture into the output and converts pointer positions between output pixels and
// fractions of the picture. The conversions look up the picture's current size and work out the
// box afresh, so they agree while the picture and the output size stay the same. No state is kept
// here: the caller holds a captured pointer's fractions.
ScreenRect letterboxRect(int outputWidth, int outputHeight, int pictureWidth, int pictureHeight) {
    ScreenRect r;
    r.width = outputWidth;
    r.height = outputWidth * 3 / 4;
    if (r.height > outputHeight) {
        r.height = outputHeight;
        r.width = outputHeight * 4 / 3;
    }
    if (pictureWidth > 0 && pictureHeight > 0) {
        long long bestArea = 0;
        int bestWidth = 0, bestHeight = 0;
        for (int ky = 1; ky * pictureHeight <= outputHeight; ++ky)
            for (int kx = 1; kx * pictureWidth <= outputWidth; ++kx) {
                long long w = (long long)kx * pictureWidth, h = (long long)ky * pictureHeight;
                // 720 × 400 passes at 3 × 4 times: 2160 × 1600 is 1.25 % off.
                if (std::llabs(w * 3 - h * 4) * 50 > h * 4) continue;  // not 4:3 within 2 %
                if (w * h > bestArea) bestArea = w * h, bestWidth = int(w), bestHeight = int(h);
            }
        // A multiple wins only from 90 % of the full width: 640 × 480 in 1300 × 1000 gives 1280 ×
        // 960, not 1300 × 975.
        if (bestWidth * 10 >= r.width * 9) {
            r.width = bestWidth;
            r.height = bestHeight;
        }
    }
    r.x = (outputWidth - r.width) / 2;
    r.y = (outputHeight - r.height) / 2;
    return r;
}

void shownPictureSize(int& width, int& height) {
    width = graphics.active ? graphics.width : 720;
    height = graphics.active ? graphics.height : 400;
    if (width <= 0 || height <= 0) width = 720, height = 400;
}

void pictureFraction(int x, int y, int outputWidth, int outputHeight, double& fx, double& fy) {
    int pw, ph;
    shownPictureSize(pw, ph);
    ScreenRect box = letterboxRect(outputWidth, outputHeight, pw, ph);
    auto pixel = [](int offset, int pictureSize, int boxSize) {
        long long n = (long long)offset * pictureSize;
        // Plain division rounds towards zero and would put a pointer just left of the box on pixel
        // 0; here offset -1 gives pixel -1, a fraction below 0.
        long long p = n >= 0 ? n / boxSize : -((-n + boxSize - 1) / boxSize);  // rounded down
        return (double(p) + 0.5) / pictureSize;
    };
    fx = pixel(x - box.x, pw, box.width);
    fy = pixel(y - box.y, ph, box.height);
}

void moveCapturedPointer(double& fx, double& fy, int dx, int dy, int outputWidth, int outputHeight) {
    int pw, ph;
    shownPictureSize(pw, ph);
    ScreenRect box = letterboxRect(outputWidth, outputHeight, pw, ph);
    auto clamp = [](double v) { return v < 0 ? 0 : v > 1 ? 1 : v; };
    fx = clamp(fx + double(dx) / box.width);
    fy = clamp(fy + double(dy) / box.height);
}

void outputPixelOf(double fx, double fy, int outputWidth, int outputHeight, int& x, int& y) {
    int pw, ph;
    shownPictureSize(pw, ph);
    ScreenRect box = letterboxRect(outputWidth, outputHeight, pw, ph);
    x = box.x + int(fx * box.width);
    y = box.y + int(fy * box.height);
}

int pcButtonOf(int hostButton, bool ctrlHeld) {
    if (hostButton == 0) return ctrlHeld ? MiddleButton : LeftButton;
    // Host buttons other than 0 and 1 become the right one.
    return hostButton == 1 ? MiddleButton : RightButton;
}
