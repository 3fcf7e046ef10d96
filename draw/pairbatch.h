// SPDX-License-Identifier: GPL-3.0-or-later
// The pairs of a group of bodies, measured before any of them is applied, so that their
// directions with their sines and cosines go to the trigonometry in one call (the
// many-argument functions are several times faster per argument than one call each). A group holds bodies
// whose moves do not change what the others of the group read, so measuring them all first
// gives the same 80-bit values as the pair loop body by body; and every result of the
// trigonometry is the one correctly rounded value of its argument, so computing it earlier and
// with others changes no bit. Applying then runs body by body, pair by pair, in the order of
// that loop, and leaves the draw state after each body as the loop would.
#pragma once

#include <cstdint>
#include <cstring>

#include "draw/stepengine.h"
#include "model/model.h"
#include "model/session.h"

// to = from, bit for bit, without the FPU: its 80-bit loads and stores cost several cycles
// each, an ordinary copy of the 16 bytes next to nothing.
inline void copy80(real80& to, const real80& from) { std::memcpy(&to, &from, sizeof(real80)); }

class PairBatch {
public:
    // Pairs held at once. A body meets at most 255 others (lastBody is 8-bit), so one whole
    // body always fits an empty batch.
    static constexpr int Capacity = 512;
    static constexpr int MaxBodiesHeld = 256;
    static_assert(Capacity >= 255, "an empty batch must take any one body");

    bool empty() const { return bodyCount_ == 0; }
    // Whether a body of at most `pairs` pairs still fits beside those held.
    bool hasRoomFor(int pairs) const {
        return bodyCount_ < MaxBodiesHeld && pairCount_ + pairs <= Capacity;
    }

    // ---- Measuring, body by body (the caller checks hasRoomFor first) ----

    void beginBody(int index) {
        BodyEntry& e = bodies_[bodyCount_++];
        e.index = index;
        e.firstPair = e.endPair = pairCount_;
        e.lastPull = -1;
        e.hasDistSq = false;  // distSq is set with it
    }
    // The squared distance of the body's last pair: the full variants' lastDistSq.
    void noteDistSq(real80 d2) {
        BodyEntry& e = bodies_[bodyCount_ - 1];
        e.hasDistSq = true;
        e.distSq = d2;
    }
    // A pair that bounces, at offset (dx, dy): the bounce reads the velocity as it is at that
    // pair, so it is computed when applied.
    void addBounce(real80 dx, real80 dy) {
        int bounce = bounceCount_++;
        bounceDx_[bounce] = dx;
        bounceDy_[bounce] = dy;
        addPair(PairKind::Bounce, bounce);
    }
    // A pull of increment a along (dx, dy): capped; a non-finite increment (an overflow) is
    // skipped for this step and leaves no trace. Its direction is directionAngle(dx, dy).
    void addPull(real80 a, real80 cap, real80 dx, real80 dy) {
        if (a > cap) a = cap;
        if (!isFinite80(a)) return;
        int pull = pullCount_++;
        accel_[pull] = a;
        bodies_[bodyCount_ - 1].lastPull = pull;
        addPair(PairKind::Pull, pull);
        // The rule of directionAngle: Pi + atan(dy/dx) left, atan(dy/dx) right, ±HalfPi
        // straight up or down.
        if (dx < 0 || dx > 0) {
            angleFrom_[pull] = dy / dx;
            how_[pull] = dx < 0 ? AngleOf::PiPlusAtan : AngleOf::Atan;
        } else {
            angleFrom_[pull] = dy >= 0 ? HalfPi : -HalfPi;
            how_[pull] = AngleOf::Given;
        }
    }

    // ---- The trigonometry of every pull held, in one call ----

    // The direction of every pull with its sine and cosine; with moveAngles, then those of each
    // body's lastAngle + TrickyNudge after its pairs ("Tricky real"), starting from lastAngle, the
    // draw state's value before the first body held.
    template <class Trig>
    void solve(real80 lastAngle, bool moveAngles) {
        Trig::angleSinCosMany(angleFrom_, how_, angles_, sines_, cosines_, pullCount_);
        if (moveAngles) {
            for (int k = 0; k < bodyCount_; ++k) {
                if (bodies_[k].lastPull >= 0) lastAngle = angles_[bodies_[k].lastPull];
                moveAngles_[k] = lastAngle + TrickyNudge;
            }
            Trig::sinCosMany(moveAngles_, moveSines_, moveCosines_, bodyCount_);
        }
    }

