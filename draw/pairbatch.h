// The pairs of a group of bodies, measured before any of them is applied, so that their
// arctangents and then their sines and cosines go to the trigonometry in one call each (the
// many-argument functions are faster per argument than one call each). A group holds bodies
// whose moves do not change what the others of the group read, so measuring them all first
// gives the same 80-bit values as the pair loop body by body; and every result of the
// trigonometry is the one correctly rounded value of its argument, so computing it earlier and
// with others changes no bit. Applying then runs body by body, pair by pair, in the order of
// that loop, and leaves the draw state after each body as the loop would.
#pragma once

#include <cmath>
#include <cstdint>

#include "draw/stepengine.h"
#include "model/model.h"
#include "model/session.h"

class PairBatch {
public:
    // Pairs plus move angles held at once. A body meets at most 255 others (lastBody is 8-bit),
    // so one whole body with its move angle always fits an empty batch.
    static constexpr int Capacity = 512;
    static constexpr int MaxBodiesHeld = 256;
    static_assert(Capacity >= 255 + 1, "an empty batch must take any one body");

    bool empty() const { return bodyCount_ == 0; }
    // Whether a body of at most `pairs` pairs still fits beside those held.
    bool hasRoomFor(int pairs) const {
        return bodyCount_ < MaxBodiesHeld && pairCount_ + pairs + bodyCount_ + 1 <= Capacity;
    }

    // ---- Measuring, body by body (the caller checks hasRoomFor first) ----

    void beginBody(int index) { bodies_[bodyCount_++] = {index, pairCount_, pairCount_, -1, false, 0}; }
    // The squared distance of the body's last pair: the full variants' lastDistSq.
    void noteDistSq(long double d2) {
        BodyEntry& e = bodies_[bodyCount_ - 1];
        e.hasDistSq = true;
        e.distSq = d2;
    }
    // A pair that bounces, at offset (dx, dy): the bounce reads the velocity as it is at that
    // pair, so it is computed when applied.
    void addBounce(long double dx, long double dy) {
        int bounce = bounceCount_++;
        bounceDx_[bounce] = dx;
        bounceDy_[bounce] = dy;
        addPair(PairKind::Bounce, bounce);
    }
    // A pull of increment a along (dx, dy): capped; a non-finite increment (an overflow) is
    // skipped for this step and leaves no trace. Its direction is directionAngle(dx, dy).
    void addPull(long double a, long double cap, long double dx, long double dy) {
        if (a > cap) a = cap;
        if (!std::isfinite(a)) return;
        int pull = pullCount_++;
        accel_[pull] = a;
        bodies_[bodyCount_ - 1].lastPull = pull;
        addPair(PairKind::Pull, pull);
        // The rule of directionAngle: an arctangent to come unless dx is zero.
        if (dx < 0 || dx > 0) {
            int quotient = quotientCount_++;
            quotients_[quotient] = dy / dx;
            pullOfQuotient_[quotient] = pull;
            quotientLeft_[quotient] = dx < 0;
        } else {
            angles_[pull] = dy >= 0 ? HalfPi : -HalfPi;
        }
    }

    // ---- The trigonometry of every pull held, in one call each ----

    // The direction of every pull, then its sine and cosine; with moveAngles, also those of each
    // body's lastAngle + TrickyNudge after its pairs ("Tricky real"), starting from lastAngle, the
    // draw state's value before the first body held.
    template <class Trig>
    void solve(long double lastAngle, bool moveAngles) {
        Trig::atanMany(quotients_, atans_, quotientCount_);
        for (int k = 0; k < quotientCount_; ++k)
            angles_[pullOfQuotient_[k]] = quotientLeft_[k] ? Pi + atans_[k] : atans_[k];
        int angleCount = pullCount_;
        if (moveAngles) {
            for (int k = 0; k < bodyCount_; ++k) {
                if (bodies_[k].lastPull >= 0) lastAngle = angles_[bodies_[k].lastPull];
                angles_[angleCount++] = lastAngle + TrickyNudge;
            }
        }
        Trig::sinCosMany(angles_, sines_, cosines_, angleCount);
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
        // The velocity stays in registers across the pulls: 80-bit loads and stores cost
        // several cycles each.
        long double vx = b.vx, vy = b.vy;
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
            long double a = accel_[pull];
            vx += a * cosines_[pull];
            if (verticalUp) vy -= a * sines_[pull];
            else vy += a * sines_[pull];
        }
        b.vx = vx;
        b.vy = vy;
        if (e.hasDistSq) state.lastDistSq = e.distSq;
        if (e.lastPull >= 0) {
            int pull = e.lastPull;
            state.lastAccel = accel_[pull];
            state.lastAngle = angles_[pull];
            state.lastAngleTrig = {angles_[pull], cosines_[pull], sines_[pull]};
        }
    }
    // Sine and cosine of body k's move angle (solve with moveAngles).
    void moveSinCos(int k, long double& s, long double& c) const {
        s = sines_[pullCount_ + k];
        c = cosines_[pullCount_ + k];
    }

    void clear() { bodyCount_ = pairCount_ = bounceCount_ = pullCount_ = quotientCount_ = 0; }

private:
    enum class PairKind : uint8_t { Bounce, Pull };
    struct BodyEntry {
        int index;
        int firstPair, endPair;
        int lastPull;  // -1: none
        bool hasDistSq;
        long double distSq;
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
    long double bounceDx_[Capacity], bounceDy_[Capacity];
    // Per pull, then the move angles after them.
    long double accel_[Capacity];
    long double angles_[Capacity], sines_[Capacity], cosines_[Capacity];
    // Per pull with dx != 0: the quotient dy / dx, its arctangent, its pull and whether dx < 0.
    long double quotients_[Capacity], atans_[Capacity];
    int pullOfQuotient_[Capacity];
    bool quotientLeft_[Capacity];
    BodyEntry bodies_[MaxBodiesHeld];
    int bodyCount_ = 0, pairCount_ = 0, bounceCount_ = 0, pullCount_ = 0, quotientCount_ = 0;
};
