// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/realcodec.h"

#include <cmath>
#include <cstring>

void encodeReal(long double v, uint8_t* out) { std::memcpy(out, &v, 10); }

void decodeReal(const uint8_t* in, long double& v) {
    v = 0;  // clears the padding bytes beyond the 10 that hold the value
    std::memcpy(&v, in, 10);
}

bool roundToInt32(long double v, int32_t& out) {
    // rintl rounds in the current mode, which the program never changes from nearest-even.
    long double r = rintl(v);
    if (!(r >= -2147483648.0L && r <= 2147483647.0L)) return false;  // also false for NaN
    out = int32_t(r);
    return true;
}
