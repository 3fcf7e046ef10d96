// SPDX-License-Identifier: GPL-3.0-or-later
// The batch commands. Rendering: the picture of N steps is the drawing run's after N steps,
// byte for byte the same every time, larger by whole pixels, in frames and in an animation.
// Pictures and JSON texts give their record back byte for byte through import; bad files are
// refused with a message that names the file and the field, and nothing is written.
#include <gif_lib.h>
#include <png.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "model/model.h"
#include "batch/commands.h"
#include "batch/jsonsystem.h"
#include "batch/render.h"
#include "batch/sheet.h"
#include "batch/systempicture.h"
#include "draw/drawrun.h"
#include "draw/stepengine.h"
#include "model/records.h"
#include "pc/dirlock.h"
#include "pc/frontend.h"
#include "formats/png.h"
#include "host/snapshot.h"
#include "tests/batch/run_tav.h"
#include "tests/harness.h"

namespace {

// A sun at the centre of 640x480x16 with two planets, one on a near-circular orbit, one
// falling in; G 1E4 so that the pull stays below the cap.
SystemDesign fixture(uint8_t drawFunction, uint8_t videoMode = 4) {
    SystemDesign d;
    d.bodies[0] = {10000, 100, 32000, 24000, 0, 0};
    d.bodies[1] = {40, 40, 32000, 14000, 100, 0};
    d.bodies[2] = {40, 40, 20000, 30000, 30, -60};
    d.lastBody = 2;
    d.planetCount = 2;
    d.params.g = 1e4;
    d.params.radiusRatio = 100;
    d.params.maxPlanetVelocity = 2000;
    d.params.colorRate = 0.5;
    d.params.dt = 1;
    d.params.videoMode = videoMode;
    d.params.drawFunction = drawFunction;
    d.params.lockSuns = 'Y';
    d.params.note.assign("fixture");
    return d;
}

IndexedPicture readPicture(const std::string& path) {
    IndexedPicture p;
    std::string error;
    EXPECT_TRUE(readIndexedPng(path, p, error)) << path << ": " << error;
    return p;
}

std::vector<uint8_t> rendered(const SystemDesign& d, uint64_t steps, bool zoom = false, int scale = 0) {
    resetMachine();
    RenderRequest r;
    r.design = d;
    r.steps = steps;
    r.zoomed = zoom;
    r.scale = scale;
    r.output = "render.png";
    std::string error;
    EXPECT_EQ(renderSystem(r, error), RenderResult::Done) << error;
    return readPicture("render.png").pixels;
}

// A "Redraw" of the system on the headless front-end, with a `shot` after the given number of
// keyboard polls (one by the run before its first step, then one a step).
IndexedPicture shotDuringRedraw(const SystemDesign& d, int polls, bool zoom) {
    resetMachine();
    Session session;
    session.settings.design = d;
    session.systemExists = true;
    session.redrawRequested = true;
    session.zoomed = zoom;
    setGraphicsShotExtras(shownPictureExtras);
    useScript("polls " + std::to_string(polls) + "\nshot shot.png\nkey Esc\n");
    try {
        runDrawing(session);
    } catch (const ProgramEnded&) {
        ADD_FAILURE() << "the script ran out inside the run";
    }
    useFrontend(nullptr);
    setGraphicsShotExtras(nullptr);
    return readPicture("shot.png");
}

struct Case {
    const char* name;
    uint8_t drawFunction;
    bool zoom;
};

class RenderMatchesRedraw : public ::testing::TestWithParam<Case> {};

// The picture equals what the drawing run shows after the same steps, for every draw
// function and in the view window; the shot's own chunk counts the steps the run drew.
TEST_P(RenderMatchesRedraw, AfterTheSameSteps) {
    ScratchDirectory dir;
    SystemDesign d = fixture(GetParam().drawFunction);
    if (GetParam().zoom) d.params.view = {26000, 18000, 38000, 27000};
    constexpr int Steps = 400;
    IndexedPicture shot = shotDuringRedraw(d, Steps, GetParam().zoom);
    PictureSystem carried;
    ASSERT_EQ(shot.chunks.size(), 1u);
    std::string error;
    ASSERT_TRUE(decodeSystemChunk(shot.chunks[0], carried, error)) << error;
    EXPECT_EQ(carried.steps, uint64_t(Steps));
    EXPECT_EQ(carried.zoomed, GetParam().zoom);

    std::vector<uint8_t> picture = rendered(d, Steps, GetParam().zoom);
    ASSERT_EQ(picture.size(), 640u * 480u);
    EXPECT_TRUE(picture == shot.pixels);
    int lit = 0;
    for (uint8_t p : picture) lit += p != 0;
    EXPECT_GT(lit, 20);
    // An early stage differs (the comparison sees the steps).
    EXPECT_TRUE(rendered(d, Steps / 8, GetParam().zoom) != shot.pixels);
}

INSTANTIATE_TEST_SUITE_P(EveryDrawFunction, RenderMatchesRedraw,
                         ::testing::Values(Case{"Real", Real, false}, Case{"Easy", Easy, false},
                                           Case{"TrickyReal", TrickyReal, false}, Case{"TrickyEasy", TrickyEasy, false},
                                           Case{"Quick1", Quick1, false}, Case{"Quick2", Quick2, false},
                                           Case{"RealZoomed", Real, true}, Case{"TrickyEasyZoomed", TrickyEasy, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Render, SameSystemAndStepsGiveTheSameBytes) {
    ScratchDirectory dir;
    rendered(fixture(Real), 300);
    std::string first = readFileBytes("render.png");
    rendered(fixture(Real), 300);
    EXPECT_EQ(readFileBytes("render.png"), first);
    EXPECT_FALSE(fileExists("render.png.part"));
    // The words for people are in the file too.
    EXPECT_NE(first.find("Real draw function, 640x480x16, 1 sun and 2 planets"), std::string::npos);
    EXPECT_NE(first.find("300 steps"), std::string::npos);
}

// Every pixel becomes a block of whole pixels; a 320 × 200 mode keeps its screen's 4:3.
TEST(Render, ScaleEnlargesByWholePixels) {
    ScratchDirectory dir;
    struct Row {
        uint8_t mode;
        int width, height, scale, outWidth, outHeight;
    };
    for (Row r : {Row{4, 640, 480, 2, 1280, 960}, Row{4, 640, 480, 3, 1920, 1440}, Row{1, 320, 200, 2, 640, 480},
                  Row{3, 640, 350, 1, 640, 480}}) {
        SystemDesign d = fixture(Easy, r.mode);
        std::vector<uint8_t> plain = rendered(d, 200);
        std::vector<uint8_t> big = rendered(d, 200, false, r.scale);
        IndexedPicture file = readPicture("render.png");
        ASSERT_EQ(file.width, r.outWidth);
        ASSERT_EQ(file.height, r.outHeight);
        ASSERT_EQ(plain.size(), size_t(r.width) * r.height);
        for (int y = 0; y < r.outHeight; ++y)
            for (int x = 0; x < r.outWidth; ++x)
                ASSERT_EQ(big[size_t(y) * r.outWidth + x],
                          plain[size_t(y * r.height / r.outHeight) * r.width + x / r.scale])
                    << "mode " << int(r.mode) << " at " << x << "," << y;
    }
}

// --frames writes N / M numbered pictures, each the picture of its step; --animate holds as
// many images, the first the whole screen, each shown 1 / fps, and the picture of the last step
// held at the end.
TEST(Render, FramesAndAnimation) {
    ScratchDirectory dir;
    SystemDesign d = fixture(Real);
    resetMachine();
    RenderRequest r;
    r.design = d;
    r.steps = 100;
    r.every = 30;
    r.framesDir = "frames";
    r.animation = "growth.gif";
    r.timing.fps = 20;
    r.timing.holdSeconds = 2.5;
    std::string error;
    ASSERT_EQ(renderSystem(r, error), RenderResult::Done) << error;
    EXPECT_TRUE(fileExists("frames/frame000003.png"));
    EXPECT_FALSE(fileExists("frames/frame000004.png"));
    EXPECT_FALSE(fileExists("growth.gif.part"));
    IndexedPicture third = readPicture("frames/frame000003.png");
    EXPECT_EQ(third.pixels, rendered(d, 90));
    PictureSystem carried;
    ASSERT_EQ(third.chunks.size(), 1u);
    ASSERT_TRUE(decodeSystemChunk(third.chunks[0], carried, error)) << error;
    EXPECT_EQ(carried.steps, 90u);

    int code = 0;
    GifFileType* gif = DGifOpenFileName("growth.gif", &code);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    ASSERT_EQ(gif->ImageCount, 4);
    EXPECT_EQ(gif->SWidth, 640);
    for (int i = 0; i < 4; ++i) {
        GraphicsControlBlock control;
        ASSERT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
        EXPECT_EQ(control.DelayTime, i < 3 ? 5 : 250) << "image " << i;
    }
    EXPECT_EQ(gif->SavedImages[0].ImageDesc.Width, 640);
    // The images drawn over each other give the last frame.
    std::vector<uint8_t> canvas(640 * 480, 0);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        const GifImageDesc& at = image.ImageDesc;
        for (int y = 0; y < at.Height; ++y)
            std::memcpy(&canvas[size_t(at.Top + y) * 640 + at.Left], image.RasterBits + size_t(y) * at.Width,
                        size_t(at.Width));
    }
    EXPECT_EQ(canvas, rendered(d, 100));
    DGifCloseFile(gif, &code);
}

// ---- import and export ----

std::string recordBytes(const SystemDesign& d) {
    uint8_t image[SystemDesignBytes];
    encodeSystemDesign(d, image);
    return std::string(reinterpret_cast<char*>(image), SystemDesignBytes);
}

// Runs `tav ARGS...` in this process; its status, with what it said on stderr.
int tav(std::vector<std::string> args, std::string* said = nullptr) {
    TavRun run = runTav(std::move(args));
    if (said) *said = run.err;
    return run.status;
}

// An RGBA picture as libpng reads it back.
struct RgbaPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

RgbaPicture readRgba(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    RgbaPicture p;
    EXPECT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << path << ": " << image.message;
    image.format = PNG_FORMAT_RGBA;
    p.width = int(image.width);
    p.height = int(image.height);
    p.rgba.resize(PNG_IMAGE_SIZE(image));
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, p.rgba.data(), 0, nullptr)) << path << ": " << image.message;
    return p;
}

