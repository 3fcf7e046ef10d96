// Pictures and texts of what the display shows, written to files on request.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/renderer.h"

// ---- Extra chunks ----
//
// What a PNG carries beside its pixels, given by the caller: the writer knows no format of
// its own in them.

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

// The extras of every picture of the graphics screen that writeScreenShot writes (the window's
// Ctrl+F5, the headless `shot`); none until a provider is set. Set once at start.
void setGraphicsShotExtras(PngExtras (*provider)());

// The text screen as 25 lines of UTF-8.
bool writeScreenText(const std::string& path);
// The attributes as 25 lines of 80 two-digit hexadecimal values.
bool writeScreenAttributes(const std::string& path);
// A PNG of what the display shows: the text screen as rendered, or the graphics screen as an
// indexed PNG at its own resolution with the current palette.
bool writeScreenShot(const std::string& path);
// A PNG of what the display shows under the first free name tav0001.png … tav9999.png of the
// user's directory (hostPath), never over an existing file; its path, or "" when none could be
// written.
std::string writeNumberedScreenShot();
// An indexed picture (one byte a pixel, row-major) with a 256-entry palette as PNG, with the
// extras after the palette. The same pixels and extras give the same bytes.
bool writeIndexedPng(const std::string& path, int width, int height, const uint8_t* pixels,
                     const uint8_t (*palette)[3], const PngExtras& extras);
// An RGBA picture as PNG.
bool writePicturePng(const std::string& path, const Picture& picture);
// The directory the user started the program in: files written for the user (pictures, the
// screens of a script, the screen at exit) go there even while the program runs in a directory
// of its own. Unset, names stay relative to the current directory.
void setHostDirectory(const std::string& path);
// name as it is when absolute or when no host directory is set, else under the host directory.
std::string hostPath(const std::string& name);
// File for the text screen at the moment the program ends ("" for none).
void setScreenAtExit(const std::string& path);
// The text screen's characters as 25 UTF-8 lines (what writeScreenText writes).
std::string screenText();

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
// cut short) or one larger than 4096 × 4096.
bool readIndexedPng(const std::string& path, IndexedPicture& picture, std::string& error);
