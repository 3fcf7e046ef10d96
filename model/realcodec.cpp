// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/realcodec.h"

#include <cstring>

void encodeReal(real80 v, uint8_t* out) { std::memcpy(out, static_cast<const void*>(&v), 10); }

void decodeReal(const uint8_t* in, real80& v) {
    v = 0;  // clears the padding bytes beyond the 10 that hold the value
    std::memcpy(static_cast<void*>(&v), in, 10);
}

bool roundToInt32(real80 v, int32_t& out) {
    // The x87's store rounds to nearest even, and stores INT64_MIN for NaNs and what does not fit.
    int64_t r = storeInt64(v);
    if (r < INT32_MIN || r > INT32_MAX) return false;
    out = int32_t(r);
    return true;
}
