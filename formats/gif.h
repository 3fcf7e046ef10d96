// SPDX-License-Identifier: GPL-3.0-or-later
// Animated GIF pictures (giflib): a 256-colour animation written image by image, each image
// only the rectangle of the pixels that changed since the one before, shown over and over.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct GifFileType;

struct GifAnimation {
    GifFileType* gif = nullptr;
    int width = 0, height = 0;
    std::vector<uint8_t> previous;  // the pixels of the last image, to find what changed
};

// Writes the animation's head into a file open for writing: its size and its 256-colour palette.
// The file stays the caller's to close, after closeGifAnimation or dropGifAnimation. The
// messages of these functions do not name the file.
bool openGifAnimation(GifAnimation& animation, std::FILE* file, int width, int height, const uint8_t (*palette)[3],
                      std::string& error);
// Adds an image of width × height palette indexes (row-major), shown delayCs hundredths of a
// second. On failure the animation is dropped.
bool addGifImage(GifAnimation& animation, const uint8_t* pixels, int delayCs, std::string& error);
// Ends the animation; on failure it is dropped.
bool closeGifAnimation(GifAnimation& animation, std::string& error);
// Gives up an animation that is not to be finished (nothing when none is open).
void dropGifAnimation(GifAnimation& animation);
