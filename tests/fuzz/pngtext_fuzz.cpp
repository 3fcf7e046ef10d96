// SPDX-License-Identifier: GPL-3.0-or-later
// Chunks of any content put into a small picture between its palette and its pixels, each with
// its right check sum: text chunks (tEXt, zTXt, iTXt) of whatever they hold never keep the
// picture from being read, and never come back among its chunks; other ancillary chunks come
// back at most 64, each at most 1 MiB.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>
#include <zlib.h>

#include "formats/png.h"
#include "tests/fuzz/fuzzing.h"

namespace {

std::string chunk(const char* type, const std::string& data) {
    std::string out;
    uint32_t n = uint32_t(data.size());
    for (int shift = 24; shift >= 0; shift -= 8) out += char((n >> shift) & 0xFF);
    std::string body = std::string(type, 4) + data;
    out += body;
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
    for (int shift = 24; shift >= 0; shift -= 8) out += char((crc >> shift) & 0xFF);
    return out;
}

const uint8_t Pixels[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::string base = [] {
        freshScratchDirectory();
        uint8_t palette[256][3] = {};
        for (int i = 0; i < 256; ++i) palette[i][0] = uint8_t(i);
        writeIndexedPng("base.png", 4, 4, Pixels, palette, PngExtras{});
        return readFileBytes("base.png");
    }();
    // The input as chunks: a byte that chooses the type, two of length, the data.
    static const char* const Types[] = {"tEXt", "zTXt", "iTXt", "prVt"};
    std::string inserted;
    bool onlyText = true;
    for (size_t at = 0; at + 3 <= size;) {
        const char* type = Types[data[at] % 4];
        size_t length = size_t(data[at + 1]) << 8 | data[at + 2];
        at += 3;
        length = std::min(length, size - at);
        inserted += chunk(type, std::string(reinterpret_cast<const char*>(data) + at, length));
        onlyText = onlyText && std::strcmp(type, "prVt") != 0;
        at += length;
    }
    size_t idat = base.find("IDAT") - 4;
    writeFileBytes("in.png", base.substr(0, idat) + inserted + base.substr(idat));
    IndexedPicture picture;
    std::string error;
    bool read = readIndexedPng("in.png", picture, error);
    check(read || !error.empty(), "a refused picture is refused with a message");
    if (onlyText) {
        check(read, "text chunks never keep a picture from being read");
        check(picture.indexed && std::memcmp(picture.pixels.data(), Pixels, 16) == 0, "the pixels are the picture's");
    }
    if (!read) return 0;
    check(picture.chunks.size() <= 64, "at most 64 chunks are kept");
    for (const PngChunk& c : picture.chunks) {
        check(std::memcmp(c.type, "prVt", 4) == 0, "text chunks are not kept");
        check(c.bytes.size() <= (1u << 20), "a chunk is at most 1 MiB");
    }
    return 0;
}
