// SPDX-License-Identifier: GPL-3.0-or-later
// Shows a picture as the terminal front-end shows the graphics screen, until a key is pressed:
// for comparing what a terminal makes of a known picture (a headless `shot`) with the picture.
//
//   show_picture [--graphics=WAY] PICTURE.png
#include <png.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "pc/frontend.h"
#include "host/terminal/frontend.h"
#include "pc/graphics.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "host/terminal/pictures.h"

int main(int argc, char** argv) {
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        PictureWay way;
        if (std::strncmp(argv[i], "--graphics=", 11) == 0 && parsePictureWay(argv[i] + 11, way)) setPictureWayOption(way);
        else path = argv[i];
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!path || !png_image_begin_read_from_file(&image, path)) {
        std::fprintf(stderr, "usage: %s [--graphics=WAY] PICTURE.png\n", argv[0]);
        return 2;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return 2;
    graphics.width = int(image.width);
    graphics.height = int(image.height);
    graphics.pixels.resize(size_t(graphics.width) * graphics.height);
    std::map<uint32_t, int> indexOf;
    for (size_t i = 0; i < graphics.pixels.size(); ++i) {
        uint32_t c = uint32_t(rgb[i * 3]) << 16 | uint32_t(rgb[i * 3 + 1]) << 8 | rgb[i * 3 + 2];
        auto found = indexOf.find(c);
        if (found == indexOf.end()) {
            if (indexOf.size() == 256) return 3;  // not a picture of the graphics screen
            found = indexOf.emplace(c, int(indexOf.size())).first;
            for (int k = 0; k < 3; ++k) graphics.palette[found->second][k] = rgb[i * 3 + k];
        }
        graphics.pixels[i] = uint8_t(found->second);
    }
    graphics.active = true;
    ++graphics.generation;
    mouse.installed = false;
    std::string error;
    if (!terminalFrontend()->open(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    useFrontend(terminalFrontend());
    while (!keyWaiting()) platformIdle();
    graphics.active = false;
    terminalFrontend()->close();
    return 0;
}