class PosterMatchesRender : public ::testing::TestWithParam<Case> {};

// A poster of points at the mode's own size is the mode's picture: the same pixels lit, each in
// its palette colour, the rest the background; lines at twice the size pass through every
// pixel the mode lit.
TEST_P(PosterMatchesRender, PointsAtTheModesSizeAndLinesThroughThem) {
    ScratchDirectory dir;
    SystemDesign d = fixture(GetParam().drawFunction);
    if (GetParam().zoom) d.params.view = {26000, 18000, 38000, 27000};
    constexpr int Steps = 3000;
    std::vector<uint8_t> mode = rendered(d, Steps, GetParam().zoom);
    IndexedPicture indexed = readPicture("render.png");
    writeFileBytes("system.json", systemJson(d));
    std::vector<std::string> common = {"render", "--from", "system.json", "--steps", std::to_string(Steps),
                                       GetParam().zoom ? "--zoom" : "--no-zoom"};
    auto poster = [&](std::vector<std::string> more, const std::string& out) {
        std::vector<std::string> args = common;
        args.insert(args.end(), more.begin(), more.end());
        args.insert(args.end(), {"-o", out});
        std::string said;
        EXPECT_EQ(tav(args, &said), 0) << said;
        return readRgba(out);
    };
    RgbaPicture points = poster({"--size", "640x480", "--points"}, "points.png");
    ASSERT_EQ(points.width, 640);
    ASSERT_EQ(points.height, 480);
    int lit = 0, wrong = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            uint8_t index = mode[size_t(y) * 640 + x];
            lit += index != 0;
            const uint8_t* p = points.at(x, y);
            const uint8_t* want = index ? indexed.palette[index] : (const uint8_t*)"\0\0\0";
            bool same = p[0] == want[0] && p[1] == want[1] && p[2] == want[2] && p[3] == 255;
            if (!same && ++wrong <= 5) ADD_FAILURE() << "pixel " << x << "," << y << " of index " << int(index);
        }
    EXPECT_GT(lit, 20);
    EXPECT_EQ(wrong, 0);

    RgbaPicture lines = poster({"--size", "1280x960"}, "lines.png");
    int missed = 0;
    for (int y = 1; y < 479; ++y)
        for (int x = 1; x < 639; ++x) {
            if (!mode[size_t(y) * 640 + x]) continue;
            // The pixel's centre is at (2x + 0.5, 2y + 0.5) on the canvas: a line lights one of
            // the four pixels round it.
            bool near = false;
            for (int yy = 2 * y - 1; yy <= 2 * y + 2; ++yy)
                for (int xx = 2 * x - 1; xx <= 2 * x + 2; ++xx) {
                    const uint8_t* p = lines.at(xx, yy);
                    near = near || p[0] + p[1] + p[2] > 0;
                }
            missed += !near;
        }
    EXPECT_EQ(missed, 0) << "of " << lit;
}

