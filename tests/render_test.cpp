// Batch rendering: the picture of N steps is the drawing run's after N steps, byte for byte the
// same every time, larger by whole pixels, in frames and in an animation.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/model.h"
#include "batch/render.h"
#include "batch/systempicture.h"
#include "draw/drawrun.h"
#include "draw/stepengine.h"
#include "pc/frontend.h"
#include "host/snapshot.h"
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
    d.params.g = 1e4L;
    d.params.radiusRatio = 100;
    d.params.maxPlanetVelocity = 2000;
    d.params.colorRate = 0.5L;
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

struct ScriptEnded {};
void throwOnEnd(int) { throw ScriptEnded{}; }

// A "Redraw" of the system on the headless front-end, with a `shot` after the given number of
// keyboard polls (one by the run before its first step, then one a step).
IndexedPicture shotDuringRedraw(const SystemDesign& d, int polls, bool zoom) {
    resetMachine();
    settings.design = d;
    systemExists = true;
    redrawRequested = true;
    zoomed = zoom;
    setGraphicsShotExtras(shownPictureExtras);
    useScript("polls " + std::to_string(polls) + "\nshot shot.png\nkey Esc\n");
    setExitHook(throwOnEnd);
    try {
        runDrawing();
    } catch (const ScriptEnded&) {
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
// many images, the first the whole screen.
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
    EXPECT_EQ(gif->ImageCount, 3);
    EXPECT_EQ(gif->SWidth, 640);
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
    EXPECT_EQ(canvas, third.pixels);
    DGifCloseFile(gif, &code);
}

}  // namespace
