// SPDX-License-Identifier: GPL-3.0-or-later
#include "draw/fullvariants.h"


#include "draw/pairbatch.h"
#include "draw/stepengine.h"
#include "model/model.h"

namespace {

enum class Variant { Real, Easy, TrickyReal, TrickyEasy };

// Bounce of body b off a sun at offset (dx, dy): the speed is kept, the direction turned.
template <Variant V, class Trig>
void bounce(Body& b, real80 dx, real80 dy) {
    if constexpr (V == Variant::TrickyEasy) {
        real80 phi = directionAngle<Trig>(b.vx, -b.vy);
        real80 theta = directionAngle<Trig>(dx, dy);
        real80 psi = Pi + (2 * theta - phi);
        real80 s = sqrt80(b.vx * b.vx + b.vy * b.vy);
        real80 c, n;
        Trig::sinCos(psi, n, c);
        b.vx = s * c;
        b.vy = -s * n;
    } else {
        real80 phi = directionAngle<Trig>(b.vx, b.vy);
        real80 theta = directionAngle<Trig>(dx, dy);
        real80 psi = Pi + (2 * theta - phi);
        real80 s = sqrt80(b.vx * b.vx + b.vy * b.vy);
        real80 c, n;
        Trig::sinCos(psi, n, c);
        if constexpr (V == Variant::TrickyReal) {
            b.vx = -s * c;
            b.vy = -s * n;
        } else {
            b.vx = s * c;
            b.vy = s * n;
        }
    }
}

// Body i meets every sun j <= suns except itself, in index order: a bounce when they touch,
// else a pull. Measured into the batch; applied when the batch is finished.
// The numerator of each sun's pull, p.dt × (mass × p.g): the same for every body during a
// step, so computed once (the same operations, the same value).
struct SunPulls {
    real80 numerator[MaxBodies];
};

template <Variant V>
void measurePairs(const SystemDesign& design, const SunPulls& pulls, PairBatch& batch, int i, int suns) {
    const Body* bodies = design.bodies;
    const Body& b = bodies[i];
    const real80 cap = design.params.maxPlanetVelocity;
    const real80 bx = b.x, by = b.y, radius = b.radius;  // read once: the batch's stores might alias them
    batch.beginBody(i);
    bool measured = false;
    real80 d2 = 0;
    for (int j = 0; j <= suns; ++j) {
        if (j == i) continue;
        const Body& sun = bodies[j];
        real80 dx = sun.x - bx;
        real80 dy = V == Variant::TrickyEasy ? by - sun.y : sun.y - by;
        d2 = dy * dy + dx * dx;
        measured = true;
        real80 reach = radius + sun.radius;
        if (reach * reach >= d2) {
            batch.addBounce(dx, dy);
            continue;
        }
        batch.addPull(pulls.numerator[j] / d2, cap, dx, dy);
    }
    if (measured) batch.noteDistSq(d2);
}

// The move of body k of the batch, after its pairs, and its pixel.
template <Variant V, class Trig>
[[gnu::always_inline]] inline void move(const DrawRun& run, const PairBatch& batch, int k, Body& b) {
    const DrawParameters& p = run.workDesign.params;
    DrawState& state = run.state;
    real80 newX, newY;
    if constexpr (V == Variant::Real) {
        real80 c, s;
        lastAngleCosSin<Trig>(state, c, s);
        newX = (b.x + p.dt * b.vx) + ((p.dt * p.dt) * (state.lastAccel * c)) / 2;
        newY = (b.y + p.dt * b.vy) + ((p.dt * p.dt) * (state.lastAccel * s)) / 2;
    } else if constexpr (V == Variant::TrickyReal) {
        real80 c, s;
        batch.moveSinCos(k, s, c);  // of state.lastAngle + TrickyNudge
        newX = (b.x + p.dt * b.vx) + (p.dt * p.dt) * (state.lastAccel * c);
        newY = (b.y + p.dt * b.vy) + (p.dt * p.dt) * (state.lastAccel * s);
    } else {
        newX = b.x + p.dt * b.vx;
        newY = b.y + p.dt * b.vy;
    }
    newX = wrapCoordinate(newX, run.worldWidth);
    newY = wrapCoordinate(newY, run.worldHeight);
    if (run.trail) [[unlikely]]
        run.trail->moved(b.x, b.y, newX, newY, b.vx, b.vy);
    plotIfMoved(run, b.x, b.y, newX, newY, b.vx, b.vy);
    b.x = newX;
    b.y = newY;
}

// The trigonometry of the bodies held, then each body's pairs and move in index order.
template <Variant V, class Trig>
void finishBodies(const DrawRun& run, PairBatch& batch) {
    if (batch.empty()) return;
    DrawState& state = run.state;
    batch.solve<Trig>(state.lastAngle, V == Variant::TrickyReal);
    auto bounceOff = [](Body& b, real80 dx, real80 dy) { bounce<V, Trig>(b, dx, dy); };
    for (int k = 0; k < batch.bodyCount(); ++k) {
        Body& b = run.workDesign.bodies[batch.bodyIndex(k)];
        batch.apply(k, b, state, V == Variant::TrickyEasy, bounceOff);
        move<V, Trig>(run, batch, k, b);
    }
    batch.clear();
}

// Every body reads the positions of the suns j <= suns and its own. So a moving sun's move
// changes what the bodies after it read: it is a group of its own. The moving bodies after the
// suns change nothing another reads: they are measured together, in as few batches as fit.
// (When sunCount has wrapped, every body counts as a sun.)
template <Variant V, class Trig = RoundedTrig>
void step(const DrawRun& run) {
    const SystemDesign& design = run.workDesign;
    int lastBody = design.lastBody;
    int sunCount = run.sunCount;
    int suns = sunCount - 1 < lastBody ? sunCount - 1 : lastBody;
    const DrawParameters& p = design.params;
    SunPulls pulls;
    for (int j = 0; j <= suns; ++j) pulls.numerator[j] = p.dt * (design.bodies[j].mass * p.g);
    PairBatch batch;
    for (int i = run.firstMoving; i <= lastBody; ++i) {
        if (!batch.hasRoomFor(suns + 1)) finishBodies<V, Trig>(run, batch);
        measurePairs<V>(design, pulls, batch, i, suns);
        if (i <= suns) finishBodies<V, Trig>(run, batch);
    }
    finishBodies<V, Trig>(run, batch);
}

}  // namespace

