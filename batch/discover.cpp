// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/discover.h"

#include <algorithm>

#include "batch/render.h"
#include "draw/drawrun.h"
#include "pc/graphics.h"

namespace {

constexpr real80 SunMass = 10000.0;  // what the designer gives a sun and a planet
constexpr real80 PlanetMass = 40.0;

// The largest integer whose square is at most n.
uint64_t isqrt(uint64_t n) {
    uint64_t r = 0;
    for (uint64_t bit = uint64_t(1) << 62; bit; bit >>= 2) {
        if (n >= r + bit) {
            n -= r + bit;
            r = (r >> 1) + bit;
        } else {
            r >>= 1;
        }
    }
    return r;
}

// a / b rounded to the nearest integer, halves away from zero (b > 0).
int64_t roundedQuotient(int64_t a, int64_t b) { return a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b); }

template <typename T, size_t N>
T pick(PortableRandom& random, const T (&choices)[N]) {
    return choices[random.below(N)];
}

struct Screen {
    int width, height;
};

// A design being placed: bodies in pixels, as the designer's clicks place them.
struct Placing {
    SystemDesign& design;
    PortableRandom& random;
    Screen screen;
    int placed = 0, suns = 0;

    int clampX(int64_t x) const { return int(std::clamp<int64_t>(x, 10, screen.width - 11)); }
    int clampY(int64_t y) const { return int(std::clamp<int64_t>(y, 10, screen.height - 11)); }

    void sun(int64_t x, int64_t y) {
        Body& b = design.bodies[placed++];
        ++suns;
        b.mass = SunMass;
        b.radius = b.mass / design.params.radiusRatio;
        b.x = WorldPerPixel * clampX(x);
        b.y = WorldPerPixel * clampY(y);
        // The designer's start velocity of a sun (it matters only when the suns are free).
        b.vx = (real80)random.below(1000) / 10 - 100;
        b.vy = (real80)random.below(1000) / 10 - 100;
    }

    // A planet at (x, y) launched against a rubber band to (x - bandX, y - bandY): half the
    // band's pixels per component, as a drag of the designer.
    void planet(int64_t x, int64_t y, int64_t bandX, int64_t bandY) {
        Body& b = design.bodies[placed++];
        b.mass = PlanetMass;
        b.radius = PlanetMass;
        b.x = WorldPerPixel * clampX(x);
        b.y = WorldPerPixel * clampY(y);
        b.vx = 0.5 * (real80)bandX;
        b.vy = 0.5 * (real80)bandY;
    }

    // A planet on a circle of `radius` pixels round (cx, cy), launched along the circle at
    // `percent` of the speed of a circular orbit round a mass of `pull` suns with that G.
    void orbiting(int64_t cx, int64_t cy, int64_t radius, int64_t g, int64_t pull, int64_t percent) {
        // A direction: an integer vector of length 512 to 1024, taken until one falls in.
        int64_t ax, ay, lengthSquared;
        do {
            ax = random.between(-1024, 1024);
            ay = random.between(-1024, 1024);
            lengthSquared = ax * ax + ay * ay;
        } while (lengthSquared < 512 * 512 || lengthSquared > 1024 * 1024);
        int64_t length = int64_t(isqrt(uint64_t(lengthSquared)));
        int64_t sense = random.below(2) ? 1 : -1;
        // The circular speed in world units a step is sqrt(G M / r) with M = pull × 10000 and
        // r = 100 × radius; the band is twice the speed, in sixteenths to keep the digits.
        uint64_t bandSquared = uint64_t(256 * g * pull * percent * percent) / uint64_t(25 * radius);
        int64_t band16 = int64_t(isqrt(bandSquared));  // 16 × 2 × speed
        planet(cx + roundedQuotient(radius * ax, length), cy + roundedQuotient(radius * ay, length),
               roundedQuotient(-ay * band16 * sense, 16 * length), roundedQuotient(ax * band16 * sense, 16 * length));
    }
};