INSTANTIATE_TEST_SUITE_P(EveryDrawFunction, PosterMatchesRender,
                         ::testing::Values(Case{"Real", Real, false}, Case{"Easy", Easy, false},
                                           Case{"TrickyReal", TrickyReal, false}, Case{"TrickyEasy", TrickyEasy, false},
                                           Case{"Quick1", Quick1, false}, Case{"Quick2", Quick2, false},
                                           Case{"RealZoomed", Real, true}, Case{"TrickyEasyZoomed", TrickyEasy, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The lines drawn in regions by several threads are the pixels drawn by one, with a glow too.
TEST(Poster, ThreadsDrawTheSamePixelsAsOne) {
    SystemDesign d = fixture(TrickyReal);
    PosterStyle style;
    style.width = 1000;
    style.height = 700;
    style.lineWidth = 2.5;
    style.glow = true;
    std::vector<uint8_t> one, four;
    style.threads = 1;
    drawPoster(d, false, 40000, style, one);
    style.threads = 4;
    drawPoster(d, false, 40000, style, four);
    ASSERT_EQ(one.size(), size_t(1000 * 700 * 4));
    EXPECT_TRUE(one == four);
    int lit = 0;
    for (size_t i = 0; i < one.size(); i += 4) lit += one[i] + one[i + 1] + one[i + 2] > 0;
    EXPECT_GT(lit, 5000);
}

// A full-colour picture compressed in slices of rows (the last one short, rows of every kind of
// change) reads back whole with libpng, its chunk and texts beside it.
TEST(RgbaPng, SlicesMakeOneStreamThatReadsBack) {
    ScratchDirectory dir;
    constexpr int W = 37, H = 150;
    std::vector<uint8_t> rgba(size_t(W) * H * 4);
    uint32_t seed = 12345;
    for (size_t i = 0; i < rgba.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        size_t y = i / (W * 4);
        // Noise, flat runs and gradients, so that both literals and runs are coded.
        rgba[i] = y % 3 == 0 ? uint8_t(seed >> 16) : y % 3 == 1 ? uint8_t(y) : uint8_t(i % (W * 4));
    }
    PngExtras extras;
    PngChunk chunk;
    std::memcpy(chunk.type, "taVs", 4);
    chunk.bytes = {1, 2, 3};
    extras.chunks.push_back(chunk);
    extras.texts.push_back({"Title", "plain"});
    extras.texts.push_back({"Comment", "caf\xc3\xa9"});
    std::FILE* f = std::fopen("slices.png", "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(writeRgbaPng(f, W, H, rgba.data(), extras));
    ASSERT_EQ(std::fclose(f), 0);
    RgbaPicture back = readRgba("slices.png");
    ASSERT_EQ(back.width, W);
    ASSERT_EQ(back.height, H);
    EXPECT_TRUE(back.rgba == rgba);
    IndexedPicture read;
    std::string error;
    ASSERT_TRUE(readIndexedPng("slices.png", read, error)) << error;
    ASSERT_EQ(read.chunks.size(), 1u);
    EXPECT_EQ(read.chunks[0].bytes, chunk.bytes);
}

// The screen's 4:3 shape in a wider canvas: bars of the background at the sides, or, cropped,
// the screen filling it; a transparent or coloured background; the system carried, for import.
TEST(Poster, FitsBackgroundsAndTheSystemItCarries) {
    ScratchDirectory dir;
    SystemDesign d = fixture(Real);
    writeFileBytes("system.json", systemJson(d));
    auto render = [&](std::vector<std::string> more) {
        std::vector<std::string> args = {"render", "--from", "system.json", "--steps", "3000", "-o", "p.png"};
        args.insert(args.end(), more.begin(), more.end());
        std::string said;
        EXPECT_EQ(tav(args, &said), 0) << said;
        return readRgba("p.png");
    };
    auto litColumns = [](const RgbaPicture& p, int& first, int& last) {
        first = p.width, last = -1;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const uint8_t* q = p.at(x, y);
                if (q[0] == 0x12 && q[1] == 0x34 && q[2] == 0x56) continue;
                if (q[3] == 0 || q[0] + q[1] + q[2] == 0) continue;
                first = std::min(first, x), last = std::max(last, x);
            }
    };
    // The fixture's trail spans the middle of its screen: the same span in the 4:3 part.
    RgbaPicture wide = render({"--size", "1280x480", "--background", "#123456"});
    EXPECT_EQ(wide.width, 1280);
    const uint8_t* corner = wide.at(0, 0);
    EXPECT_EQ(std::vector<uint8_t>(corner, corner + 4), (std::vector<uint8_t>{0x12, 0x34, 0x56, 255}));
    RgbaPicture own = render({"--size", "640x480"});
    int a, b, c, e;
    litColumns(own, a, b);
    litColumns(wide, c, e);
    EXPECT_EQ(c, a + 320);
    EXPECT_EQ(e, b + 320);
    RgbaPicture cropped = render({"--size", "1280x480", "--fit", "crop"});
    litColumns(cropped, c, e);
    EXPECT_NEAR(c, 2 * a, 2);
    EXPECT_NEAR(e, 2 * b + 1, 2);
    RgbaPicture clear = render({"--size", "640x480", "--background", "transparent"});
    EXPECT_EQ(clear.at(0, 0)[3], 0);
    int opaque = 0;
    for (size_t i = 3; i < clear.rgba.size(); i += 4) opaque += clear.rgba[i] == 255;
    EXPECT_GT(opaque, 100);

    ASSERT_EQ(tav({"import", "p.png", "--archive", "P.DAT"}), 0);
    EXPECT_EQ(readFileBytes("P.DAT"), recordBytes(d));
    // Options that do not go together, and bad values.
    for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{
             {"--size", "640x480", "--scale", "2"}, {"--size", "640x480", "--animate", "a.gif"}, {"--size", "16385x10"},
             {"--size", "0x10"}, {"--size", "640"}, {"--line-width", "0.1"}, {"--background", "#12345"},
             {"--fit", "stretch"}, {"--points"}}) {
        std::vector<std::string> args = {"render", "--from", "system.json", "--steps", "30", "-o", "q.png"};
        args.insert(args.end(), bad.begin(), bad.end());
        EXPECT_EQ(tav(args), 2) << bad[0];
        EXPECT_FALSE(fileExists("q.png")) << bad[0];
    }
}

// A sheet of three records in two columns: each tile is the poster tav render draws of its
// record at the tile's size, in its place; the captions under them; the empty cell and the
// gaps the sheet's colour; the same bytes whatever the number of processes.
TEST(Sheet, TilesAreThePostersInTheirPlaces) {
    ScratchDirectory dir;
    const std::string archive = TAV_EXAMPLES_ARCHIVE;
    std::string said;
    ASSERT_EQ(tav({"sheet", "--archive", archive, "--records", "1,2-3", "--columns", "2", "--size", "160x120", "--steps",
                   "3000", "--jobs", "3", "-o", "sheet.png"},
                  &said),
              0)
        << said;
    ASSERT_EQ(tav({"sheet", "--archive", archive, "--records", "1,2-3", "--columns", "2", "--size", "160x120", "--steps",
                   "3000", "--jobs", "1", "-o", "one.png"}),
              0);
    EXPECT_EQ(readFileBytes("sheet.png"), readFileBytes("one.png"));
    RgbaPicture sheet = readRgba("sheet.png");
    // Gap 8, tiles 160 wide; 120 high with 36 of caption.
    ASSERT_EQ(sheet.width, 8 + 2 * 168);
    ASSERT_EQ(sheet.height, 8 + 2 * (120 + 36 + 8));
    const int codes[3] = {1, 2, 3}, left[3] = {8, 176, 8}, top[3] = {8, 8, 172};
    for (int k = 0; k < 3; ++k) {
        ASSERT_EQ(tav({"render", "--archive", archive, "--record", std::to_string(codes[k]), "--steps", "3000", "--size",
                       "160x120", "-o", "tile.png"}),
                  0);
        RgbaPicture tile = readRgba("tile.png");
        int differ = 0, lit = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x) {
                differ += std::memcmp(tile.at(x, y), sheet.at(left[k] + x, top[k] + y), 4) != 0;
                lit += tile.at(x, y)[0] + tile.at(x, y)[1] + tile.at(x, y)[2] > 0;
            }
        EXPECT_EQ(differ, 0) << "tile " << k;
        EXPECT_GT(lit, 200) << "tile " << k;
        // The caption: letters in its two lines, nothing below them.
        int letters = 0, below = 0;
        for (int y = top[k] + 120; y < top[k] + 156; ++y)
            for (int x = left[k]; x < left[k] + 160; ++x) {
                bool letter = sheet.at(x, y)[0] == 200;
                (y < top[k] + 122 + 32 ? letters : below) += letter;
            }
        EXPECT_GT(letters, 100) << "tile " << k;
        EXPECT_EQ(below, 0) << "tile " << k;
    }
    for (int y = 172; y < 172 + 156; ++y)
        for (int x = 176; x < 176 + 160; ++x) ASSERT_EQ(sheet.at(x, y)[0], 32) << x << "," << y;

    // The captions: the code, then the note broken at spaces into two lines of the tile's width.
    using Lines = std::vector<std::string>;
    EXPECT_EQ(captionLines(7, "LOW RES: 320X200 IN 16 COLOURS, FIVE PETALS", 160),
              (Lines{"7  LOW RES: 320X200", "IN 16 COLOURS, FIVE"}));
    EXPECT_EQ(captionLines(12, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 80), (Lines{"12", "ABCDEFGHIJ"}));
    EXPECT_EQ(captionLines(0, "", 320), (Lines{"0"}));
    for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{
             {"--records", "2-1"}, {"--records", "13"}, {"--records", "x"}, {"--size", "10x10"}, {"--columns", "0"}}) {
        std::vector<std::string> args = {"sheet", "--archive", archive, "--steps", "10", "-o", "bad.png"};
        args.insert(args.end(), bad.begin(), bad.end());
        EXPECT_EQ(tav(args), 2) << bad[1];
        EXPECT_FALSE(fileExists("bad.png"));
    }
}

