// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/png.h"

#include <png.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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
    // A picture in full colour (a poster, a sheet) is millions of pixels: each row's differences
    // from the pixel on the left, run-length coded, make files as small as the adaptive filters
    // with the default matching do, four times as fast.
    if (colourType == PNG_COLOR_TYPE_RGBA) {
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
        png_set_compression_strategy(png, Z_RLE);
    }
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

bool writeIndexedPng(const std::string& path, int width, int height, const uint8_t* pixels,
                     const uint8_t (*palette)[3], const PngExtras& extras) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool written = writeIndexedPng(f, width, height, pixels, palette, extras);
    return std::fclose(f) == 0 && written;
}

bool writeIndexedPng(std::FILE* file, int width, int height, const uint8_t* pixels, const uint8_t (*palette)[3],
                     const PngExtras& extras) {
    png_color colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = {palette[i][0], palette[i][1], palette[i][2]};
    return writePng(file, width, height, PNG_COLOR_TYPE_PALETTE, pixels, size_t(width), colours, 256, &extras);
}

bool writeRgbaPng(std::FILE* file, int width, int height, const uint8_t* rgba, const PngExtras& extras) {
    return writePng(file, width, height, PNG_COLOR_TYPE_RGBA, rgba, size_t(width) * 4, nullptr, 0, &extras);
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
