// The graphics screen: an indexed framebuffer with its palette. The drawing operations of the
// graphics library work on this record; the front-ends show it while `active` is set.
#pragma once

#include <cstdint>
#include <vector>

constexpr int MaxGraphicsWidth = 1024;
constexpr int MaxGraphicsHeight = 768;

struct GraphicsDevice {
    bool active = false;        // a graphics mode is shown instead of the text screen
    int width = 0, height = 0;  // resolution of the open mode
    int colors = 16;            // 16 or 256
    std::vector<uint8_t> pixels;  // width × height palette indexes, row-major
    uint8_t palette[256][3] = {};  // red, green, blue, 0..255 each
    uint64_t generation = 0;       // changes whenever pixels or palette change
};

extern GraphicsDevice graphics;