// A picture's chunk gives its record back through import, from a render and from the
// drawing run's own shot; the archive is created when missing and then appended to.
TEST(Import, APictureGivesItsRecordBackByteForByte) {
    ScratchDirectory dir;
    SystemDesign d = fixture(TrickyReal);
    d.params.note.assign("a note with \xE1 and \x01");
    d.params.note.chars[40] = 0x5A;  // a byte behind the note's length is kept too
    rendered(d, 50);
    ASSERT_EQ(tav({"import", "render.png", "--archive", "A.DAT"}), 0);
    EXPECT_EQ(readFileBytes("A.DAT"), recordBytes(d));
    shotDuringRedraw(fixture(Quick2), 10, false);
    ASSERT_EQ(tav({"import", "shot.png", "--archive", "A.DAT"}), 0);
    EXPECT_EQ(readFileBytes("A.DAT"), recordBytes(d) + recordBytes(fixture(Quick2)));
    // render --from a picture draws it again: the same steps, the same pixels.
    ASSERT_EQ(tav({"render", "--from", "render.png", "-o", "again.png"}), 0);
    EXPECT_TRUE(readPicture("again.png").pixels == readPicture("render.png").pixels);
}

// Every record the program can load (the fuzz corpus's archives, and the systems of its
// settings files) comes back from its JSON text byte for byte, also through the commands.
TEST(Export, JsonRoundTripsEveryRecordOfTheFuzzCorpus) {
    namespace fs = std::filesystem;
    std::vector<std::string> records;
    for (std::string kind : {"archive", "settings"}) {
        for (const auto& entry : fs::directory_iterator(fs::path(TAV_SOURCE_DIR) / "tests/fuzz/corpus" / kind)) {
            std::string bytes = readFileBytes(entry.path().string());
            if (kind == "settings") {
                if (bytes.size() >= size_t(SettingsBytes))
                    records.push_back(bytes.substr(SettingsDesignOffset, SystemDesignBytes));
                continue;
            }
            for (size_t at = 0; at + SystemDesignBytes <= bytes.size(); at += SystemDesignBytes)
                records.push_back(bytes.substr(at, SystemDesignBytes));
        }
    }
    ASSERT_GT(records.size(), 20u);
    for (size_t k = 0; k < records.size(); ++k)
        for (bool exact : {false, true}) {
            SystemDesign d, back;
            decodeSystemDesign(reinterpret_cast<const uint8_t*>(records[k].data()), d);
            std::string error;
            std::vector<std::string> notices;
            ASSERT_TRUE(parseSystemJson(systemJson(d, exact), back, error, &notices)) << "record " << k << ": " << error;
            ASSERT_EQ(recordBytes(back), records[k]) << "record " << k << (exact ? " (exact)" : "");
            EXPECT_TRUE(notices.empty()) << notices[0];
        }
    ScratchDirectory dir;
    writeFileBytes("VUVUVA87.DAT", records[0] + records[1]);
    ASSERT_EQ(tav({"export", "--record", "1", "-o", "one.json"}), 0);
    ASSERT_EQ(tav({"import", "one.json", "--archive", "B.DAT"}), 0);
    EXPECT_EQ(readFileBytes("B.DAT"), records[1]);
}

