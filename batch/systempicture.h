// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures that carry their system. Every PNG of the graphics screen the program writes holds,
// beside its pixels, one chunk "taVs" from which the picture can be drawn again, and three text
// chunks for people (Software, Title: the note, Description: the parameters in words).
//
// The "taVs" chunk (6984 bytes; an ancillary, private, safe-to-copy chunk after PLTE):
//   0     format version, 1
//   1     the system as the archive stores it (6206 bytes): the start of the drawing
//   6207  steps drawn, unsigned 64-bit little-endian
//   6215  flags: bit 0 set when the drawing ran in the view window (`zoomed`)
//   6216  the palette, 256 × (red, green, blue)
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "model/model.h"
#include "formats/png.h"

constexpr const char* SystemChunkType = "taVs";
constexpr int SystemChunkVersion = 1;
constexpr int SystemChunkBytes = 6984;

struct PictureSystem {
    SystemDesign design;  // the system as the drawing started
    uint64_t steps = 0;
    bool zoomed = false;
    uint8_t palette[256][3] = {};
};

// The "taVs" chunk and the text chunks of a picture of that system.
PngExtras systemPictureExtras(const PictureSystem& picture);
// Reads a "taVs" chunk; false with the reason when it is not one of this version and size.
bool decodeSystemChunk(const PngChunk& chunk, PictureSystem& picture, std::string& error);
// The system of a picture file; false with a message naming the file for a file that is not a
// PNG, a damaged one, or one without a "taVs" chunk.
bool readPictureSystem(const std::string& path, PictureSystem& picture, std::string& error);
// The same from a picture open for reading (from where it stands; it stays open), path naming it.
bool readPictureSystem(std::FILE* file, const std::string& path, PictureSystem& picture, std::string& error);
// The system of a drawing in words: draw function, video mode, bodies, parameters, steps.
std::string describeSystem(const SystemDesign& design, uint64_t steps, bool zoomed);

// The extras of a picture of what the graphics screen shows now: the stored system of the
// drawing run shown, its steps, whether it is zoomed, and the palette. The program sets it as
// the provider of every screenshot (setGraphicsShotExtras).
PngExtras shownPictureExtras();