    // ---- Applying, body by body in the order held ----

    int bodyCount() const { return bodyCount_; }
    int bodyIndex(int k) const { return bodies_[k].index; }
    // Body k's pairs in order: bounce(b, dx, dy) for a bounce, the pull added to the velocity
    // (its vertical term subtracted when dy was measured upwards); then the draw state the pair
    // loop leaves: lastDistSq of its last pair, and lastAccel, lastAngle with its cosine and
    // sine of its last pull. A body with none keeps what was there.
    template <class Bounce>
    void apply(int k, Body& b, DrawState& state, bool verticalUp, Bounce bounce) const {
        const BodyEntry& e = bodies_[k];
        // The draw state first (the pulls do not read it), so that the velocity's last store
        // is the last thing here and the move after it can take the value from a register.
        if (e.hasDistSq) copy80(state.lastDistSq, e.distSq);
        if (e.lastPull >= 0) {
            int pull = e.lastPull;
            copy80(state.lastAccel, accel_[pull]);
            copy80(state.lastAngle, angles_[pull]);
            copy80(state.lastAngleTrig.angle, angles_[pull]);
            copy80(state.lastAngleTrig.cos, cosines_[pull]);
            copy80(state.lastAngleTrig.sin, sines_[pull]);
        }
        // The velocity stays in registers across the pulls: 80-bit loads and stores cost
        // several cycles each.
        real80 vx = b.vx, vy = b.vy;
        for (int pair = e.firstPair; pair < e.endPair; ++pair) {
            int slot = slot_[pair];
            if (kind_[pair] == PairKind::Bounce) {
                b.vx = vx;
                b.vy = vy;
                bounce(b, bounceDx_[slot], bounceDy_[slot]);
                vx = b.vx;
                vy = b.vy;
                continue;
            }
            int pull = slot;
            real80 a = accel_[pull];
            vx += a * cosines_[pull];
            if (verticalUp) vy -= a * sines_[pull];
            else vy += a * sines_[pull];
        }
        b.vx = vx;
        b.vy = vy;
    }
    // Sine and cosine of body k's move angle (solve with moveAngles).
    void moveSinCos(int k, real80& s, real80& c) const {
        s = moveSines_[k];
        c = moveCosines_[k];
    }

    void clear() { bodyCount_ = pairCount_ = bounceCount_ = pullCount_ = 0; }

private:
    enum class PairKind : uint8_t { Bounce, Pull };
    struct BodyEntry {
        int index;
        int firstPair, endPair;
        int lastPull;  // -1: none
        bool hasDistSq;
        real80 distSq;
    };

    void addPair(PairKind kind, int slot) {
        kind_[pairCount_] = kind;
        slot_[pairCount_] = slot;
        bodies_[bodyCount_ - 1].endPair = ++pairCount_;
    }

    // Per pair, in order: which kind, and its place among the bounces or the pulls.
    PairKind kind_[Capacity];
    int slot_[Capacity];
    // Per bounce: the offset of the sun.
    real80 bounceDx_[Capacity], bounceDy_[Capacity];
    // Per pull: the increment, what its angle is made from (the quotient dy / dx, or the
    // angle itself) and how, the angle, its sine and cosine.
    real80 accel_[Capacity];
    real80 angleFrom_[Capacity];
    AngleOf how_[Capacity];
    real80 angles_[Capacity], sines_[Capacity], cosines_[Capacity];
    // Per body: "Tricky real"'s move angle, its sine and cosine.
    real80 moveAngles_[MaxBodiesHeld], moveSines_[MaxBodiesHeld], moveCosines_[MaxBodiesHeld];
    BodyEntry bodies_[MaxBodiesHeld];
    int bodyCount_ = 0, pairCount_ = 0, bounceCount_ = 0, pullCount_ = 0;
};
