// SPDX-License-Identifier: GPL-3.0-or-later
// The six draw functions against a reference step written here from their formulas, with MPFR's
// correctly rounded sine, cosine and arctangent: thousands of steps on small systems and tens on
// a crowded one, every position, velocity and shared-state value bit for bit after every step,
// and every pixel of the picture. The draw functions' trails (and so the end-to-end pictures) are
// the ones the formulas give, not the ones of some sine or C library.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "draw/drawrun.h"
#include "draw/fullvariants.h"
#include "draw/quickvariants.h"
#include "draw/stepengine.h"
#include "model/model.h"
#include "pc/graphics.h"
#include "tests/harness.h"
#include "tests/mpfr_oracle.h"

namespace {

enum Kind { Real, Easy, TrickyReal, TrickyEasy, Quick1, Quick2 };

const real80 RefPi = decimal80("3.14159265358979323846264338327950288");
const real80 RefNudge = decimal80("0.00314159265358979323846264338327950288");

// The reference: its own bodies, shared state and picture.
struct Reference {
    std::vector<Body> bodies;
    int lastBody = 0, sunCount = 0, firstMoving = 0;
    real80 g = 0, cap = 0, rate = 0, dt = 0, width = 0, height = 0;
    real80 accel = 0, angle = 0, distSq = 0;
    int maxX = 0, maxY = 0, offset = 0, count = 0;
    std::vector<uint8_t> picture;

    real80 direction(real80 dx, real80 dy) const {
        if (dx < 0) return RefPi + oracle::atan(dy / dx);
        if (dx > 0) return oracle::atan(dy / dx);
        return dy >= 0 ? RefPi / 2 : -RefPi / 2;
    }
    static bool nearest(real80 v, long long& out) {
        if (!(v > -2147483649.0 && v < 2147483648.0)) return false;
        // To nearest, halves to even: the whole part and what is left (both exact in range).
        real80 whole = trunc80(v), rest = v - whole;
        out = (long long)whole;
        if (fabs80(rest) > 0.5 || (fabs80(rest) == 0.5 && out % 2 != 0)) out += rest < 0 ? -1 : 1;
        return out >= -2147483648LL && out <= 2147483647LL;
    }
    void plot(long long px, long long py, real80 vx, real80 vy) {
        long long c;
        if (!nearest(rate * sqrt80(vx * vx + vy * vy) + offset, c)) return;
        c = (long long)(int32_t(c) % int32_t(count));
        if (c < 0) return;
        int16_t x = int16_t(px), y = int16_t(py);
        if (x >= 0 && x <= maxX && y >= 0 && y <= maxY)
            picture[size_t(y) * size_t(maxX + 1) + size_t(x)] = uint8_t(c);
    }
    // One attraction of increment a along (dx, dy): capped, skipped when not finite, noted as
    // the latest, added to the velocity (the vertical term subtracted when dy points up).
    void attract(Body& b, real80 a, real80 dx, real80 dy, bool up) {
        if (a > cap) a = cap;
        if (!isFinite80(a)) return;
        accel = a;
        real80 theta = direction(dx, dy);
        angle = theta;
        b.vx += a * oracle::cos(theta);
        if (up) b.vy -= a * oracle::sin(theta);
        else b.vy += a * oracle::sin(theta);
    }
    static real80 wrap(real80 v, real80 size) { return v > size ? v - size : v < 0 ? v + size : v; }

    void fullStep(Kind kind) {
        for (int i = firstMoving; i <= lastBody; ++i) {
            Body& b = bodies[size_t(i)];
            for (int j = 0; j <= lastBody && j < sunCount; ++j) {
                if (j == i) continue;
                const Body& sun = bodies[size_t(j)];
                real80 dx = sun.x - b.x, dy = kind == TrickyEasy ? b.y - sun.y : sun.y - b.y;
                real80 d2 = dy * dy + dx * dx;
                distSq = d2;
                real80 reach = b.radius + sun.radius;
                if (reach * reach >= d2) {
                    real80 phi = direction(b.vx, kind == TrickyEasy ? -b.vy : b.vy);
                    real80 theta = direction(dx, dy);
                    real80 psi = RefPi + (2.0 * theta - phi);
                    real80 s = sqrt80(b.vx * b.vx + b.vy * b.vy), cs, sn;
                    oracle::sinCos(psi, sn, cs);
                    if (kind == TrickyReal) {
                        b.vx = -s * cs;
                        b.vy = -s * sn;
                    } else {
                        b.vx = s * cs;
                        b.vy = kind == TrickyEasy ? -s * sn : s * sn;
                    }
                    continue;
                }
                real80 a = (dt * (sun.mass * g)) / d2;
                attract(b, a, dx, dy, kind == TrickyEasy);
            }
            real80 nx = b.x + dt * b.vx, ny = b.y + dt * b.vy;
            if (kind == Real) {
                nx = nx + ((dt * dt) * (accel * oracle::cos(angle))) / 2;
                ny = ny + ((dt * dt) * (accel * oracle::sin(angle))) / 2;
            } else if (kind == TrickyReal) {
                nx = nx + (dt * dt) * (accel * oracle::cos(angle + RefNudge));
                ny = ny + (dt * dt) * (accel * oracle::sin(angle + RefNudge));
            }
            nx = wrap(nx, width);
            ny = wrap(ny, height);
            long long px, py, ox, oy;
            if (nearest(nx / 100, px) && nearest(ny / 100, py) && nearest(b.x / 100, ox) && nearest(b.y / 100, oy) &&
                (px != ox || py != oy))
                plot(px, py, b.vx, b.vy);
            b.x = nx;
            b.y = ny;
        }
    }

