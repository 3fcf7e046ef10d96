// SPDX-License-Identifier: GPL-3.0-or-later
#include "draw/designer.h"

#include "draw/cursor.h"
#include "model/model.h"
#include "model/realcodec.h"
#include "pc/frontend.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/random.h"
#include "pc/speaker.h"

namespace {

constexpr real80 SunMass = 10000;
constexpr real80 PlanetMass = 40;

struct Designer {
    DrawRun& run;
    SystemDesign& design;  // the stored system the bodies are placed in
    int placed = 0;  // bodies completed, and the slot of the next one
    int x = 0, y = 0, px = 0, py = 0;
    bool sunPhase = true;
    int sunCount = 0;
    bool vectorPending = false;
    bool bandShown = false;  // the rubber band of the pending planet is on the screen
    int ax = 0, ay = 0;      // the planet waiting for its velocity
    bool finished = false;
};

// A body drawn as a circle in the cursor colour, made part of the background under the cursor.
void drawBody(const Designer& d, real80 radius) {
    hideCursor(d.run, d.x, d.y);
    int32_t r;
    // A radius that does not fit (a ratio of 0 makes it infinite) is not drawn.
    if (roundToInt32(radius / WorldPerPixel, r)) {
        setGraphicsColor(cursorColor());
        drawCircle(d.x, d.y, r);
    }
    captureUnderCursor(d.run, d.x, d.y);
}

void placeSun(Designer& d) {
    Body& b = d.design.bodies[d.placed];
    b.mass = SunMass;
    b.radius = b.mass / d.design.params.radiusRatio;
    b.x = WorldPerPixel * d.x;
    b.y = WorldPerPixel * d.y;
    b.vx = real80(randomBelow(1000)) / 10 - 100;
    b.vy = real80(randomBelow(1000)) / 10 - 100;
    drawBody(d, b.radius);
    ++d.placed;
}

void placePlanet(Designer& d) {
    Body& b = d.design.bodies[d.placed];
    b.mass = PlanetMass;
    b.radius = PlanetMass;
    b.x = WorldPerPixel * d.x;
    b.y = WorldPerPixel * d.y;
    drawBody(d, b.radius);
    d.ax = d.x;
    d.ay = d.y;
    d.vectorPending = true;
    d.bandShown = false;
    setActivity(Activity::DesignLaunch);
}

// The pending planet is launched against the cursor: half the pixel distance per component.
void completePlanet(Designer& d) {
    if (d.bandShown) drawLine(d.ax, d.ay, d.px, d.py);
    setWriteMode(CopyWrite);
    Body& b = d.design.bodies[d.placed];
    b.vx = real80(0.5) * real80(d.ax - d.x);
    b.vy = real80(0.5) * real80(d.ay - d.y);
    d.vectorPending = false;
    d.bandShown = false;
    ++d.placed;
    setActivity(Activity::DesignPlanets);
}

bool pressed(int button) {
    uint16_t state;
    return mousePressCount(button, state) > 0;
}

}  // namespace

void designSystem(DrawRun& run) {
    Designer d{run, run.session.settings.design};
    d.x = d.px = run.maxX / 2;
    d.y = d.py = run.maxY / 2;
    putImage(d.x - 10, d.y - 10, run.cursorImage, OrPut);
    resetCursorMotion(run, d.x, d.y);
    setActivity(Activity::DesignSuns);
    for (;;) {
        bool moved = moveCursor(run, d.x, d.y);
        setWriteMode(XorWrite);
        if (d.x != d.px || d.y != d.py) {
            if (d.bandShown) drawLine(d.ax, d.ay, d.px, d.py);
            moveCursorImage(run, d.px, d.py, d.x, d.y);
            if (d.vectorPending) {
                setGraphicsColor(cursorColor());
                drawLine(d.ax, d.ay, d.x, d.y);
                d.bandShown = true;
            }
            d.px = d.x;
            d.py = d.y;
        }
        bool left = pressed(LeftButton);
        if (left) {
            if (d.vectorPending) completePlanet(d);
            else if (d.placed == MaxBodies) soundBell();  // no slot is left
            else if (d.sunPhase) placeSun(d);
            else placePlanet(d);
        }
        bool right = pressed(RightButton);
        if (right) {
            if (d.sunPhase) {
                d.sunCount = d.placed;
                d.sunPhase = false;
                setActivity(Activity::DesignPlanets);
            } else if (d.sunCount < d.placed || d.design.params.lockSuns == 'N' || d.placed == MaxBodies) {
                d.finished = true;
            }
        }
        if (d.finished && d.vectorPending) completePlanet(d);
        if (keyWaiting() || (d.finished && d.placed > 0)) break;
        if (!moved && !left && !right) platformIdle();
    }
    endCursorMotion(run);
    setWriteMode(CopyWrite);
    if (d.sunPhase) d.sunCount = d.placed;
    d.design.planetCount = uint8_t(d.placed - d.sunCount);
    d.design.lastBody = uint8_t(d.placed - 1);
    run.session.systemExists = d.placed > 0;
    hideCursor(run, d.px, d.py);
}
