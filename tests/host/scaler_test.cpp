// SPDX-License-Identifier: GPL-3.0-or-later
// Scaling the picture into the window's box: exact pixels at whole multiples, area weights
// otherwise, strokes of even width, and a part scaled alone equal to that part of the whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "host/scaler.h"

namespace {

std::vector<uint32_t> randomPicture(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint32_t> picture(size_t(width) * height);
    for (uint32_t& p : picture) p = 0xFF000000u | (random() & 0xFFFFFFu);
    return picture;
}

std::vector<uint32_t> scaleAll(const std::vector<uint32_t>& picture, int pw, int ph, int width, int height) {
    AxisScale across = makeAxisScale(pw, width), down = makeAxisScale(ph, height);
    std::vector<uint32_t> out(size_t(width) * height), scratch;
    scaleInto(picture.data(), across, down, 0, 0, width, height, out.data(), size_t(width), scratch);
    return out;
}

TEST(Scaler, WholeMultiplesGiveExactPixels) {
    struct Case {
        int pw, ph, width, height;
    };
    const Case cases[] = {{7, 5, 21, 15}, {7, 5, 7, 5}, {720, 400, 2160, 1600}, {640, 480, 1280, 960}, {9, 4, 18, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pw) + "x" + std::to_string(c.ph) + " to " + std::to_string(c.width) + "x" +
                     std::to_string(c.height));
        std::vector<uint32_t> picture = randomPicture(c.pw, c.ph, 7);
        std::vector<uint32_t> out = scaleAll(picture, c.pw, c.ph, c.width, c.height);
        int kx = c.width / c.pw, ky = c.height / c.ph, wrong = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                wrong += out[size_t(y) * c.width + x] != picture[size_t(y / ky) * c.pw + x / kx];
        EXPECT_EQ(wrong, 0);
    }
}

// Each destination pixel takes each source pixel by the share of its own length that the
// source pixel covers, to the nearest 1/256.
TEST(Scaler, WeightsAreTheCoveredShares) {
    const std::pair<int, int> cases[] = {{720, 1000}, {400, 1137}, {720, 320}, {1024, 333}, {3, 7}, {5, 5}, {640, 1281}};
    for (const auto& [source, destination] : cases) {
        SCOPED_TRACE(std::to_string(source) + " to " + std::to_string(destination));
        AxisScale axis = makeAxisScale(source, destination);
        const double step = double(source) / destination;  // a destination pixel's length in source pixels
        int wrong = 0;
        for (int i = 0; i < destination; ++i) {
            std::vector<double> share(size_t(source), 0.0);
            for (int s = 0; s < source; ++s) {
                double lo = std::max(i * step, double(s)), hi = std::min((i + 1) * step, double(s + 1));
                if (hi > lo) share[size_t(s)] = (hi - lo) / step;
            }
            int sum = 0;
            for (int k = 0; k < axis.count[size_t(i)]; ++k) {
                int s = axis.first[size_t(i)] + k, weight = axis.weights[size_t(axis.offset[size_t(i)] + k)];
                sum += weight;
                wrong += std::abs(weight - share[size_t(s)] * 256) > 1.0;
                share[size_t(s)] = 0;
            }
            wrong += sum != 256;
            for (double left : share) wrong += left * 256 > 1.0;  // a share the taps missed
        }
        EXPECT_EQ(wrong, 0);
    }
}

// Each window pixel against the area average of the picture under it, computed here in
// floating point: within two steps of each channel (each axis rounds its weights to 1/256 and
// its result to a step).
TEST(Scaler, PixelsAreTheAreaAverageOfThePictureUnderThem) {
    struct Case {
        int pw, ph, width, height;
    };
    const Case cases[] = {{37, 23, 101, 67}, {37, 23, 20, 11}, {40, 30, 57, 29}, {8, 8, 21, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pw) + "x" + std::to_string(c.ph) + " to " + std::to_string(c.width) + "x" +
                     std::to_string(c.height));
        std::vector<uint32_t> picture = randomPicture(c.pw, c.ph, 11);
        std::vector<uint32_t> out = scaleAll(picture, c.pw, c.ph, c.width, c.height);
        const double sx = double(c.pw) / c.width, sy = double(c.ph) / c.height;
        auto share = [](double lo, double hi, int s) { return std::max(0.0, std::min(hi, s + 1.0) - std::max(lo, double(s))); };
        int worst = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                for (int shift : {0, 8, 16}) {
                    double sum = 0;
                    for (int py = 0; py < c.ph; ++py) {
                        double wy = share(y * sy, (y + 1) * sy, py);
                        if (wy == 0) continue;
                        for (int px = 0; px < c.pw; ++px)
                            sum += wy * share(x * sx, (x + 1) * sx, px) * ((picture[size_t(py) * c.pw + px] >> shift) & 0xFF);
                    }
                    double expected = sum / (sx * sy);
                    int got = int((out[size_t(y) * c.width + x] >> shift) & 0xFF);
                    worst = std::max(worst, int(std::ceil(std::abs(got - expected) - 1e-9)));
                }
        EXPECT_LE(worst, 2);
    }
}

