// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/png.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include "formats/pngchunks.h"

namespace {

constexpr png_alloc_size_t MaxChunkBytes = 1 << 20;
constexpr png_uint_32 MaxAncillaryChunks = 64;

// Writes a PNG with libpng into f, which stays open; colourType PNG_COLOR_TYPE_RGBA or
// PNG_COLOR_TYPE_PALETTE.
bool writePng(std::FILE* f, int width, int height, int colourType, const uint8_t* rows, size_t rowBytes,
              const png_color* palette, int paletteSize, const PngExtras* extras) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Kept alive until the file is written: libpng holds pointers into them.
    std::vector<png_unknown_chunk> chunks;
    std::vector<png_text> texts;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (palette) png_set_PLTE(png, info, palette, paletteSize);
    if (extras) {
        for (const PngText& t : extras->texts) {
            png_text text{};
            // Plain ASCII goes into tEXt, which every viewer shows; other text is UTF-8 in iTXt.
            bool ascii = true;
            for (unsigned char c : t.text) ascii = ascii && c < 0x80;
            text.compression = ascii ? PNG_TEXT_COMPRESSION_NONE : PNG_ITXT_COMPRESSION_NONE;
            text.key = const_cast<char*>(t.keyword.c_str());
            text.text = const_cast<char*>(t.text.c_str());
            text.itxt_length = t.text.size();
            text.lang = const_cast<char*>("");
            text.lang_key = const_cast<char*>("");
            texts.push_back(text);
        }
        if (!texts.empty()) png_set_text(png, info, texts.data(), int(texts.size()));
        for (const PngChunk& c : extras->chunks) {
            png_unknown_chunk chunk{};
            std::memcpy(chunk.name, c.type, 4);
            chunk.data = const_cast<png_bytep>(c.bytes.data());
            chunk.size = c.bytes.size();
            chunk.location = PNG_HAVE_PLTE;
            chunks.push_back(chunk);
        }
        if (!chunks.empty()) {
            png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_ALWAYS, nullptr, 0);
            png_set_unknown_chunks(png, info, chunks.data(), int(chunks.size()));
            for (size_t i = 0; i < chunks.size(); ++i) png_set_unknown_chunk_location(png, info, int(i), PNG_HAVE_PLTE);
        }
    }
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, rows + size_t(y) * rowBytes);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fflush(f) == 0;
}

void pngErrorMessage(png_structp png, png_const_charp message) {
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    png_longjmp(png, 1);
}
void pngWarningIgnored(png_structp, png_const_charp) {}

}  // namespace

bool writeIndexedPng(std::FILE* file, int width, int height, const uint8_t* pixels, const uint8_t (*palette)[3],
                     const PngExtras& extras) {
    png_color colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = {palette[i][0], palette[i][1], palette[i][2]};
    return writePng(file, width, height, PNG_COLOR_TYPE_PALETTE, pixels, size_t(width), colours, 256, &extras);
}

namespace {

// Rows of a full-colour picture compressed as one piece of the picture's deflate stream.
constexpr int SliceRows = 64;

struct Slice {
    // Raw deflate, ending on a byte (the last one: the stream's end); not cleared before use.
    std::unique_ptr<uint8_t[]> deflated;
    size_t deflatedBytes = 0;
    uLong adler = 1;
    size_t rawBytes = 0;
    bool ok = false;
};

// Each row as its differences from the pixel on its left (the Sub filter), run-length coded:
// files as small as the adaptive filters with the default matching give, four times as fast.
void deflateSlice(const uint8_t* rgba, int width, int firstRow, int rows, bool last, Slice& slice) {
    size_t rowBytes = size_t(width) * 4;
    size_t rawBytes = (rowBytes + 1) * size_t(rows);
    std::unique_ptr<uint8_t[]> raw(new uint8_t[rawBytes]);
    uint8_t* out = raw.get();
    for (int y = firstRow; y < firstRow + rows; ++y) {
        const uint8_t* row = rgba + size_t(y) * rowBytes;
        *out++ = 1;
        for (size_t i = 0; i < 4 && i < rowBytes; ++i) *out++ = row[i];
        for (size_t i = 4; i < rowBytes; ++i) *out++ = uint8_t(row[i] - row[i - 4]);
    }
    slice.rawBytes = rawBytes;
    slice.adler = adler32_z(1, raw.get(), rawBytes);
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_RLE) != Z_OK) return;
    // Room for the stream's end, or for the flush's empty block.
    uLong room = deflateBound(&z, uLong(rawBytes)) + 16;
    slice.deflated.reset(new uint8_t[room]);
    z.next_in = raw.get();
    z.avail_in = uInt(rawBytes);
    z.next_out = slice.deflated.get();
    z.avail_out = uInt(room);
    int status = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    slice.ok = last ? status == Z_STREAM_END : status == Z_OK && z.avail_in == 0;
    slice.deflatedBytes = z.total_out;
    deflateEnd(&z);
}

}  // namespace