void stepReal(const DrawRun& run) { step<Variant::Real>(run); }
void stepEasy(const DrawRun& run) { step<Variant::Easy>(run); }
void stepTrickyReal(const DrawRun& run) { step<Variant::TrickyReal>(run); }
void stepTrickyEasy(const DrawRun& run) { step<Variant::TrickyEasy>(run); }

FullYardstick fullStepYardstick(uint8_t drawFunction, bool library) {
    switch (drawFunction) {
    case 1: return library ? step<Variant::Real, LibraryTrig> : step<Variant::Real, NoTrig>;
    case 2: return library ? step<Variant::Easy, LibraryTrig> : step<Variant::Easy, NoTrig>;
    case 3: return library ? step<Variant::TrickyReal, LibraryTrig> : step<Variant::TrickyReal, NoTrig>;
    case 4: return library ? step<Variant::TrickyEasy, LibraryTrig> : step<Variant::TrickyEasy, NoTrig>;
    default: return nullptr;
    }
}

void drawReal(DrawRun& run) {
    do stepReal(run);
    while (!fullStopTest(run));
}

void drawEasy(DrawRun& run) {
    do stepEasy(run);
    while (!fullStopTest(run));
}

void drawTrickyReal(DrawRun& run) {
    do stepTrickyReal(run);
    while (!fullStopTest(run));
}

void drawTrickyEasy(DrawRun& run) {
    do stepTrickyEasy(run);
    while (!trickyEasyStopTest(run));
}
