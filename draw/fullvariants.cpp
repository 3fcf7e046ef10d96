#include "draw/fullvariants.h"

#include <cmath>

#include "draw/stepengine.h"
#include "model/model.h"

namespace {

enum class Variant { Real, Easy, TrickyReal, TrickyEasy };

// Bounce of body b off a sun at offset (dx, dy): the speed is kept, the direction turned.
template <Variant V, class Trig>
void bounce(Body& b, long double dx, long double dy) {
    if constexpr (V == Variant::TrickyEasy) {
        long double phi = directionAngle<Trig>(b.vx, -b.vy);
        long double theta = directionAngle<Trig>(dx, dy);
        long double psi = Pi + (2.0L * theta - phi);
        long double s = sqrtl(b.vx * b.vx + b.vy * b.vy);
        long double c, n;
        Trig::sinCos(psi, n, c);
        b.vx = s * c;
        b.vy = -s * n;
    } else {
        long double phi = directionAngle<Trig>(b.vx, b.vy);
        long double theta = directionAngle<Trig>(dx, dy);
        long double psi = Pi + (2.0L * theta - phi);
        long double s = sqrtl(b.vx * b.vx + b.vy * b.vy);
        long double c, n;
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

// Body i meets every sun except itself, in index order: a bounce when they touch, else an
// attraction that changes the velocity at once.
template <Variant V, class Trig>
void pairLoop(SystemDesign& design, DrawState& state, int i, int lastBody, int sunCount) {
    Body* bodies = design.bodies;
    Body& b = bodies[i];
    const DrawParameters& p = design.params;
    int suns = sunCount - 1 < lastBody ? sunCount - 1 : lastBody;
    for (int j = 0; j <= suns; ++j) {
        if (j == i) continue;
        const Body& sun = bodies[j];
        long double dx = sun.x - b.x;
        long double dy = V == Variant::TrickyEasy ? b.y - sun.y : sun.y - b.y;
        long double d2 = dy * dy + dx * dx;
        state.lastDistSq = d2;
        long double reach = b.radius + sun.radius;
        if (reach * reach >= d2) {
            bounce<V, Trig>(b, dx, dy);
            continue;
        }
        long double a = (p.dt * (sun.mass * p.g)) / d2;
        attract<Trig>(state, b, a, p.maxPlanetVelocity, dx, dy, V == Variant::TrickyEasy);
    }
}

template <Variant V, class Trig = RoundedTrig>
void step(const DrawRun& run) {
    SystemDesign& design = run.workDesign;
    DrawState& state = run.state;
    const DrawParameters& p = design.params;
    int lastBody = design.lastBody;
    for (int i = run.firstMoving; i <= lastBody; ++i) {
        pairLoop<V, Trig>(design, state, i, lastBody, run.sunCount);
        Body& b = design.bodies[i];
        long double newX, newY;
        if constexpr (V == Variant::Real) {
            long double c, s;
            lastAngleCosSin<Trig>(state, c, s);
            newX = (b.x + p.dt * b.vx) + ((p.dt * p.dt) * (state.lastAccel * c)) / 2;
            newY = (b.y + p.dt * b.vy) + ((p.dt * p.dt) * (state.lastAccel * s)) / 2;
        } else if constexpr (V == Variant::TrickyReal) {
            long double c, s;
            Trig::sinCos(state.lastAngle + TrickyNudge, s, c);
            newX = (b.x + p.dt * b.vx) + (p.dt * p.dt) * (state.lastAccel * c);
            newY = (b.y + p.dt * b.vy) + (p.dt * p.dt) * (state.lastAccel * s);
        } else {
            newX = b.x + p.dt * b.vx;
            newY = b.y + p.dt * b.vy;
        }
        newX = wrapCoordinate(newX, run.worldWidth);
        newY = wrapCoordinate(newY, run.worldHeight);
        plotIfMoved(run, b.x, b.y, newX, newY, b.vx, b.vy);
        b.x = newX;
        b.y = newY;
    }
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
