// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/scaler.h"

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// a × weight + b × (256 − weight), lane by lane as blend does.
inline uint32_t blendPair(uint32_t a, uint32_t b, uint32_t weight) {
    uint32_t other = 256 - weight;
    uint32_t rb = (a & 0x00FF00FFu) * weight + (b & 0x00FF00FFu) * other + 0x00800080u;
    uint32_t ag = ((a >> 8) & 0x00FF00FFu) * weight + ((b >> 8) & 0x00FF00FFu) * other + 0x00800080u;
    return ((rb >> 8) & 0x00FF00FFu) | (ag & 0xFF00FF00u);
}

// The same for whole rows of bytes, each channel on its own: sixteen at a time where SSE2 is.
void blendRows(const uint8_t* a, const uint8_t* b, uint32_t weight, uint8_t* out, size_t bytes) {
    const uint16_t wa = uint16_t(weight), wb = uint16_t(256 - weight);
    size_t i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128(), va = _mm_set1_epi16(short(wa)), vb = _mm_set1_epi16(short(wb)),
                  half = _mm_set1_epi16(128);
    for (; i + 16 <= bytes; i += 16) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        __m128i lo = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(x, zero), va),
                                                 _mm_mullo_epi16(_mm_unpacklo_epi8(y, zero), vb)), half);
        __m128i hi = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(x, zero), va),
                                                 _mm_mullo_epi16(_mm_unpackhi_epi8(y, zero), vb)), half);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8)));
    }
#endif
    for (; i < bytes; ++i) out[i] = uint8_t((a[i] * wa + b[i] * wb + 128) >> 8);
}

// into[x] = row[first[x]] × weight[x] + row[second[x]] × (256 − weight[x]) for x < width; four
// pixels at a time where SSE2 is (weightByChannel: each weight four times).
void blendPairsAcross(const uint32_t* row, const int* first, const int* second, const uint16_t* weight,
                      const uint16_t* weightByChannel, uint32_t* into, int width) {
    int x = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128(), whole = _mm_set1_epi16(256), half = _mm_set1_epi16(128);
    for (; x + 4 <= width; x += 4) {
        __m128i a = _mm_set_epi32(int(row[first[x + 3]]), int(row[first[x + 2]]), int(row[first[x + 1]]),
                                  int(row[first[x]]));
        __m128i b = _mm_set_epi32(int(row[second[x + 3]]), int(row[second[x + 2]]), int(row[second[x + 1]]),
                                  int(row[second[x]]));
        __m128i wLo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weightByChannel + size_t(x) * 4));
        __m128i wHi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weightByChannel + size_t(x) * 4 + 8));
        __m128i lo = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), wLo),
                                                 _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), _mm_sub_epi16(whole, wLo))),
                                   half);
        __m128i hi = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), wHi),
                                                 _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), _mm_sub_epi16(whole, wHi))),
                                   half);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(into + x), _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8)));
    }
#else
    (void)weightByChannel;
#endif
    for (; x < width; ++x) into[x] = blendPair(row[first[x]], row[second[x]], weight[x]);
}

// The weighted sum of n pixels `stride` apart, weights out of 256 summing to 256. Red and blue,
// then alpha and green, are summed two lanes at a time: 255 × 256 + 128 fits a lane's 16 bits.
inline uint32_t blend(const uint32_t* pixels, size_t stride, const uint16_t* weights, int n) {
    uint32_t rb = 0x00800080u, ag = 0x00800080u;
    for (int k = 0; k < n; ++k) {
        uint32_t c = pixels[size_t(k) * stride];
        rb += (c & 0x00FF00FFu) * weights[k];
        ag += ((c >> 8) & 0x00FF00FFu) * weights[k];
    }
    return ((rb >> 8) & 0x00FF00FFu) | (ag & 0xFF00FF00u);
}

}  // namespace

