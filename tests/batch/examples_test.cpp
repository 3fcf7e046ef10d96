// SPDX-License-Identifier: GPL-3.0-or-later
// The example systems that come with the program (examples/VUVUVA87.DAT): whole records that
// show every draw function, locked and free suns, 16 and 256 colours, a low and a high
// resolution and a zoom window, each with a note, and each a picture after 50,000 steps that is
// neither empty nor noise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "batch/render.h"
#include "formats/png.h"
#include "model/records.h"
#include "tests/harness.h"

namespace {

constexpr int Steps = 50000;

std::vector<SystemDesign> examples() {
    std::string bytes = readFileBytes(TAV_EXAMPLES_ARCHIVE);
    std::vector<SystemDesign> out;
    for (size_t at = 0; at + SystemDesignBytes <= bytes.size(); at += SystemDesignBytes) {
        SystemDesign d;
        decodeSystemDesign(reinterpret_cast<const uint8_t*>(bytes.data()) + at, d);
        out.push_back(d);
    }
    return out;
}

bool hasWindow(const SystemDesign& d) {
    const ViewWindow& v = d.params.view;
    return v.x1 < v.x2 && v.y1 < v.y2;
}

TEST(Examples, AreWholeRecordsThatShowWhatTheProgramCanDo) {
    std::string bytes = readFileBytes(TAV_EXAMPLES_ARCHIVE);
    ASSERT_GE(bytes.size(), size_t(12) * SystemDesignBytes);
    EXPECT_EQ(bytes.size() % SystemDesignBytes, 0u) << "a record is cut short";

    std::set<int> functions, depths, widths;
    std::set<char> locks;
    int windows = 0;
    for (const SystemDesign& d : examples()) {
        std::string note = d.params.note.text();
        SCOPED_TRACE(note);
        // "NAME: what to watch"
        size_t colon = note.find(": ");
        EXPECT_TRUE(colon != std::string::npos && colon > 0 && note.size() > colon + 10);
        EXPECT_TRUE(d.lastBody >= 1 && d.lastBody <= 100);  // Redraw is allowed after Load
        functions.insert(d.params.drawFunction);
        depths.insert(d.params.videoMode >= 7 ? 256 : 16);
        widths.insert(d.params.videoMode);
        locks.insert(char(d.params.lockSuns));
        windows += hasWindow(d);
    }
    EXPECT_EQ(functions, (std::set<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(depths, (std::set<int>{16, 256}));
    EXPECT_TRUE(widths.count(1) || widths.count(7)) << "no 320x200 mode";
    EXPECT_TRUE(widths.count(6) || widths.count(11)) << "no 1024x768 mode";
    EXPECT_EQ(locks, (std::set<char>{'N', 'Y'}));
    EXPECT_GE(windows, 1);
}

// The share of the screen's pixels that are lit after the steps, drawn as a fresh program's
// Redraw draws it (over the whole screen, or only the view window).
double litShare(const SystemDesign& d, bool zoomed, const std::string& file) {
    resetMachine();
    RenderRequest request;
    request.design = d;
    request.zoomed = zoomed;
    request.steps = Steps;
    request.output = file;
    std::string error;
    EXPECT_EQ(renderSystem(request, error), RenderResult::Done) << error;
    IndexedPicture picture;
    EXPECT_TRUE(readIndexedPng(file, picture, error)) << error;
    if (picture.pixels.empty()) return 0;
    size_t lit = 0;
    for (uint8_t p : picture.pixels) lit += p != 0;
    return double(lit) / double(picture.pixels.size());
}

TEST(Examples, EachDrawsAPictureNeitherEmptyNorNoise) {
    ScratchDirectory dir;
    for (const SystemDesign& d : examples()) {
        SCOPED_TRACE(d.params.note.text());
        double whole = litShare(d, false, "whole.png");
        EXPECT_GE(whole, 0.01);
        EXPECT_LE(whole, 0.45);
        if (hasWindow(d)) {
            double window = litShare(d, true, "window.png");
            EXPECT_GE(window, 0.01);
            EXPECT_LE(window, 0.45);
        }
    }
}

// docs/gallery holds what `make gallery` draws from the archive: each record after 50,000 steps
// at twice its size, in its view window when it has one, under a name that begins with its code.
TEST(Examples, TheGalleryIsWhatTheArchiveDrawsNow) {
    std::vector<std::string> pictures;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TAV_SOURCE_DIR) + "/docs/gallery"))
        if (entry.path().extension() == ".png") pictures.push_back(entry.path().string());
    std::sort(pictures.begin(), pictures.end());
    std::vector<SystemDesign> records = examples();
    ASSERT_EQ(pictures.size(), records.size()) << "run make gallery";
    ScratchDirectory dir;
    for (size_t code = 0; code < records.size(); ++code) {
        SCOPED_TRACE(pictures[code]);
        char prefix[24];
        std::snprintf(prefix, sizeof prefix, "%02zu-", code);
        EXPECT_EQ(std::filesystem::path(pictures[code]).filename().string().rfind(prefix, 0), 0u);
        resetMachine();
        RenderRequest request;
        request.design = records[code];
        request.zoomed = hasWindow(records[code]);
        request.steps = Steps;
        request.scale = 2;
        request.output = "gallery.png";
        std::string error;
        ASSERT_EQ(renderSystem(request, error), RenderResult::Done) << error;
        EXPECT_TRUE(readFileBytes("gallery.png") == readFileBytes(pictures[code])) << "run make gallery";
    }
}

}  // namespace
