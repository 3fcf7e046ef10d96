// SPDX-License-Identifier: GPL-3.0-or-later
// What the front-ends show of the palette while the program cycles it. The program sets a new
// random palette on every pass, dozens of times a frame; shown as it comes that is a
// full-screen flash at every frame, far beyond the three flashes a second that accessibility
// guidance (WCAG 2.3.1) holds safe. So by default the front-ends show a calm cycle: they pick
// up the program's palette of the moment a few times a second and blend smoothly from one to
// the next at the frame rate. The program's own cycle runs as before; `--palette-flashes`
// shows every palette as it comes.
#pragma once

#include <cstdint>

using PaletteColours = uint8_t[256][3];

// How long a blend from one picked-up palette to the next takes.
constexpr long long PaletteBlendMs = 400;

// Every palette as it comes (the option), or the calm cycle (the default).
void setPaletteFlashes(bool on);
bool paletteFlashes();

struct PaletteView {
    bool blending = false;
    long long startMs = 0;
    PaletteColours from = {}, to = {}, shown = {};
};

// The palette to show at nowMs for the device palette `device`: `device` itself, unless the
// program is cycling the palette and flashes are not asked for; then the blend.
const PaletteColours& presentedPalette(PaletteView& view, const PaletteColours& device, bool cycling, long long nowMs);
