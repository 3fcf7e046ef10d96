// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/pngchunks.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

uint32_t pngCrc(const uint8_t* p, size_t n, uint32_t crc) {
    static const auto table = [] {
        std::vector<uint32_t> t(256);
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void putBig32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

void putPngChunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t size) {
    putBig32(out, uint32_t(size));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    putBig32(out, pngCrc(&out[start], out.size() - start));
}

std::vector<uint8_t> pngHead(int width, int height, uint8_t colourType, const uint8_t (*palette)[3],
                             const PngExtras* extras) {
    std::vector<uint8_t> out(PngSignature, PngSignature + 8), header;
    putBig32(header, uint32_t(width));
    putBig32(header, uint32_t(height));
    header.insert(header.end(), {8, colourType, 0, 0, 0});
    putPngChunk(out, "IHDR", header.data(), header.size());
    if (palette) putPngChunk(out, "PLTE", &palette[0][0], 768);
    if (extras) {
        for (const PngChunk& c : extras->chunks) putPngChunk(out, c.type, c.bytes.data(), c.bytes.size());
        for (const PngText& t : extras->texts) {
            // Plain ASCII goes into tEXt, which every viewer shows; other text is UTF-8 in iTXt.
            bool ascii = true;
            for (unsigned char c : t.text) ascii = ascii && c < 0x80;
            std::vector<uint8_t> text(t.keyword.begin(), t.keyword.end());
            text.push_back(0);
            if (!ascii) text.insert(text.end(), {0, 0, 0, 0});  // uncompressed, no language, no translated keyword
            text.insert(text.end(), t.text.begin(), t.text.end());
            putPngChunk(out, ascii ? "tEXt" : "iTXt", text.data(), text.size());
        }
    }
    return out;
}

// Both PNG back-ends code to and from an open file; opening it by name is shared.
bool writeIndexedPng(const std::string& path, int width, int height, const uint8_t* pixels,
                     const uint8_t (*palette)[3], const PngExtras& extras) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool written = writeIndexedPng(f, width, height, pixels, palette, extras);
    return std::fclose(f) == 0 && written;
}

bool readIndexedPng(const std::string& path, IndexedPicture& picture, std::string& error) {
    picture = IndexedPicture{};
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = std::strerror(errno);
        return false;
    }
    bool read = readIndexedPng(f, picture, error);
    std::fclose(f);
    return read;
}
