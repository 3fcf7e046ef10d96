// SPDX-License-Identifier: GPL-3.0-or-later
// Random numbers for a drawing run: uniform integers, seeded from the clock.
#pragma once

#include <cstdint>

// Seeds the generator from the time of day (a fixed clock gives the same numbers every run).
void seedRandomFromClock();
// Seeds the generator with a given value.
void seedRandom(uint32_t seed);
// A uniform integer from 0 to n - 1; 0 when n <= 0.
int randomBelow(int n);