// A hand-written text: decimals alone, whole numbers, the note without its bytes.
TEST(Export, AHandWrittenSystemReadsToTheNearestReal) {
    SystemDesign d;
    std::string error;
    std::string body =
        R"({"mass": 10000, "radius": "100", "x": "32000.5", "y": 24000, "vx": "0.1", "vy": {"value": "-2"}})";
    ASSERT_TRUE(parseSystemJson(R"({"format": "T.A.V. system", "version": 1, "lastBody": 0, "planetCount": 0,
        "parameters": {"g": "1e25", "radiusRatio": 100, "maxPlanetVelocity": 2000, "colorRate": "0.02", "dt": 1,
          "view": {"x1": 0, "y1": 0, "x2": 0, "y2": 0}, "videoMode": 10, "drawFunction": 4, "lockSuns": "Y",
          "note": "δt"},
        "bodies": [)" + body + "]}",
                                d, error))
        << error;
    EXPECT_EQ(d.params.g, decimal80("1e25"));
    EXPECT_EQ(d.params.colorRate, decimal80("0.02"));
    EXPECT_EQ(d.bodies[0].x, 32000.5);
    EXPECT_EQ(d.bodies[0].vx, decimal80("0.1"));
    EXPECT_EQ(d.bodies[0].vy, -2);
    EXPECT_EQ(d.params.note.text(), "\xEBt");  // δ is character 235
}

