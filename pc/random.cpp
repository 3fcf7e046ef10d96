// SPDX-License-Identifier: GPL-3.0-or-later
#include "pc/random.h"

#include "pc/clock.h"

namespace {
uint32_t state = 0;
}  // namespace

void seedRandomFromClock() {
    DateTime now = readDateTime();
    seedRandom(uint32_t(((now.hour * 60 + now.minute) * 60 + now.second) * 100 + now.hundredths));
}

void seedRandom(uint32_t seed) { state = seed; }

int randomBelow(int n) {
    if (n <= 0) return 0;
    // A 32-bit linear congruential generator; the high bits scale into 0..n-1.
    state = state * 134775813u + 1u;
    return int((uint64_t(state) * uint64_t(n)) >> 32);
}
