// SPDX-License-Identifier: GPL-3.0-or-later
// The parts of a PNG file around its pixels, made without libpng: chunks with their check sums,
// and the head of a picture (the signature, the header, the palette, the extras). The .cpp also
// holds the by-name PNG readers and writers of png.h, shared by both back-ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/png.h"

inline constexpr uint8_t PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t pngCrc(const uint8_t* p, size_t n, uint32_t crc = 0);
void putBig32(std::vector<uint8_t>& out, uint32_t v);
void putPngChunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t size);
// The signature, the header (8 bits a sample, colourType 3 indexed or 6 RGBA), the palette when
// there is one, and the extras: what comes before the pixels.
std::vector<uint8_t> pngHead(int width, int height, uint8_t colourType, const uint8_t (*palette)[3],
                             const PngExtras* extras);