// The exported text edited by hand, as a person does it: each row changes one line of the
// editable text or of the exact one and says what the import must hold, and what it must say.
TEST(Export, EditedTextsImportAsEdited) {
    SystemDesign d = fixture(Real);
    d.bodies[1].vx = decimal80("0.1");  // a fraction: its shortest decimal
    const std::string editable = systemJson(d), exact = systemJson(d, true);
    EXPECT_EQ(editable.find("\"bits\""), std::string::npos) << editable;
    EXPECT_EQ(editable.find("noteBytes"), std::string::npos) << editable;
    EXPECT_NE(editable.find("\"vx\": \"0.1\""), std::string::npos) << editable;
    EXPECT_NE(editable.find("{\"mass\": \"10000\", \"radius\": \"100\", \"x\": \"32000\""), std::string::npos)
        << "a body on one line: " << editable;
    EXPECT_NE(exact.find("\"bits\": \"400c9c40000000000000\""), std::string::npos) << exact;  // 10000
    EXPECT_NE(exact.find("\"noteBytes\": \"0766697874757265"), std::string::npos) << exact;

    // 1 + 2^-64 lies halfway between 1 and the next real up: it rounds to the even one, 1;
    // a digit more above the half rounds up.
    const std::string half = "1.0000000000000000000542101086242752217003726400434970855712890625";
    const real80 above = real80FromBits(0x8000000000000001, 0x3FFF);  // the next real above 1
    struct Row {
        const char* what;
        const std::string* text;
        std::string from, to;
        real80 Body::*member;  // the real that must be `want` in bodies[0]
        real80 want;
        std::string note;   // the note it must hold ("" for the fixture's)
        std::string said;   // what the notice says ("" for none)
    };
    const std::vector<Row> rows = {
        {"a mass edited", &editable, "\"mass\": \"10000\"", "\"mass\": \"7000\"", &Body::mass, 7000, "", ""},
        {"a whole number for a text", &editable, "\"mass\": \"10000\"", "\"mass\": 7000", &Body::mass, 7000, "", ""},
        {"a decimal rounded to 80 bits", &editable, "\"x\": \"32000\"", "\"x\": \"0.1\"", &Body::x, decimal80("0.1"), "", ""},
        {"a halfway decimal to even", &editable, "\"x\": \"32000\"", "\"x\": \"" + half + "\"", &Body::x, 1, "", ""},
        {"just above halfway", &editable, "\"x\": \"32000\"", "\"x\": \"" + half + "1\"", &Body::x, above, "", ""},
        {"the note edited", &editable, "\"note\": \"fixture\"", "\"note\": \"Edited by hand\"", &Body::mass, 10000,
         "Edited by hand", ""},
        {"the value beside its bits", &exact, "\"mass\": {\"value\": \"10000\",", "\"mass\": {\"value\": \"7000\",", &Body::mass, 7000, "",
         "field bodies[0].mass: value 7000 differs from bits 400c9c40000000000000 (10000); took the value"},
        {"the same value written otherwise", &exact, "\"mass\": {\"value\": \"10000\",", "\"mass\": {\"value\": \"1e4\",", &Body::mass,
         10000, "", ""},
        {"the note beside its bytes", &exact, "\"note\": \"fixture\"", "\"note\": \"Edited\"", &Body::mass, 10000,
         "Edited", "field parameters.noteBytes: does not hold the note \"Edited\"; took the note"},
        {"bits alone", &exact, "\"mass\": {\"value\": \"10000\", ", "\"mass\": {", &Body::mass, 10000, "", ""},
    };
    ScratchDirectory dir;
    for (const Row& r : rows) {
        std::string text = *r.text;
        size_t at = text.find(r.from);
        ASSERT_NE(at, std::string::npos) << r.what;
        writeFileBytes("edited.json", text.replace(at, r.from.size(), r.to));
        std::remove("VUVUVA87.DAT");
        std::string said;
        ASSERT_EQ(tav({"import", "edited.json"}, &said), 0) << r.what << ": " << said;
        SystemDesign back;
        decodeSystemDesign(reinterpret_cast<const uint8_t*>(readFileBytes("VUVUVA87.DAT").data()), back);
        EXPECT_EQ(back.bodies[0].*r.member, r.want) << r.what;
        EXPECT_EQ(back.params.note.text(), r.note.empty() ? "fixture" : r.note) << r.what;
        if (r.said.empty()) EXPECT_EQ(said, "") << r.what;
        else EXPECT_NE(said.find("edited.json: " + r.said), std::string::npos) << r.what << " said: " << said;
    }
}