struct Mode {
    uint8_t number;
    Screen screen;
};
// The 256-colour modes with square pixels: 640x480, 800x600, 1024x768.
constexpr Mode Modes[] = {{9, {640, 480}}, {10, {800, 600}}, {11, {1024, 768}}};

}  // namespace

uint64_t PortableRandom::next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t PortableRandom::below(uint64_t n) {
    // Draws past the largest multiple of n are thrown away.
    uint64_t limit = UINT64_MAX - UINT64_MAX % n;
    uint64_t x;
    do x = next();
    while (x >= limit);
    return x % n;
}

namespace {

// The pull's cap and the colour rate, one of each list.
template <size_t C, size_t R>
void pickCapAndRate(PortableRandom& random, DrawParameters& p, const real80 (&cap)[C], const real80 (&rate)[R]) {
    p.maxPlanetVelocity = pick(random, cap);
    p.colorRate = pick(random, rate);
}

}  // namespace

SystemDesign randomDesign(PortableRandom& random, uint8_t drawFunction, const std::string& note) {
    SystemDesign d;
    uint8_t function = drawFunction ? drawFunction : uint8_t(1 + random.below(DrawFunctionCount));
    const Mode& mode = Modes[random.below(3)];
    DrawParameters& p = d.params;
    p.videoMode = mode.number;
    p.drawFunction = function;
    p.radiusRatio = 100;
    p.dt = 1;
    p.lockSuns = 'Y';
    p.note.assign(note.substr(0, 50));
    Placing place{d, random, mode.screen};
    const int64_t w = mode.screen.width, h = mode.screen.height, cx = w / 2, cy = h / 2;
    const int64_t room = std::min(w, h) / 2 - 20;  // the largest orbit that stays on the screen
    const int64_t G[] = {2500, 5000, 10000};
    int64_t g = pick(random, G);
    int planets = int(random.between(1, 3));
    // One sun in the middle, the planets on circles from `nearest` pixels out, launched at 50 %
    // to `fastest` % of the speed of a circular orbit with that G.
    auto oneSunAndOrbits = [&](int64_t nearest, int64_t gravity, int64_t fastest) {
        place.sun(cx, cy);
        for (int k = 0; k < planets; ++k)
            place.orbiting(cx, cy, random.between(nearest, room), gravity, 1, random.between(50, fastest));
    };
    switch (function) {
        case Real: {  // one sun, planets whose loops precess
            const real80 Cap[] = {0.5, 1, 2, 5}, Rate[] = {decimal80("0.2"), 0.5, 1, 2};
            pickCapAndRate(random, p, Cap, Rate);
            oneSunAndOrbits(40, g, 130);
            break;
        }
        case Easy: {  // two suns, planets round both
            const real80 Cap[] = {1, 2, 5}, Rate[] = {decimal80("0.05"), decimal80("0.1"), decimal80("0.2"), 0.5};
            pickCapAndRate(random, p, Cap, Rate);
            int64_t s = random.between(60, room / 2 + 40);
            place.sun(cx - s, cy);
            place.sun(cx + s, cy);
            for (int k = 0; k < planets; ++k)
                place.orbiting(cx, cy, random.between(s + 20, std::max(s + 21, room)), g, 2, random.between(60, 120));
            break;
        }
        case TrickyReal: {  // one sun, a turned push
            const real80 Cap[] = {decimal80("0.2"), 0.5, 1, 2}, Rate[] = {decimal80("0.2"), 0.5, 1, 2};
            pickCapAndRate(random, p, Cap, Rate);
            oneSunAndOrbits(60, g, 120);
            break;
        }
        case TrickyEasy: {  // three suns in a triangle
            const real80 Cap[] = {1, 2, 5}, Rate[] = {decimal80("0.1"), decimal80("0.2"), 0.5, 1};
            pickCapAndRate(random, p, Cap, Rate);
            int64_t s = random.between(80, std::max<int64_t>(81, room - 60));
            // The corners at 90, 210 and 330 degrees: (0, 1), (-sqrt(3)/2, -1/2), (sqrt(3)/2, -1/2).
            int64_t across = roundedQuotient(s * 866, 1000);
            place.sun(cx, cy + s);
            place.sun(cx - across, cy - s / 2);
            place.sun(cx + across, cy - s / 2);
            for (int k = 0; k < planets; ++k)
                place.orbiting(cx, cy, random.between(20, s + 80), g, 3, random.between(50, 120));
            break;
        }
        case Quick1: {  // planets flung by hand round one sun
            const real80 Gq[] = {1e6, 1e7, 1e8, 1e9}, Cap[] = {10, 30, 100, 300},
                              Rate[] = {decimal80("0.002"), decimal80("0.005"), decimal80("0.01"), decimal80("0.02")};
            pickCapAndRate(random, p, Cap, Rate);
            p.g = pick(random, Gq);
            place.sun(cx, cy);
            for (int k = 0, n = int(random.between(1, 4)); k < n; ++k)
                place.planet(random.between(50, w - 50), random.between(50, h - 50), random.between(-250, 250),
                             random.between(-200, 200));
            break;
        }
        default: {  // 2nd Quick version: orbits at a thousandth of the pull
            const int64_t Gq[] = {1000000, 10000000, 100000000};
            const real80 Cap[] = {1, 2, 5, 20}, Rate[] = {decimal80("0.2"), 0.5, 1, 2};
            pickCapAndRate(random, p, Cap, Rate);
            g = pick(random, Gq);
            oneSunAndOrbits(60, g / 10000, 120);
            break;
        }
    }
    if (function != Quick1) p.g = (real80)g;
    d.lastBody = uint8_t(place.placed - 1);
    d.planetCount = uint8_t(place.placed - place.suns);
    return d;
}

