// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/terminal/imagecodes.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace {

// Appends n sixels of the same bits: a repeat introducer where it is shorter.
void appendRun(std::string& out, int n, char sixel) {
    if (n > 3) out += '!' + std::to_string(n) + sixel;
    else out.append(size_t(n), sixel);
}

// The key=value header and data of a kitty protocol command, its data zlib-compressed and in
// base64 chunks of 4096.
std::string kittyCommand(const std::string& keys, const uint8_t* rgb, int width, int height) {
    // The cast comes first so that the whole product is taken in uLong, not in int.
    uLong rawBytes = uLong(width) * height * 3;
    std::vector<Bytef> packed(compressBound(rawBytes));
    // Goes in as the buffer's capacity and comes back as the compressed length, so the loops below
    // stop at packedBytes and not at packed.size().
    uLongf packedBytes = packed.size();
    compress2(packed.data(), &packedBytes, rgb, rawBytes, 1);
    static const char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string base64;
    base64.reserve((packedBytes + 2) / 3 * 4);
    // Three bytes become four digits, and a short last group is padded: a lone 0xFF gives v =
    // 0xFF0000, digits 63 and 48, so "/w==".
    for (uLongf i = 0; i < packedBytes; i += 3) {
        uint32_t v = uint32_t(packed[i]) << 16;
        if (i + 1 < packedBytes) v |= uint32_t(packed[i + 1]) << 8;
        if (i + 2 < packedBytes) v |= packed[i + 2];
        base64 += Digits[v >> 18];
        base64 += Digits[(v >> 12) & 63];
        base64 += i + 1 < packedBytes ? Digits[(v >> 6) & 63] : '=';
        base64 += i + 2 < packedBytes ? Digits[v & 63] : '=';
    }
    std::string s;
    constexpr size_t Chunk = 4096;
    // 4096 is a multiple of 4, so no base64 group is split. 5000 digits go out as 4096 with m=1,
    // then 904 with m=0; at == 0 lets even empty data send one command.
    for (size_t at = 0; at == 0 || at < base64.size(); at += Chunk) {
        bool more = at + Chunk < base64.size();
        s += "\x1b_G";
        // q=2 keeps the terminal from answering, as its replies would arrive among the keyboard
        // input.
        if (at == 0) s += keys + ",f=24,o=z,s=" + std::to_string(width) + ",v=" + std::to_string(height) + ",q=2,";
        s += more ? "m=1;" : "m=0;";
        if (at < base64.size()) s.append(base64, at, Chunk);
        s += "\x1b\\";
    }
    return s;
}

}  // namespace

// Capital A frees the stored image data too, not just the placements.
const char KittyEraseAll[] = "\x1b_Ga=d,d=A,q=2\x1b\\";

// A first pass finds the colours in use and defines their registers; a second writes the bands
// that select them.
std::string sixelImage(const uint8_t* indexes, int stride, int width, int height, const uint8_t (*palette)[3]) {
    // P2 = 1: bits left 0 (below the last row) keep what is under them.
    std::string out = "\x1bP0;1;0q\"1;1;" + std::to_string(width) + ';' + std::to_string(height);
    bool used[256] = {};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) used[indexes[size_t(y) * stride + x]] = true;
    for (int c = 0; c < 256; ++c)
        if (used[c]) {
            // Sixel colours are in percent.
            out += '#' + std::to_string(c) + ";2";
            // Adding 127 rounds to the nearest percent: 128 gives 12927 / 255 = 50, and 255 gives
            // 100.
            for (int k = 0; k < 3; ++k) out += ';' + std::to_string((palette[c][k] * 100 + 127) / 255);
        }
    // One band of six rows at a time: each colour in it as a row of sixels from its first
    // column to its last.
    std::vector<uint8_t> bits;
    // slotOf gives a colour's row in bits for the current band, -1 while the band has not shown
    // it.
    std::vector<int> slotOf(256, -1), colours, first, last;
    for (int y0 = 0; y0 < height; y0 += 6) {
        colours.clear();
        int rows = std::min(6, height - y0);
        for (int r = 0; r < rows; ++r) {
            const uint8_t* line = indexes + size_t(y0 + r) * stride;
            for (int x = 0; x < width; ++x) {
                int c = line[x];
                if (slotOf[c] < 0) {
                    slotOf[c] = int(colours.size());
                    colours.push_back(c);
                    first.resize(colours.size());
                    last.resize(colours.size());
                    first.back() = x, last.back() = x;
                    bits.resize(colours.size() * size_t(width));
                    // bits keeps its contents from band to band, so a new colour's row must be
                    // zeroed before bits are or'ed in.
                    std::fill(bits.end() - width, bits.end(), 0);
                }
                int slot = slotOf[c];
                // The top row is bit 0: a colour in rows 0 and 2 gives 5, sent as '?' + 5 = 'D'.
                bits[size_t(slot) * width + x] |= uint8_t(1 << r);
                first[size_t(slot)] = std::min(first[size_t(slot)], x);
                last[size_t(slot)] = std::max(last[size_t(slot)], x);
            }
        }
        for (size_t slot = 0; slot < colours.size(); ++slot) {
            if (slot > 0) out += '$';  // back to the band's first column
            out += '#' + std::to_string(colours[slot]);
            // '?' has no bits set, so it only moves right to the colour's first column.
            if (first[slot] > 0) appendRun(out, first[slot], '?');
            const uint8_t* row = &bits[slot * width];
            for (int x = first[slot]; x <= last[slot];) {
                int end = x + 1;
                while (end <= last[slot] && row[end] == row[x]) ++end;
                appendRun(out, end - x, char('?' + row[x]));
                x = end;
            }
            // Resets just the entries this band set, ready for the next.
            slotOf[colours[slot]] = -1;
        }
        // Written only between bands: a height of 12 gives one, 13 gives two.
        if (y0 + 6 < height) out += '-';
    }
    return out + "\x1b\\";
}

std::string kittyImage(const uint8_t* rgb, int width, int height, uint32_t imageId) {
    std::string id = std::to_string(imageId);
    // C=1 is what keeps the cursor in place.
    return "\x1b_Ga=d,d=I,i=" + id + ",q=2\x1b\\" + kittyCommand("a=T,i=" + id + ",C=1", rgb, width, height);
}

std::string kittyImageChange(const uint8_t* rgb, int width, int height, int x, int y, uint32_t imageId) {
    // r=1 edits the image's first frame, so the placed picture changes without being placed again.
    return kittyCommand("a=f,r=1,i=" + std::to_string(imageId) + ",x=" + std::to_string(x) + ",y=" + std::to_string(y),
                        rgb, width, height);
}
