// SPDX-License-Identifier: GPL-3.0-or-later
// The program's icon: the files in data/icons are what the program draws (`make icons` writes
// them again), and at every size it is the picture it should be.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/icon.h"

namespace {

// An RGBA PNG file's pixels; empty when it cannot be read.
std::vector<uint8_t> readRgbaPng(const std::string& path, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    width = int(image.width);
    height = int(image.height);
    return pixels;
}

TEST(Icon, TheFilesInDataIconsAreWhatTheProgramDraws) {
    for (int size : IconSizes) {
        std::string name = std::to_string(size) + "x" + std::to_string(size);
        SCOPED_TRACE(name);
        int width = 0, height = 0;
        std::vector<uint8_t> file =
            readRgbaPng(std::string(TAV_SOURCE_DIR) + "/data/icons/hicolor/" + name + "/apps/tav.png", width, height);
        ASSERT_FALSE(file.empty()) << "missing: run make icons";
        ASSERT_EQ(width, size);
        ASSERT_EQ(height, size);
        Picture drawn = drawIcon(size);
        int differ = 0;
        for (size_t i = 0; i < file.size(); ++i) differ += std::abs(int(file[i]) - int(drawn.rgba[i])) > 1;
        EXPECT_EQ(differ, 0) << "data/icons is out of date: run make icons";
    }
}

// At every size: transparent corners, an opaque middle, the yellow sun in the lower left and the
// green planet in the upper middle.
TEST(Icon, EverySizeShowsTheSunAndThePlanetOnARoundedSquare) {
    for (int size : IconSizes) {
        SCOPED_TRACE(size);
        Picture icon = drawIcon(size);
        auto pixel = [&](double u, double v) {
            return &icon.rgba[(size_t(v * size) * size + size_t(u * size)) * 4];
        };
        for (auto [u, v] : {std::pair{0.0, 0.0}, {0.999, 0.0}, {0.0, 0.999}, {0.999, 0.999}}) EXPECT_EQ(pixel(u, v)[3], 0);
        EXPECT_EQ(pixel(0.5, 0.5)[3], 255);
        const uint8_t* sun = pixel(0.17, 0.66);
        EXPECT_TRUE(sun[0] > 200 && sun[1] > 180 && sun[2] < 140) << int(sun[0]) << " " << int(sun[1]) << " " << int(sun[2]);
        const uint8_t* planet = pixel(0.52, 0.27);
        EXPECT_TRUE(planet[1] > 200 && planet[0] < 160 && planet[2] < 160)
            << int(planet[0]) << " " << int(planet[1]) << " " << int(planet[2]);
    }
}

}  // namespace
