// SPDX-License-Identifier: GPL-3.0-or-later
#include "draw/quickvariants.h"


#include "draw/pairbatch.h"
#include "draw/stepengine.h"
#include "model/model.h"

namespace {

enum class Variant { Quick1, Quick2 };

// Every body reads every other's position, so each body's pairs are a batch of their own:
// measured, their trigonometry in one call each, applied in index order, then the move.
template <Variant V, class Trig = RoundedTrig>
void step(const DrawRun& run) {
    SystemDesign& design = run.workDesign;
    DrawState& state = run.state;
    Body* bodies = design.bodies;
    const DrawParameters& p = design.params;
    int lastBody = design.lastBody;
    PairBatch batch;
    auto noBounce = [](Body&, real80, real80) {};  // Quick bodies pass through each other
    // The pull's numerator and the cap, read once (the batch's stores might alias them).
    const real80 numerator = V == Variant::Quick1 ? p.dt * p.g : p.g, cap = p.maxPlanetVelocity;
    for (int i = run.firstMoving; i <= lastBody; ++i) {
        Body& b = bodies[i];
        const real80 bx = b.x, by = b.y;
        batch.beginBody(i);
        for (int j = 0; j <= lastBody; ++j) {
            if (j == i) continue;
            real80 dx = bodies[j].x - bx;
            real80 dy = V == Variant::Quick1 ? bodies[j].y - by : by - bodies[j].y;
            real80 d2 = dy * dy + dx * dx;
            if (d2 == 0) continue;  // two bodies on one spot: this pair is skipped for this step
            batch.addPull(numerator / d2, cap, dx, dy);
        }
        batch.solve<Trig>(state.lastAngle, false);
        batch.apply(0, b, state, V == Variant::Quick2, noBounce);
        batch.clear();
        real80 oldX = 0, oldY = 0;  // copied as bytes: an 80-bit load and store cost several cycles
        if (run.trail) [[unlikely]] {
            copy80(oldX, b.x);
            copy80(oldY, b.y);
        }
        if constexpr (V == Variant::Quick1) {
            b.x = sqrt80(state.lastDistSq / 10) + ((p.dt * b.vx) + b.x / 2);
            b.x = wrapCoordinate(b.x, run.worldWidth);
            b.y = sqrt80(state.lastDistSq / 10) + ((p.dt * b.vy) + b.y / 3);
            b.y = wrapCoordinate(b.y, run.worldHeight);
        } else {
            b.x = wrapCoordinate(b.vx + b.x, run.worldWidth);
            b.y = wrapCoordinate(b.vy + b.y, run.worldHeight);
        }
        if (run.trail) [[unlikely]]
            run.trail->moved(oldX, oldY, b.x, b.y, b.vx, b.vy);
        real80 sx = b.x / 100, sy = b.y / 100;
        if (!(0 < sx && sx < run.maxX && 0 < sy && sy < run.maxY)) continue;
        int32_t px, py, color;
        if (roundPixel(sx, px) && roundPixel(sy, py) && speedColor(run, p.colorRate, b.vx, b.vy, color)) {
            plotSpeedPixel(px, py, color);
            if (run.trail) [[unlikely]]
                run.trail->plotted(b.x, b.y, color);
        }
    }
}

}  // namespace

void stepQuick1(const DrawRun& run) { step<Variant::Quick1>(run); }
void stepQuick2(const DrawRun& run) { step<Variant::Quick2>(run); }

QuickYardstick quickStepYardstick(uint8_t drawFunction, bool library) {
    if (drawFunction == 5) return library ? step<Variant::Quick1, LibraryTrig> : step<Variant::Quick1, NoTrig>;
    if (drawFunction == 6) return library ? step<Variant::Quick2, LibraryTrig> : step<Variant::Quick2, NoTrig>;
    return nullptr;
}

void drawQuick1(DrawRun& run) {
    do stepQuick1(run);
    while (!quickStopTest(run));
}

void drawQuick2(DrawRun& run) {
    do stepQuick2(run);
    while (!quickStopTest(run));
}
