#include "host/snapshot.h"

#include <png.h>

#include <cstdio>

#include "host/cp437.h"
#include "pc/frontend.h"
#include "pc/graphics.h"
#include "pc/textdisplay.h"

namespace {

std::string screenAtExitPath;

void writeScreenAtExit() {
    if (!screenAtExitPath.empty()) writeScreenText(screenAtExitPath);
}

bool writeFile(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

// Writes a PNG with libpng; colourType PNG_COLOR_TYPE_RGBA or PNG_COLOR_TYPE_PALETTE.
bool writePng(const std::string& path, int width, int height, int colourType, const uint8_t* rows,
              size_t rowBytes, const png_color* palette, int paletteSize) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (palette) png_set_PLTE(png, info, palette, paletteSize);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, rows + size_t(y) * rowBytes);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

}  // namespace

std::string screenText() {
    std::string text;
    for (int row = 0; row < TextRows; ++row) {
        for (int col = 0; col < TextColumns; ++col)
            text += cp437ToUtf8(textDisplay.cells[(row * TextColumns + col) * 2]);
        text += '\n';
    }
    return text;
}

bool writeScreenText(const std::string& path) { return writeFile(path, screenText()); }

bool writeScreenAttributes(const std::string& path) {
    std::string text;
    char hex[4];
    for (int row = 0; row < TextRows; ++row) {
        for (int col = 0; col < TextColumns; ++col) {
            std::snprintf(hex, sizeof hex, "%02X", textDisplay.cells[(row * TextColumns + col) * 2 + 1]);
            text += hex;
        }
        text += '\n';
    }
    return writeFile(path, text);
}

bool writePicturePng(const std::string& path, const Picture& picture) {
    return writePng(path, picture.width, picture.height, PNG_COLOR_TYPE_RGBA, picture.rgba.data(),
                    size_t(picture.width) * 4, nullptr, 0);
}

bool writeScreenShot(const std::string& path) {
    if (!graphics.active) {
        Picture picture;
        renderTextScreen(picture, true, false);
        return writePicturePng(path, picture);
    }
    png_color palette[256];
    for (int i = 0; i < 256; ++i)
        palette[i] = {graphics.palette[i][0], graphics.palette[i][1], graphics.palette[i][2]};
    return writePng(path, graphics.width, graphics.height, PNG_COLOR_TYPE_PALETTE, graphics.pixels.data(),
                    size_t(graphics.width), palette, 256);
}

void setScreenAtExit(const std::string& path) {
    screenAtExitPath = path;
    setBeforeExitHook(path.empty() ? nullptr : writeScreenAtExit);
}
