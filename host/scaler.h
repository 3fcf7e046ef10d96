// SPDX-License-Identifier: GPL-3.0-or-later
// Scaling the picture into its box in the window so that it stays crisp at any size. Each window
// pixel is the average of the picture pixels under it, weighted by the area each covers (the same
// as a whole-number pre-scale, nearest neighbour, followed by a smooth final step). At a whole
// multiple every window pixel lies inside one picture pixel, so the pixels are exact; otherwise
// only the window pixels on an edge between two picture pixels blend, and every stroke of a
// glyph keeps the same width, which nearest neighbour makes one or two pixels wider or narrower.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// How one axis of source coordinates maps to destination coordinates: for destination i, the
// source coordinates first[i] .. first[i] + count[i] - 1 with their weights (out of 256, summing
// to 256) from weights[offset[i]].
struct AxisScale {
    int source = 0, destination = 0;
    std::vector<int> first, count, offset;
    std::vector<uint16_t> weights;
    // The same when no destination takes more than two (enlarging): destination i is
    // pairFirst[i] × pairWeight[i] + pairSecond[i] × (256 − pairWeight[i]).
    bool pairs = false;
    std::vector<int> pairSecond;
    std::vector<uint16_t> pairWeight;
    std::vector<uint16_t> pairWeightByChannel;  // pairWeight[i] four times, one for each channel
};

// The mapping of source coordinates onto destination ones (both at least 1).
AxisScale makeAxisScale(int source, int destination);

// The destination coordinates that show anything of the source coordinates firstSource ..
// lastSource (inclusive): [*from, *to).
void destinationSpan(const AxisScale& axis, int firstSource, int lastSource, int* from, int* to);

// Scales the part [x0, x0 + width) × [y0, y0 + height) of the destination from picture (0xAARRGGBB,
// across.source × down.source pixels), into out (a row every outPitch pixels). scratch is kept
// by the caller between calls, so that a frame needs no allocation.
void scaleInto(const uint32_t* picture, const AxisScale& across, const AxisScale& down, int x0, int y0, int width,
               int height, uint32_t* out, size_t outPitch, std::vector<uint32_t>& scratch);
