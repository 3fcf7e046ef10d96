// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/paletteblend.h"

#include <cstring>

namespace {

// Picks the colours to show at a given time: the device's own, or a timed mix of two snapshots of
// them. The caller keeps a PaletteView between calls, and the colours it showed last are where a
// new blend starts. The flag below is shared by all views.
bool flashes = false;

void blend(const PaletteColours& from, const PaletteColours& to, long long numerator, long long denominator,
           PaletteColours& out) {
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c)
            out[i][c] = uint8_t(from[i][c] + (int(to[i][c]) - from[i][c]) * numerator / denominator);
}

}  // namespace

void setPaletteFlashes(bool on) { flashes = on; }
bool paletteFlashes() { return flashes; }

const PaletteColours& presentedPalette(PaletteView& view, const PaletteColours& device, bool cycling, long long nowMs) {
    if (!cycling || flashes) {
        view.blending = false;
        std::memcpy(view.shown, device, sizeof view.shown);
        return device;
    }
    if (!view.blending) {  // from what was shown last towards the program's palette of now
        view.blending = true;
        view.startMs = nowMs;
        std::memcpy(view.from, view.shown, sizeof view.from);
        std::memcpy(view.to, device, sizeof view.to);
    }
    long long elapsed = nowMs - view.startMs;
    if (elapsed >= PaletteBlendMs) {  // arrived: on towards the program's palette of now
        std::memcpy(view.from, view.to, sizeof view.from);
        std::memcpy(view.to, device, sizeof view.to);
        // Keeps the 400 ms beat: at 450 ms the next blend is already 50 ms in, while from 800 ms
        // on it starts afresh at 0.
        view.startMs = elapsed >= 2 * PaletteBlendMs ? nowMs : view.startMs + PaletteBlendMs;
        elapsed = nowMs - view.startMs;
    }
    // If the clock steps back, the blend stays at its start instead of extrapolating.
    if (elapsed < 0) elapsed = 0;
    blend(view.from, view.to, elapsed, PaletteBlendMs, view.shown);
    return view.shown;
}