Judgement judgeDrawing(const SystemDesign& design, uint64_t steps) {
    RedrawRun redraw(design, false);
    const DrawRun& run = redraw.run;
    const SystemDesign& moving = run.workDesign;
    Judgement j;
    int first = run.sunCount, last = moving.lastBody;
    bool seen = false, wandered = false;
    uint64_t tail = steps / 5;
    // A planet within three pixels of a sun's edge counts as at the sun.
    const real80 Near = 3 * WorldPerPixel;
    for (uint64_t n = 1; redraw.step && n <= steps; ++n) {
        redraw.advance();
        if (n <= tail) continue;
        for (int i = first; i <= last && i < MaxBodies; ++i) {
            const Body& b = moving.bodies[i];
            seen = seen || (b.x >= 0 && b.x <= run.worldWidth && b.y >= 0 && b.y <= run.worldHeight);
            bool atSun = false;
            for (int s = 0; s < first && !atSun; ++s) {
                const Body& sun = moving.bodies[s];
                real80 dx = b.x - sun.x, dy = b.y - sun.y, reach = sun.radius + Near;
                atSun = dx * dx + dy * dy <= reach * reach;
            }
            wandered = wandered || !atSun;
        }
    }
    size_t lit = 0, lone = 0;
    bool used[256] = {};
    const int w = graphics.width, h = graphics.height;
    const std::vector<uint8_t>& px = graphics.pixels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!px[size_t(y) * w + x]) continue;
            ++lit;
            used[px[size_t(y) * w + x]] = true;
            bool neighbour = false;
            for (int yy = std::max(0, y - 1); yy <= std::min(h - 1, y + 1) && !neighbour; ++yy)
                for (int xx = std::max(0, x - 1); xx <= std::min(w - 1, x + 1) && !neighbour; ++xx)
                    neighbour = (xx != x || yy != y) && px[size_t(yy) * w + xx];
            lone += !neighbour;
        }
    j.litShare = px.empty() ? 0 : double(lit) / double(px.size());
    j.loneShare = lit ? double(lone) / double(lit) : 1;
    for (bool u : used) j.colours += u;
    j.offScreen = !seen;
    j.collapsed = !wandered;
    return j;
}

bool worthALook(const Judgement& j) {
    return j.litShare >= LeastLitShare && j.litShare <= MostLitShare && j.loneShare <= MostLoneShare && j.colours >= LeastColours &&
           !j.collapsed &&
           !j.offScreen;
}