// The pixels are compressed in slices of rows side by side, each slice's deflate blocks ending
// on a byte, and joined into one stream: the same bytes whatever the number of processors.
bool writeRgbaPng(std::FILE* file, int width, int height, const uint8_t* rgba, const PngExtras& extras) {
    if (width <= 0 || height <= 0) return false;
    std::vector<Slice> slices(size_t((height + SliceRows - 1) / SliceRows));
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t k; (k = next++) < slices.size();) {
            int first = int(k) * SliceRows;
            deflateSlice(rgba, width, first, std::min(SliceRows, height - first), k + 1 == slices.size(), slices[k]);
        }
    };
    unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> workers;
    for (unsigned t = 1; t < std::min<size_t>(threads, slices.size()); ++t) workers.emplace_back(work);
    work();
    for (std::thread& w : workers) w.join();

    std::vector<uint8_t> stream = {0x78, 0x9C};
    uLong adler = 1;
    for (const Slice& s : slices) {
        if (!s.ok) return false;
        stream.insert(stream.end(), s.deflated.get(), s.deflated.get() + s.deflatedBytes);
        adler = adler32_combine(adler, s.adler, z_off_t(s.rawBytes));
    }
    putBig32(stream, uint32_t(adler));
    std::vector<uint8_t> head = pngHead(width, height, 6, nullptr, &extras), end;
    putPngChunk(end, "IEND", nullptr, 0);
    bool written = std::fwrite(head.data(), 1, head.size(), file) == head.size();
    // Chunks of at most a megabyte, as readers that keep a whole chunk in memory like them,
    // written straight from the stream.
    constexpr size_t ChunkBytes = 1 << 20;
    for (size_t at = 0; written && at < stream.size(); at += ChunkBytes) {
        size_t n = std::min(ChunkBytes, stream.size() - at);
        std::vector<uint8_t> before, after;
        putBig32(before, uint32_t(n));
        before.insert(before.end(), {'I', 'D', 'A', 'T'});
        putBig32(after, uint32_t(crc32_z(crc32_z(0, &before[4], 4), &stream[at], n)));
        written = std::fwrite(before.data(), 1, 8, file) == 8 && std::fwrite(&stream[at], 1, n, file) == n &&
                  std::fwrite(after.data(), 1, 4, file) == 4;
    }
    return written && std::fwrite(end.data(), 1, end.size(), file) == end.size() && std::fflush(file) == 0;
}

bool readIndexedPng(std::FILE* f, IndexedPicture& picture, std::string& error) {
    picture = IndexedPicture{};
    uint8_t signature[8];
    if (std::fread(signature, 1, 8, f) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
        error = "not a PNG picture";
        return false;
    }
    std::string message;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &message, pngErrorMessage, pngWarningIgnored);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<uint8_t> row;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = "damaged PNG picture (" + (message.empty() ? std::string("out of memory") : message) + ")";
        return false;
    }
    png_init_io(png, f);
    png_set_sig_bytes(png, 8);
    // The largest picture the program writes: a poster of 16384 a side (read row by row), or a
    // mode's pixels at 8 times (8192 × 6144, read whole).
    png_set_user_limits(png, 16384, 16384);
    // A chunk whose check sum is wrong is damage, also when it is one a viewer may skip.
    png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_ALWAYS, nullptr, 0);
    // Text chunks are read by no one here, and a compressed one can be a bomb (gigabytes out
    // of kilobytes): they are skipped unread. Whatever else a chunk holds, it is at most
    // MaxChunkBytes, and at most MaxAncillaryChunks of them are kept.
    static const png_byte TextChunks[] = "tEXt\0zTXt\0iTXt";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, TextChunks, 3);
    png_set_chunk_malloc_max(png, MaxChunkBytes);
    png_set_chunk_cache_max(png, MaxAncillaryChunks);
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    picture.width = int(width);
    picture.height = int(height);
    picture.indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE && png_get_bit_depth(png, info) == 8 &&
                      png_get_interlace_type(png, info) == PNG_INTERLACE_NONE;
    if (picture.indexed && (width > 8192 || height > 8192)) png_error(png, "an indexed picture larger than 8192 a side");
    if (picture.indexed) {
        png_colorp colours;
        int count = 0;
        if (png_get_PLTE(png, info, &colours, &count))
            for (int i = 0; i < count && i < 256; ++i)
                picture.palette[i][0] = colours[i].red, picture.palette[i][1] = colours[i].green,
                picture.palette[i][2] = colours[i].blue;
        picture.pixels.resize(size_t(width) * height);
        for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, &picture.pixels[size_t(y) * width], nullptr);
    } else {
        // The pixels are read through only to find damage and the chunks after them.
        int passes = png_set_interlace_handling(png);
        png_read_update_info(png, info);
        row.resize(png_get_rowbytes(png, info));
        for (int pass = 0; pass < passes; ++pass)
            for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, row.data(), nullptr);
    }
    png_read_end(png, info);
    png_unknown_chunkp unknown;
    int count = png_get_unknown_chunks(png, info, &unknown);
    for (int i = 0; i < count; ++i) {
        PngChunk c;
        std::memcpy(c.type, unknown[i].name, 4);
        c.bytes.assign(unknown[i].data, unknown[i].data + unknown[i].size);
        picture.chunks.push_back(std::move(c));
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}