    void quickStep(Kind kind) {
        for (int i = firstMoving; i <= lastBody; ++i) {
            Body& b = bodies[size_t(i)];
            for (int j = 0; j <= lastBody; ++j) {
                if (j == i) continue;
                real80 dx = bodies[size_t(j)].x - b.x;
                real80 dy = kind == Quick1 ? bodies[size_t(j)].y - b.y : b.y - bodies[size_t(j)].y;
                real80 d2 = dy * dy + dx * dx;
                if (d2 == 0) continue;
                real80 a = kind == Quick1 ? (dt * g) / d2 : g / d2;
                attract(b, a, dx, dy, kind == Quick2);
            }
            if (kind == Quick1) {
                b.x = wrap(sqrt80(distSq / 10) + ((dt * b.vx) + b.x / 2), width);
                b.y = wrap(sqrt80(distSq / 10) + ((dt * b.vy) + b.y / 3), height);
            } else {
                b.x = wrap(b.vx + b.x, width);
                b.y = wrap(b.vy + b.y, height);
            }
            real80 sx = b.x / 100, sy = b.y / 100;
            long long px, py;
            if (0 < sx && sx < maxX && 0 < sy && sy < maxY && nearest(sx, px) && nearest(sy, py))
                plot(px, py, b.vx, b.vy);
        }
    }
};

struct System {
    const char* name;
    std::vector<Body> bodies;
    int planets;
    char lockSuns;
    real80 g, cap;
    int steps;
    uint8_t videoMode;  // 0: the 800 × 600 × 256 screen of the other draw tests
};

// Six locked suns in a cluster and 95 planets: their pairs are more than one batch holds. Three
// planets in four start at rest in the middle of the cluster, touching every sun, so all their
// pairs bounce and, wherever a batch ends, the next body's move reads the pull of a body before
// it; in the Quick variants they sit on one spot. The others are spread over the screen.
std::vector<Body> clusterAndCrowd() {
    std::vector<Body> bodies;
    const real80 cx = 40000, cy = 30000;
    const real80 sunOffsets[][2] = {{-60, -60}, {60, -60}, {-60, 60}, {60, 60}, {0, -100}, {0, 100}};
    for (const auto& o : sunOffsets) bodies.push_back({10000, 100, cx + o[0], cy + o[1], 0, 0});
    for (int k = 0; k < 95; ++k) {
        if (k % 4 != 0) {
            bodies.push_back({40, 40, cx, cy, 0, 0});
            continue;
        }
        real80 x = 3000 + (k * 7919) % 74000, y = 3000 + (k * 104729) % 54000;
        real80 vx = k % 13 * 10 - 60, vy = k % 7 * 15 - 45;
        bodies.push_back({40, 40, x, y, vx, vy});
    }
    return bodies;
}

// The system of the end-to-end drawing (tests/e2e/draw_every_function): the designer's sun
// at the centre of 640 × 480 × 16 and a planet 100 pixels above it launched 200 pixels' worth
// to the right, G = 1E4, for more steps than that run draws. A sun at the centre of 800 × 600
// with a planet at the speed of a circle (G·M/d² = 1 at d = 10000, so v = 100); three unlocked
// suns and six planets that pass close and bounce; the defaults' capped pull; more planets than
// bodies, so the 16-bit sun count wraps and every unlocked body counts as a sun; an uncapped
// pull where the second sun's mass × G overflows, so the last pair of every body is skipped;
// the cluster above.
const System Systems[] = {
    {"end-to-end", {{10000, 100, 31900, 23900, 0, 0}, {40, 40, 31900, 13900, 100, 0}}, 1, 'Y', 1e4, 2000, 6000, 4},
    {"orbit", {{10000, 100, 40000, 30000, 0, 0}, {40, 40, 40000, 20000, 100, 0}}, 1, 'Y', 1e4, 2000, 3000, 0},
    {"crowd",
     {{10000, 100, 30000, 30000, 3, -2},
      {10000, 100, 50000, 30000, -1, 4},
      {10000, 100, 40000, 42000, 0, -3},
      {40, 40, 40000, 20000, 110, 0},
      {40, 40, 20000, 10000, -20, 35},
      {40, 40, 60000, 50000, 15, -60},
      {40, 40, 40000, 30000, 0, 0},
      {40, 40, 31000, 30000, 0, 90},
      {40, 40, 75000, 5000, -75.5, 12.25}},
     6, 'N', 1e4, 2000, 400, 0},
    {"capped", {{10000, 100, 40000, 30000, 0, 0}, {40, 40, 12000, 9000, 5, 5}, {40, 40, 70000, 55000, -5, 0}}, 2, 'Y',
     decimal80("1e25"), 2000, 400, 0},
    {"wrapped counts",
     {{10000, 100, 30000, 30000, 0, 5}, {40, 40, 42000, 30000, 0, 80}, {400, 60, 30000, 14000, -70, 0}},
     5, 'N', 1e4, 2000, 400, 0},
    {"overflow",
     {{10000, 100, 40000, 30000, 0, 0},
      {decimal80("1e4930"), 100, 60000, 45000, 0, 0},
      {40, 40, 40000, 20000, 100, 0},
      {40, 40, 60000, 44900, 0, 0},
      {40, 40, 20000, 40000, 0, -90}},
     3, 'N', 1e4, real80FromBits(0x8000000000000000, 0x7FFF), 400, 0},
    {"cluster and crowd", clusterAndCrowd(), 95, 'Y', 1e4, 2000, 40, 0},
};

class AgainstTheReference : public ::testing::TestWithParam<Kind> {};

TEST_P(AgainstTheReference, EveryStepBitForBitAndTheSamePicture) {
    Kind kind = GetParam();
    void (*const steps[])(const DrawRun&) = {stepReal,       stepEasy,   stepTrickyReal,
                                             stepTrickyEasy, stepQuick1, stepQuick2};
    for (const System& sys : Systems) {
        resetMachine();
        Session session;
        DrawRun run{session};
        if (sys.videoMode == 0) {
            ASSERT_TRUE(openDrawingScreen(run));
        } else {
            session.settings.design.params.videoMode = sys.videoMode;
            openRunScreen(run);
            ASSERT_EQ(run.maxX, 639);
        }
        // The shared state as an earlier run may leave it.
        DrawState& state = session.drawState;
        state.lastAccel = 3;
        state.lastAngle = 0.5;
        state.lastDistSq = 4e6;
        SystemDesign& d = session.workDesign;
        int n = int(sys.bodies.size());
        for (int k = 0; k < n; ++k) d.bodies[k] = sys.bodies[size_t(k)];
        d.lastBody = uint8_t(n - 1);
        d.planetCount = uint8_t(sys.planets);
        d.params.g = sys.g;
        d.params.maxPlanetVelocity = sys.cap;
        d.params.colorRate = decimal80("0.02");
        d.params.dt = 1;
        d.params.lockSuns = uint8_t(sys.lockSuns);
        prepareDrawRun(run);
        const int maxX = run.maxX, maxY = run.maxY;

        Reference ref;
        ref.bodies = sys.bodies;
        ref.lastBody = n - 1;
        ref.sunCount = run.sunCount;
        ref.firstMoving = run.firstMoving;
        ref.g = sys.g;
        ref.cap = sys.cap;
        ref.rate = decimal80("0.02");
        ref.dt = 1;
        ref.width = 100.0 * maxX;
        ref.height = 100.0 * maxY;
        ref.accel = 3;
        ref.angle = 0.5;
        ref.distSq = 4e6;
        ref.maxX = maxX;
        ref.maxY = maxY;
        ref.offset = run.colorOffset;
        ref.count = run.colorCount;
        ref.picture.assign(size_t(maxX + 1) * size_t(maxY + 1), 0);

        for (int step = 0; step < sys.steps; ++step) {
            steps[kind](run);
            if (kind == Quick1 || kind == Quick2) ref.quickStep(kind);
            else ref.fullStep(kind);
            bool same = state.lastAccel == ref.accel && state.lastAngle == ref.angle && state.lastDistSq == ref.distSq;
            for (int k = 0; k < n; ++k) {
                const Body &b = d.bodies[k], &r = ref.bodies[size_t(k)];
                same = same && b.x == r.x && b.y == r.y && b.vx == r.vx && b.vy == r.vy;
            }
            ASSERT_TRUE(same) << sys.name << ", step " << step + 1;
        }
        int lit = 0;
        for (size_t k = 0; k < ref.picture.size(); ++k) {
            ASSERT_EQ(graphics.pixels[k], ref.picture[k]) << sys.name << ", pixel " << k;
            lit += ref.picture[k] != 0;
        }
        EXPECT_GT(lit, 5) << sys.name;  // a trail was drawn
    }
}

std::string kindName(const ::testing::TestParamInfo<Kind>& info) {
    static const char* const Names[] = {"Real", "Easy", "TrickyReal", "TrickyEasy", "Quick1", "Quick2"};
    return Names[info.param];
}

INSTANTIATE_TEST_SUITE_P(EveryDrawFunction, AgainstTheReference,
                         ::testing::Values(Real, Easy, TrickyReal, TrickyEasy, Quick1, Quick2), kindName);

}  // namespace