// Damaged or foreign files, wrong fields and missing records: refused with a message naming
// the file and what is wrong, and nothing written.
TEST(Import, BadFilesAreRefusedAndNothingIsWritten) {
    ScratchDirectory dir;
    SystemDesign d = fixture(Real);
    rendered(d, 20);
    std::string good = readFileBytes("render.png");
    std::string json = systemJson(d, true);
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = json;
        size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? s : s.replace(at, from.size(), to);
    };
    // Pictures with a chunk of the wrong size and with none.
    PngExtras extras;
    PngChunk small;
    std::memcpy(small.type, SystemChunkType, 5);
    small.bytes = {1, 2, 3};
    extras.chunks.push_back(small);
    std::vector<uint8_t> pixels(4, 0);
    uint8_t palette[256][3] = {};
    ASSERT_TRUE(writeIndexedPng("small.png", 2, 2, pixels.data(), palette, extras));
    ASSERT_TRUE(writeIndexedPng("plain.png", 2, 2, pixels.data(), palette, PngExtras{}));
    std::string flipped = good;
    flipped[good.find("taVs") + 100] ^= 0x40;
    const std::string one = "{\"value\": \"1\", \"bits\": \"3fff8000000000000000\"}";

    struct Row {
        const char* file;
        std::string bytes;
        std::string said;
    };
    const std::vector<Row> rows = {
        {"flipped.png", flipped, "damaged PNG picture"},
        {"short.png", good.substr(0, good.size() / 2), "damaged PNG picture"},
        {"plain.png", readFileBytes("plain.png"), "carries no system"},
        {"small.png", readFileBytes("small.png"), "holds 3 bytes instead of 6984"},
        {"syntax.json", json.substr(0, 200), "not valid JSON"},
        {"overflow.json", replaced(one, "1e999"), "not valid JSON"},
        {"kind.json", replaced("\"lastBody\": 2", "\"lastBody\": \"two\""), "field lastBody: a whole number"},
        {"range.json", replaced("\"videoMode\": 4", "\"videoMode\": 300"),
         "field parameters.videoMode: 300 is out of range"},
        {"unknown.json", replaced("\"dt\"", "\"gravity\": 1, \"dt\""),
         "field parameters.gravity: this format has no such field"},
        {"missing.json", replaced("\"dt\": " + one + ",", ""), "field parameters.dt: missing"},
        {"bits.json", replaced("\"bits\": \"3fff8000000000000000\"", "\"bits\": \"3fff800000000000000\""),
         "field parameters.dt.bits: \"3fff800000000000000\" is not 20 hexadecimal digits"},
        {"bodies.json", replaced("\"lastBody\": 2", "\"lastBody\": 3"),
         "field bodies: 3 bodies, but lastBody 3 asks for 4"},
        {"fraction.json", replaced(one, "0.5"), "field parameters.dt: write a fraction as a text"},
        {"huge.json", std::string((1 << 20) + 1, ' '), "larger than 1 MiB, too large for a system"},
        {"note.json", replaced("\"note\": \"fixture\"", "\"note\": \"" + std::string(51, 'x') + "\""),
         "field parameters.note: longer than 50 characters"},
    };
    for (const Row& r : rows) {
        writeFileBytes(r.file, r.bytes);
        std::string said;
        EXPECT_EQ(tav({"import", r.file}, &said), 1) << r.file;
        EXPECT_NE(said.find(std::string(r.file) + ": "), std::string::npos) << said;
        EXPECT_NE(said.find(r.said), std::string::npos) << r.file << " said: " << said;
        EXPECT_FALSE(fileExists("VUVUVA87.DAT")) << r.file;
        EXPECT_EQ(tav({"render", "--from", r.file, "--steps", "5", "-o", "out.png"}), 1) << r.file;
        EXPECT_EQ(tav({"export", "--from", r.file, "-o", "out.json"}), 1) << r.file;
        EXPECT_FALSE(fileExists("out.png") || fileExists("out.json") || fileExists("out.png.part")) << r.file;
    }
    // Records that are not there, and a settings file too short to hold one.
    writeFileBytes("A.DAT", recordBytes(d) + "partial");
    writeFileBytes("S.DAT", std::string(6270, '\0'));
    const std::vector<std::pair<std::vector<std::string>, std::string>> sources = {
        {{"--archive", "A.DAT", "--record", "1"}, "A.DAT: no record 1 (the archive holds 1 record, code 0)"},
        {{"--archive", "none.DAT", "--record", "0"}, "none.DAT: No such file"},
        {{"--settings", "S.DAT"}, "S.DAT: 6270 bytes; a settings file holds 6271"},
        {{}, "TAVCO87.DAT: No such file"},
    };
    for (const auto& [source, message] : sources) {
        std::vector<std::string> args = {"render", "--steps", "5", "-o", "out.png"};
        args.insert(args.end(), source.begin(), source.end());
        std::string said;
        EXPECT_EQ(tav(args, &said), 1);
        EXPECT_NE(said.find(message), std::string::npos) << said;
        EXPECT_FALSE(fileExists("out.png"));
    }
}

