// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the program's icon at every size data/icons holds: `make icons` runs it as
//   write_icons data/icons
// and the icon test checks that the files there are what the program draws.
#include <cstdio>
#include <filesystem>
#include <string>

#include "host/icon.h"
#include "host/snapshot.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_icons DIRECTORY\n");
        return 2;
    }
    for (int size : IconSizes) {
        std::string dir = std::string(argv[1]) + "/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        std::error_code error;
        std::filesystem::create_directories(dir, error);
        std::string path = dir + "/tav.png";
        if (error || !writePicturePng(path, drawIcon(size))) {
            std::fprintf(stderr, "write_icons: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