AxisScale makeAxisScale(int source, int destination) {
    AxisScale axis;
    axis.source = source;
    axis.destination = destination;
    axis.first.resize(size_t(destination));
    axis.count.resize(size_t(destination));
    axis.offset.resize(size_t(destination));
    // In units where a source pixel is `destination` long and a destination pixel `source` long,
    // destination i covers [i × source, (i + 1) × source).
    const long long p = source, w = destination;
    for (int i = 0; i < destination; ++i) {
        long long from = i * p, to = (i + 1) * p;
        int first = int(from / w), last = int((to - 1) / w);
        // Weights from the rounded running total of the covered length: they sum to 256 exactly.
        long long covered = 0, given = 0;
        int kept = 0, keptFirst = -1;
        axis.offset[size_t(i)] = int(axis.weights.size());
        for (int s = first; s <= last; ++s) {
            covered += std::min(to, (s + 1) * w) - std::max(from, s * w);
            long long total = (covered * 256 + p / 2) / p;
            uint16_t weight = uint16_t(total - given);
            given = total;
            if (weight == 0 && (kept == 0 || s == last)) continue;  // a sliver at either end
            if (keptFirst < 0) keptFirst = s;
            axis.weights.push_back(weight);
            ++kept;
        }
        axis.first[size_t(i)] = keptFirst;
        axis.count[size_t(i)] = kept;
    }
    axis.pairs = true;
    for (int n : axis.count) axis.pairs = axis.pairs && n <= 2;
    if (axis.pairs) {
        axis.pairSecond.resize(size_t(destination));
        axis.pairWeight.resize(size_t(destination));
        for (size_t i = 0; i < size_t(destination); ++i) {
            bool two = axis.count[i] == 2;
            axis.pairSecond[i] = axis.first[i] + (two ? 1 : 0);
            axis.pairWeight[i] = two ? axis.weights[size_t(axis.offset[i])] : 256;
        }
        axis.pairWeightByChannel.resize(size_t(destination) * 4);
        for (size_t i = 0; i < axis.pairWeightByChannel.size(); ++i) axis.pairWeightByChannel[i] = axis.pairWeight[i / 4];
    }
    return axis;
}

void destinationSpan(const AxisScale& axis, int firstSource, int lastSource, int* from, int* to) {
    // Destination i shows source s when its first tap is at most s and its last at least s; both
    // grow with i.
    auto lastOf = [&](int i) { return axis.first[size_t(i)] + axis.count[size_t(i)] - 1; };
    int lo = 0, hi = axis.destination;
    while (lo < hi) {  // the first i whose last tap reaches firstSource
        int mid = (lo + hi) / 2;
        if (lastOf(mid) < firstSource) lo = mid + 1;
        else hi = mid;
    }
    *from = lo;
    hi = axis.destination;
    while (lo < hi) {  // the first i whose first tap lies beyond lastSource
        int mid = (lo + hi) / 2;
        if (axis.first[size_t(mid)] <= lastSource) lo = mid + 1;
        else hi = mid;
    }
    *to = lo;
}

void scaleInto(const uint32_t* picture, const AxisScale& across, const AxisScale& down, int x0, int y0, int width,
               int height, uint32_t* out, size_t outPitch, std::vector<uint32_t>& scratch) {
    if (width <= 0 || height <= 0) return;
    const int firstRow = down.first[size_t(y0)];
    const int lastRow = down.first[size_t(y0 + height - 1)] + down.count[size_t(y0 + height - 1)] - 1;
    const size_t w = size_t(width);
    scratch.resize(size_t(lastRow - firstRow + 1) * w);
    // Across: every picture row the part needs, scaled to the part's width.
    for (int r = firstRow; r <= lastRow; ++r) {
        const uint32_t* row = picture + size_t(r) * size_t(across.source);
        uint32_t* into = &scratch[size_t(r - firstRow) * w];
        if (across.pairs) {
            blendPairsAcross(row, &across.first[size_t(x0)], &across.pairSecond[size_t(x0)],
                             &across.pairWeight[size_t(x0)], &across.pairWeightByChannel[size_t(x0) * 4], into, width);
            continue;
        }
        for (int x = 0; x < width; ++x) {
            size_t i = size_t(x0 + x);
            int n = across.count[i];
            const uint32_t* at = row + across.first[i];
            into[x] = n == 1 ? *at : blend(at, 1, &across.weights[size_t(across.offset[i])], n);
        }
    }
    // Down: each window row from the scaled rows under it.
    for (int y = 0; y < height; ++y) {
        size_t i = size_t(y0 + y);
        int n = down.count[i];
        const uint32_t* at = &scratch[size_t(down.first[i] - firstRow) * w];
        uint32_t* into = out + size_t(y) * outPitch;
        if (n == 1) {
            std::memcpy(into, at, w * 4);
            continue;
        }
        const uint16_t* weights = &down.weights[size_t(down.offset[i])];
        if (n == 2) {
            blendRows(reinterpret_cast<const uint8_t*>(at), reinterpret_cast<const uint8_t*>(at + w), weights[0],
                      reinterpret_cast<uint8_t*>(into), w * 4);
            continue;
        }
        for (size_t x = 0; x < w; ++x) into[x] = blend(at + x, w, weights, n);
    }
}
