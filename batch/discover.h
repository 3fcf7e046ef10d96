// SPDX-License-Identifier: GPL-3.0-or-later
// Discovering systems: random designs made as the designer makes them (suns placed on the
// screen, planets launched against a rubber band), kept when their drawing is worth a look.
// The same seed gives the same systems on every machine: the numbers come from a generator of
// this file's own and every design choice is integer arithmetic.
#pragma once

#include <cstdint>
#include <string>

#include "model/model.h"

// SplitMix64: a small generator whose output is fixed by its definition, the same everywhere.
struct PortableRandom {
    uint64_t state = 0;
    uint64_t next();
    // A uniform integer from 0 to n - 1 (n >= 1), without the bias of a plain remainder.
    uint64_t below(uint64_t n);
    // A uniform integer from low to high, both included.
    int64_t between(int64_t low, int64_t high) { return low + int64_t(below(uint64_t(high - low + 1))); }
};

// A random design for the draw function (1..6; 0: each design picks one), as the designer
// would place it: the suns locked, a planet's launch velocity half its rubber band. note is
// written into the design.
SystemDesign randomDesign(PortableRandom& random, uint8_t drawFunction, const std::string& note);

// How a drawing of a system looks after its steps.
struct Judgement {
    double litShare = 0;     // the share of the screen's pixels lit
    double loneShare = 0;    // the share of the lit pixels with no lit neighbour (speckle)
    int colours = 0;         // the speed colours shown
    bool collapsed = false;  // after the first fifth of the steps every planet stayed at a sun
    bool offScreen = false;  // after the first fifth of the steps no planet was on the screen
};
// Lit share from 1 % to 45 %, at most 5 % of it speckle, 8 colours or more, not collapsed, not
// off the screen.
constexpr double LeastLitShare = 0.01, MostLitShare = 0.45, MostLoneShare = 0.05;
constexpr int LeastColours = 8;
// The steps a candidate is drawn for before it is judged.
constexpr uint64_t JudgedSteps = 50000;

// Draws the system for that many steps as "Redraw" does, without a display, and judges it.
Judgement judgeDrawing(const SystemDesign& design, uint64_t steps);
bool worthALook(const Judgement& judgement);
