// SPDX-License-Identifier: GPL-3.0-or-later
// PNG pictures (libpng): indexed and RGBA pictures written whole, indexed ones read back with
// the chunks they carry. The writer knows no chunk of its own: what a picture carries beside its
// pixels is handed in by the caller.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// ---- Extra chunks ----

struct PngChunk {
    char type[5] = {};           // four letters, as the PNG standard names chunks
    std::vector<uint8_t> bytes;  // the chunk's data
};
struct PngText {
    std::string keyword;  // Latin-1, 1 to 79 characters ("Software", "Title", ...)
    std::string text;     // UTF-8
};
struct PngExtras {
    std::vector<PngChunk> chunks;
    std::vector<PngText> texts;
};

// ---- Writing ----

// An indexed picture (one byte a pixel, row-major) with a 256-entry palette as PNG, with the
// extras after the palette. The same pixels and extras give the same bytes.
bool writeIndexedPng(const std::string& path, int width, int height, const uint8_t* pixels,
                     const uint8_t (*palette)[3], const PngExtras& extras);
// The same into a file open for writing, which stays open (flushed).
bool writeIndexedPng(std::FILE* file, int width, int height, const uint8_t* pixels, const uint8_t (*palette)[3],
                     const PngExtras& extras);
// An RGBA picture (width × height × red, green, blue, alpha) as PNG into a file open for
// writing, which stays open (flushed), with the extras after the header.
bool writeRgbaPng(std::FILE* file, int width, int height, const uint8_t* rgba, const PngExtras& extras = {});

// ---- Reading ----

struct IndexedPicture {
    int width = 0, height = 0;
    bool indexed = false;         // 8-bit palette indexes; else the pixels are not read out
    std::vector<uint8_t> pixels;  // palette indexes, row-major (indexed pictures only)
    uint8_t palette[256][3] = {};
    std::vector<PngChunk> chunks;  // the unknown chunks of the file, in file order
};
// Reads a PNG whole, with its unknown chunks, and the pixels and palette when it holds 8-bit
// palette indexes (what writeIndexedPng writes). False with a message (without the file's
// name) for a file that is not a PNG, a damaged one (a chunk whose check sum is wrong, data
// cut short) or one larger than 16384 × 16384 (8192 × 8192 when indexed). Text chunks (tEXt,
// zTXt, iTXt) are skipped unread; a chunk of more than 1 MiB is damage, and past 64 ancillary
// chunks the rest are skipped.
bool readIndexedPng(const std::string& path, IndexedPicture& picture, std::string& error);
// The same from a file open for reading, from where it stands; the file stays open.
bool readIndexedPng(std::FILE* file, IndexedPicture& picture, std::string& error);