// A row of one-pixel strokes, two pixels apart, scaled by factors that are no whole number:
// every stroke covers the factor's width in destination pixels (the sum of its coverage), and
// blends at most one pixel on each side.
TEST(Scaler, StrokesKeepOneWidthAtAnySize) {
    const int pw = 720;
    std::vector<uint32_t> row(pw, 0xFF000000u);
    for (int x = 1; x < pw; x += 3) row[size_t(x)] = 0xFFFFFFFFu;
    for (int width : {1000, 1517, 1311, 2000}) {
        SCOPED_TRACE(width);
        std::vector<uint32_t> out = scaleAll(row, pw, 1, width, 1);
        const double factor = double(width) / pw;
        std::vector<double> coverage;  // per stroke
        std::vector<int> partial;      // pixels neither black nor white, per stroke
        bool inside = false;
        for (int x = 0; x < width; ++x) {
            int level = int(out[size_t(x)] & 0xFF);
            if (level == 0) {
                inside = false;
                continue;
            }
            if (!inside) coverage.push_back(0), partial.push_back(0), inside = true;
            coverage.back() += level / 255.0;
            partial.back() += level != 255;
        }
        ASSERT_EQ(coverage.size(), size_t(pw / 3));
        for (size_t i = 0; i < coverage.size(); ++i) {
            EXPECT_NEAR(coverage[i], factor, 2.5 / 256) << "stroke " << i;
            EXPECT_LE(partial[i], 2) << "stroke " << i;
        }
    }
}

TEST(Scaler, APartScaledAloneIsThatPartOfTheWhole) {
    const int pw = 64, ph = 40, width = 203, height = 131;
    std::vector<uint32_t> picture = randomPicture(pw, ph, 3);
    std::vector<uint32_t> whole = scaleAll(picture, pw, ph, width, height);
    AxisScale across = makeAxisScale(pw, width), down = makeAxisScale(ph, height);
    std::mt19937 random(5);
    std::vector<uint32_t> scratch;
    for (int trial = 0; trial < 50; ++trial) {
        // A changed source rectangle, and the destination span that shows it.
        int left = int(random() % pw), right = left + int(random() % (pw - left));
        int top = int(random() % ph), bottom = top + int(random() % (ph - top));
        int x0, x1, y0, y1;
        destinationSpan(across, left, right, &x0, &x1);
        destinationSpan(down, top, bottom, &y0, &y1);
        // The span is every destination pixel with a tap on the rectangle, and no other.
        for (int x = 0; x < width; ++x) {
            bool touches = across.first[size_t(x)] <= right && across.first[size_t(x)] + across.count[size_t(x)] > left;
            ASSERT_EQ(touches, x >= x0 && x < x1) << "column " << x;
        }
        for (int y = 0; y < height; ++y) {
            bool touches = down.first[size_t(y)] <= bottom && down.first[size_t(y)] + down.count[size_t(y)] > top;
            ASSERT_EQ(touches, y >= y0 && y < y1) << "row " << y;
        }
        std::vector<uint32_t> part(size_t(x1 - x0) * (y1 - y0));
        scaleInto(picture.data(), across, down, x0, y0, x1 - x0, y1 - y0, part.data(), size_t(x1 - x0), scratch);
        int wrong = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) wrong += part[size_t(y - y0) * (x1 - x0) + (x - x0)] != whole[size_t(y) * width + x];
        ASSERT_EQ(wrong, 0) << "trial " << trial;
    }
}

}  // namespace
