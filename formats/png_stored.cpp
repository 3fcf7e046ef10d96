// formats/png.h without libpng or zlib (the browser's build): pictures written with stored
// (uncompressed) deflate blocks, which every PNG reader takes, and read back for their chunks,
// each checked against its check sum. The pixels of a picture read are not decoded: what the
// program reads from a PNG is the system it carries, in a chunk of its own.
#include "formats/png.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr int LargestSide = 4096;

uint32_t crc32Of(const uint8_t* p, size_t n, uint32_t crc = 0) {
    static uint32_t table[256];
    if (!table[1])
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void putBig32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}
uint32_t big32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

void putChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    putBig32(out, uint32_t(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBig32(out, crc32Of(&out[start], out.size() - start));
}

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
    std::vector<uint8_t> out(Signature, Signature + 8), header;
    putBig32(header, uint32_t(width));
    putBig32(header, uint32_t(height));
    header.insert(header.end(), {8, colourType, 0, 0, 0});
    putChunk(out, "IHDR", header);
    if (palette) putChunk(out, "PLTE", std::vector<uint8_t>(&palette[0][0], &palette[0][0] + 768));
    if (extras) {
        for (const PngChunk& c : extras->chunks) putChunk(out, c.type, c.bytes);
        for (const PngText& t : extras->texts) {
            // Plain ASCII goes into tEXt, which every viewer shows; other text is UTF-8 in iTXt.
            bool ascii = true;
            for (unsigned char c : t.text) ascii = ascii && c < 0x80;
            std::vector<uint8_t> text(t.keyword.begin(), t.keyword.end());
            text.push_back(0);
            if (!ascii) text.insert(text.end(), {0, 0, 0, 0});  // uncompressed, no language, no translated keyword
            text.insert(text.end(), t.text.begin(), t.text.end());
            putChunk(out, ascii ? "tEXt" : "iTXt", text);
        }
    }
    std::vector<uint8_t> raw;
    raw.reserve((rowBytes + 1) * size_t(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        raw.insert(raw.end(), rows + size_t(y) * rowBytes, rows + size_t(y + 1) * rowBytes);
    }
    putChunk(out, "IDAT", storedZlib(raw));
    putChunk(out, "IEND", {});
    return std::fwrite(out.data(), 1, out.size(), file) == out.size() && std::fflush(file) == 0;
}

// Opens path, writes with write, closes: false when any of them fails.
template <typename Write>
bool writeFile(const std::string& path, Write write) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool written = write(f);
    return std::fclose(f) == 0 && written;
}

bool knownChunk(const char* type) {
    for (const char* known : {"IHDR", "PLTE", "IDAT", "IEND", "tEXt", "iTXt", "zTXt", "tRNS", "gAMA", "cHRM", "sRGB",
                              "iCCP", "bKGD", "pHYs", "sBIT", "sPLT", "hIST", "tIME"})
        if (std::memcmp(type, known, 4) == 0) return true;
    return false;
}

}  // namespace

bool writeIndexedPng(const std::string& path, int width, int height, const uint8_t* pixels,
                     const uint8_t (*palette)[3], const PngExtras& extras) {
    return writeFile(path, [&](std::FILE* f) { return writeIndexedPng(f, width, height, pixels, palette, extras); });
}

bool writeIndexedPng(std::FILE* file, int width, int height, const uint8_t* pixels, const uint8_t (*palette)[3],
                     const PngExtras& extras) {
    return writePng(file, width, height, 3, pixels, size_t(width), palette, &extras);
}

bool writeRgbaPng(const std::string& path, int width, int height, const uint8_t* rgba) {
    return writeFile(path, [&](std::FILE* f) { return writeRgbaPng(f, width, height, rgba); });
}

bool writeRgbaPng(std::FILE* file, int width, int height, const uint8_t* rgba, const PngExtras& extras) {
    return writePng(file, width, height, 6, rgba, size_t(width) * 4, nullptr, &extras);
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

bool readIndexedPng(std::FILE* f, IndexedPicture& picture, std::string& error) {
    picture = IndexedPicture{};
    std::vector<uint8_t> data;
    uint8_t block[65536];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0) data.insert(data.end(), block, block + n);
    if (data.size() < 8 || std::memcmp(data.data(), Signature, 8) != 0) {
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
        if (crc32Of(&data[at + 4], length + 4) != big32(body + length)) return damaged("a chunk's check sum is wrong");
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