// While another running T.A.V. owns the archive's directory, import is refused and writes
// nothing; once it has ended, the same import works and gives the lock back.
TEST(Import, RefusedWhileAnotherInstanceOwnsTheDirectory) {
    ScratchDirectory dir;
    rendered(fixture(Easy), 10);
    std::filesystem::create_directory("other");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t owner = fork();
    if (owner == 0) {
        char claimed = chdir("other") == 0 && claimCurrentDirectory().claim == DirectoryClaim::Owned ? 'y' : 'n';
        ssize_t ignored = write(ready[1], &claimed, 1);
        (void)ignored;
        for (;;) pause();
    }
    close(ready[1]);
    char claimed = 0;
    ASSERT_EQ(read(ready[0], &claimed, 1), 1);
    close(ready[0]);
    ASSERT_EQ(claimed, 'y');
    std::string said;
    EXPECT_EQ(tav({"import", "render.png", "--archive", "other/VUVUVA87.DAT"}, &said), 1);
    EXPECT_NE(said.find("another T.A.V. (process " + std::to_string(owner) + ") is using the files"), std::string::npos)
        << said;
    EXPECT_FALSE(fileExists("other/VUVUVA87.DAT"));
    kill(owner, SIGKILL);
    waitpid(owner, nullptr, 0);
    EXPECT_EQ(tav({"import", "render.png", "--archive", "other/VUVUVA87.DAT"}, &said), 0) << said;
    EXPECT_EQ(readFileBytes("other/VUVUVA87.DAT"), recordBytes(fixture(Easy)));
    EXPECT_FALSE(fileExists(std::string("other/") + DirectoryLockName));
}

}  // namespace
