// formats/png.h without libpng or zlib (the browser's build): pictures written with stored
// (uncompressed) deflate blocks, which every PNG reader takes, and read back for their chunks,
// each checked against its check sum. The pixels of a picture read are not decoded: what the
// program reads from a PNG is the system it carries, in a chunk of its own.
#include "formats/png.h"
#include "formats/pngchunks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int LargestSide = 4096;

uint32_t big32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// A zlib stream of stored blocks (at most 65,535 bytes each) with its Adler-32.
std::vector<uint8_t> storedZlib(const std::vector<uint8_t>& raw) {
    std::vector<uint8_t> z = {0x78, 0x01};
    size_t at = 0;
    do {
        size_t n = std::min<size_t>(raw.size() - at, 65535);
        bool last = at + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(uint8_t(n));
        z.push_back(uint8_t(n >> 8));
        z.push_back(uint8_t(~n));
        z.push_back(uint8_t(~n >> 8));
        z.insert(z.end(), raw.begin() + long(at), raw.begin() + long(at + n));
        at += n;
    } while (at < raw.size());
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
    putBig32(z, b << 16 | a);
    return z;
}

bool writePng(std::FILE* file, int width, int height, uint8_t colourType, const uint8_t* rows, size_t rowBytes,
              const uint8_t (*palette)[3], const PngExtras* extras) {
    std::vector<uint8_t> out = pngHead(width, height, colourType, palette, extras);
    std::vector<uint8_t> raw;
    raw.reserve((rowBytes + 1) * size_t(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        raw.insert(raw.end(), rows + size_t(y) * rowBytes, rows + size_t(y + 1) * rowBytes);
    }
    std::vector<uint8_t> z = storedZlib(raw);
    putPngChunk(out, "IDAT", z.data(), z.size());
    putPngChunk(out, "IEND", nullptr, 0);
    return std::fwrite(out.data(), 1, out.size(), file) == out.size() && std::fflush(file) == 0;
}

bool knownChunk(const char* type) {
    for (const char* known : {"IHDR", "PLTE", "IDAT", "IEND", "tEXt", "iTXt", "zTXt", "tRNS", "gAMA", "cHRM", "sRGB",
                              "iCCP", "bKGD", "pHYs", "sBIT", "sPLT", "hIST", "tIME"})
        if (std::memcmp(type, known, 4) == 0) return true;
    return false;
}

}  // namespace

bool writeIndexedPng(std::FILE* file, int width, int height, const uint8_t* pixels, const uint8_t (*palette)[3],
                     const PngExtras& extras) {
    return writePng(file, width, height, 3, pixels, size_t(width), palette, &extras);
}

bool writeRgbaPng(std::FILE* file, int width, int height, const uint8_t* rgba, const PngExtras& extras) {
    return writePng(file, width, height, 6, rgba, size_t(width) * 4, nullptr, &extras);
}

bool readIndexedPng(std::FILE* f, IndexedPicture& picture, std::string& error) {
    picture = IndexedPicture{};
    std::vector<uint8_t> data;
    uint8_t block[65536];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0) data.insert(data.end(), block, block + n);
    if (data.size() < 8 || std::memcmp(data.data(), PngSignature, 8) != 0) {
        error = "not a PNG picture";
        return false;
    }
    auto damaged = [&](const std::string& why) {
        error = "damaged PNG picture (" + why + ")";
        return false;
    };
    bool ended = false;
    for (size_t at = 8; !ended;) {
        if (data.size() - at < 12) return damaged("data cut short");
        uint32_t length = big32(&data[at]);
        if (length > data.size() - at - 12) return damaged("data cut short");
        const char* type = reinterpret_cast<const char*>(&data[at + 4]);
        const uint8_t* body = &data[at + 8];
        if (pngCrc(&data[at + 4], length + 4) != big32(body + length)) return damaged("a chunk's check sum is wrong");
        if (at == 8 && std::memcmp(type, "IHDR", 4) != 0) return damaged("no header first");
        if (std::memcmp(type, "IHDR", 4) == 0) {
            if (length != 13) return damaged("a header of the wrong size");
            picture.width = int(big32(body) & 0x7FFFFFFF);
            picture.height = int(big32(body + 4) & 0x7FFFFFFF);
            if (picture.width > LargestSide || picture.height > LargestSide) return damaged("larger than 4096 × 4096");
        } else if (std::memcmp(type, "PLTE", 4) == 0) {
            for (uint32_t i = 0; i < length / 3 && i < 256; ++i) std::memcpy(picture.palette[i], body + 3 * i, 3);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            ended = true;
        } else if (!knownChunk(type)) {
            PngChunk c;
            std::memcpy(c.type, type, 4);
            c.bytes.assign(body, body + length);
            picture.chunks.push_back(std::move(c));
        }
        at += size_t(length) + 12;
    }
    return true;
}
