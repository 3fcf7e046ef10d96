// SPDX-License-Identifier: GPL-3.0-or-later
// The code page 437 bitmap font of the text screen, loaded at run time from a Debian package.
#pragma once

#include <cstdint>
#include <string>

constexpr int GlyphHeight = 16;

struct PcFont {
    bool loaded = false;
    uint8_t glyphs[256][GlyphHeight] = {};  // one byte a scan line, bit 7 the leftmost dot
    std::string error;                      // why it could not be loaded
};

// The font, loaded on first use from TAV_FONT or console-data's default8x16.psf.gz.
// When no font can be read, the glyphs are blank and error says why.
const PcFont& pcFont();
