// SPDX-License-Identifier: GPL-3.0-or-later
// The images a terminal is sent: sixel images in the picture's own colours, and the kitty
// graphics protocol's images and the changes to them.
#pragma once

#include <cstdint>
#include <string>

// A sixel image of width × height palette indexes (`stride` indexes from one row to the next),
// with the colour of each index used defined from `palette` in the register of that index, so
// that the terminal shows the picture's colours, and no more than 256 registers. Its pixels are
// all drawn; what a last band of six rows has below the image stays as it was.
std::string sixelImage(const uint8_t* indexes, int stride, int width, int height, const uint8_t (*palette)[3]);
// A kitty protocol image of an RGB image, zlib-compressed, with id `imageId`, placed at the
// cursor in its own pixels, the cursor left where it was; an image of that id goes first.
std::string kittyImage(const uint8_t* rgb, int width, int height, uint32_t imageId);
// The pixels of image `imageId` from (x, y) replaced by an RGB image of width × height.
std::string kittyImageChange(const uint8_t* rgb, int width, int height, int x, int y, uint32_t imageId);
// What takes every kitty protocol image away.
extern const char KittyEraseAll[];
