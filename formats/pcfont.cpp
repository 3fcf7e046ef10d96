// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/pcfont.h"

#ifdef TAV_BUILTIN_FONT
#include "builtin_font.h"  // BuiltinFont: the PSF bytes, made from console-data's font at build time
#else
#include <zlib.h>
#endif

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

#ifndef TAV_BUILTIN_FONT
const char* const FontPaths[] = {
    "/usr/share/consolefonts/default8x16.psf.gz",
    "/usr/share/kbd/consolefonts/default8x16.psf.gz",
};

// gzread passes a file that is not compressed through as it is, so a plain PSF file works too.
bool readGzip(const char* path, std::vector<uint8_t>& out) {
    gzFile f = gzopen(path, "rb");
    if (!f) return false;
    uint8_t chunk[16384];
    int n;
    while ((n = gzread(f, chunk, sizeof chunk)) > 0) out.insert(out.end(), chunk, chunk + n);
    gzclose(f);
    // The loop ends with 0 at the end of the file and with -1 on an error, so a file damaged part
    // way is refused.
    return n == 0 && !out.empty();
}
#endif

// PSF1 (magic 36 04) and PSF2 (magic 72 B5 4A 86) fonts of 8-dot glyphs, 16 lines high.
bool parsePsf(const std::vector<uint8_t>& data, PcFont& font) {
    size_t offset = 0, glyphBytes = 0, glyphCount = 0;
    if (data.size() >= 4 && data[0] == 0x36 && data[1] == 0x04) {
        offset = 4;
        glyphBytes = data[3];
        // Bit 0 of the mode byte marks a font of 512 glyphs.
        glyphCount = (data[2] & 1) ? 512 : 256;
    } else if (data.size() >= 32 && data[0] == 0x72 && data[1] == 0xB5 && data[2] == 0x4A && data[3] == 0x86) {
        auto word = [&](int i) { uint32_t v; std::memcpy(&v, &data[i], 4); return v; };
        offset = word(8);
        glyphCount = word(16);
        glyphBytes = word(20);
        // A glyph line is kept in one byte, so only a width of 8 fits. PSF1 has no width field:
        // its glyphs are 8 wide by definition.
        if (word(28) != 8) return false;
    } else {
        return false;
    }
    // A PSF1 font needs at least 4 + 256 × 16 = 4100 bytes. Of a larger font only the first 256
    // glyphs are used.
    if (glyphBytes != GlyphHeight || glyphCount < 256 || data.size() < offset + 256 * glyphBytes)
        return false;
    // Glyphs are taken in file order as the character codes; a Unicode table in the font is not
    // read. Nothing is copied before the checks pass, so loadFont can try the next path with the
    // same font.
    for (int c = 0; c < 256; ++c) std::memcpy(font.glyphs[c], &data[offset + c * glyphBytes], GlyphHeight);
    return true;
}

PcFont loadFont() {
    PcFont font;
#ifdef TAV_BUILTIN_FONT
    // A build without files of the system's own (the browser's) carries the font in itself.
    font.loaded = parsePsf(std::vector<uint8_t>(std::begin(BuiltinFont), std::end(BuiltinFont)), font);
    if (!font.loaded) font.error = "the built-in font is damaged";
    return font;
#else
    std::vector<const char*> paths;
    // The user's font is tried first; if it cannot be read or parsed, the system paths still
    // follow.
    if (const char* own = std::getenv("TAV_FONT")) paths.push_back(own);
    for (const char* p : FontPaths) paths.push_back(p);
    for (const char* path : paths) {
        std::vector<uint8_t> data;
        if (readGzip(path, data) && parsePsf(data, font)) {
            font.loaded = true;
            return font;
        }
    }
    font.error = "no code page 437 font found (install the console-data package)";
    return font;
#endif
}

}  // namespace

const PcFont& pcFont() {
    // Loaded once, on the first call, and a failure is kept as well: later calls return the same
    // blank font and error without trying again.
    static const PcFont font = loadFont();
    return font;
}
