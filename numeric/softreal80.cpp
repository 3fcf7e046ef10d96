// SPDX-License-Identifier: GPL-3.0-or-later
#include "numeric/softreal80.h"

using namespace softreal;

SoftReal80 softTrunc(SoftReal80 v) {
    Kind k = kindOf(v);
    if (k == Kind::Invalid) return DefaultNan;
    if (k != Kind::Finite) return k == Kind::Zero ? v : quiet(v);
    Unpacked u = unpack(v);
    int unbiased = u.e - Bias;  // value = m · 2^(unbiased - 63)
    if (unbiased >= 63) return normalized(u);
    if (unbiased < 0) return zero(u.negative);
    u.m &= ~uint64_t(0) << (63 - unbiased);
    return normalized(u);
}
