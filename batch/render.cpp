// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/render.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "batch/framewriter.h"
#include "draw/drawrun.h"
#include "pc/graphics.h"
#include "pc/os.h"

namespace {

// Set by stopRender from a signal handler, which can reach nothing else.
std::atomic<bool> stopAsked = false;

// ---- Progress on a terminal ----

struct Progress {
    bool shown = false;
    // renderSystem sets both to the same moment, so nothing is printed in the first 250 ms and a
    // quick render leaves the terminal untouched.
    std::chrono::steady_clock::time_point start, lastShown;
};

// The rate is the average since the start, and the time left assumes it holds: 1000 of 4000 steps
// after 2 seconds give 500 steps/s, then 3000 / 500 = 6 seconds, shown as 0:06. Adding 0.5 before
// the cast rounds to the nearest second.
void showProgress(Progress& p, uint64_t done, uint64_t total) {
    auto now = std::chrono::steady_clock::now();
    if (now - p.lastShown < std::chrono::milliseconds(250)) return;
    p.lastShown = now;
    double seconds = std::chrono::duration<double>(now - p.start).count();
    double rate = seconds > 0 ? double(done) / seconds : 0;
    long long left = rate > 0 ? (long long)(double(total - done) / rate + 0.5) : 0;
    std::fprintf(stderr, "\r\033[Ktav render: step %llu of %llu, %.0f steps/s, %lld:%02lld left",
                 (unsigned long long)done, (unsigned long long)total, rate, left / 60, left % 60);
    p.shown = true;
}

// Erases the line only if one was printed, so no escape codes reach stderr otherwise.
void endProgress(Progress& p) {
    if (p.shown) std::fputs("\r\033[K", stderr);
}

// What a picture of the screen now carries, and its size (the poster's, or the screen's at the
// request's scale); no pixels.
void describeFrame(const RenderRequest& request, const Poster* poster, uint64_t steps, uint64_t number, Frame& frame) {
    frame.fullColour = poster != nullptr;
    if (poster) {
        frame.width = poster->width();
        frame.height = poster->height();
    } else {
        scaledSize(graphics.width, graphics.height, request.scale, frame.width, frame.height);
    }
    frame.palette = graphics.palette;
    frame.system.design = request.design;
    frame.system.steps = steps;
    frame.system.zoomed = request.zoomed;
    // 256 colours of three bytes. Copied again for each frame taken, so a frame carries the
    // palette in force at its own step.
    std::memcpy(frame.system.palette, graphics.palette, 768);
    frame.number = number;
}

// The screen as a picture of the request: at its scale, or the poster, with the system and steps
// it carries.
void takeFrame(const RenderRequest& request, Poster* poster, uint64_t steps, uint64_t number, Frame& frame) {
    describeFrame(request, poster, steps, number, frame);
    if (poster) poster->picture(frame.rgba);
    else scalePixels(graphics.pixels.data(), graphics.width, graphics.height, request.scale, frame.pixels);
}

}  // namespace

void stopRender() { stopAsked = true; }

// At scale 2 a 640 × 480 mode passes the 4:3 test (1920 on both sides) and becomes 1280 × 960. A
// 320 × 200 mode fails it (960 against 800), so its height follows from the new width: 640 * 3 / 4
// = 480.
void scaledSize(int width, int height, int scale, int& outWidth, int& outHeight) {
    if (scale <= 0) {
        outWidth = width;
        outHeight = height;
        return;
    }
    outWidth = width * scale;
    // The modes whose pixels are not square fill a 4:3 screen all the same.
    outHeight = width * 3 == height * 4 ? height * scale : outWidth * 3 / 4;
}

void scalePixels(const uint8_t* pixels, int width, int height, int scale, std::vector<uint8_t>& out) {
    int w, h;
    scaledSize(width, height, scale, w, h);
    int across = scale <= 0 ? 1 : scale;
    out.resize(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        // The division must come before the multiplication by width, as it yields a whole source
        // row. With 200 rows stretched to 480, row 5 comes from 5 * 200 / 480 = 2, and source rows
        // are repeated two or three times.
        const uint8_t* from = pixels + size_t(y) * height / h * width;
        uint8_t* to = &out[size_t(y) * w];
        for (int x = 0; x < width; ++x)
            for (int k = 0; k < across; ++k) *to++ = from[x];
    }
}

// session is declared before run and so is already constructed when run receives it. The design
// and the zoom are stored before the screen is opened and the run prepared.
RedrawRun::RedrawRun(const SystemDesign& design, bool zoomed) : run(session) {
    session.settings.design = design;
    session.redrawRequested = true;
    session.zoomed = zoomed;
    openGraphics(run);
    prepareDrawRun(run);
    const SystemDesign& d = run.workDesign;
    // A body index out of range leaves step null, and advance then counts steps without drawing.
    step = d.lastBody < MaxBodies ? drawStepOf(d.params.drawFunction) : nullptr;
}

RedrawRun::~RedrawRun() { closeGraphics(); }

void RedrawRun::advance() {
    if (step) step(run);
    ++run.steps;
}

void drawPoster(const SystemDesign& design, bool zoomed, uint64_t steps, const PosterStyle& style,
                std::vector<uint8_t>& rgba) {
    RedrawRun redraw(design, zoomed);
    Poster poster(style, redraw.run);
    // Attached before the first step, so that no part of the drawing misses the canvas.
    redraw.run.trail = &poster;
    for (uint64_t n = 0; n < steps; ++n) redraw.advance();
    poster.picture(rgba);
}

// Opens the outputs, then advances step by step, handing over a frame whenever one is due. Only a
// run that reaches its last step closes the writers; a stopped or failed one drops them.
RenderResult renderSystem(const RenderRequest& request, std::string& error) {
    // Clears a request left from an earlier render, so only a stopRender call made after this
    // point counts.
    stopAsked = false;
    RedrawRun redraw(request.design, request.zoomed);
    DrawRun& run = redraw.run;
    std::unique_ptr<Poster> poster;
    if (request.poster) {
        poster = std::make_unique<Poster>(request.posterStyle, run);
        run.trail = poster.get();
    }

    std::unique_ptr<FrameWriter> writers = frameWritersFor(request);
    Frame frame;
    // The writers are opened with the size, palette and system alone; no pixels have been taken
    // yet.
    describeFrame(request, poster.get(), 0, 0, frame);
    if (!writers->open(frame, error)) {
        writers->drop();
        return RenderResult::Failed;
    }
    // With every at 0 this is false, which also keeps the loop from computing n % 0.
    bool framing = request.every > 0 && writers->takesFrames();
    Progress progress;
    progress.start = progress.lastShown = std::chrono::steady_clock::now();
    RenderResult result = RenderResult::Done;
    // Counting from 1 makes n the number of steps drawn. With every = 100 and steps = 250, frames
    // 1 and 2 are taken at steps 100 and 200, and the picture at step 250 is left to close.
    for (uint64_t n = 1; n <= request.steps; ++n) {
        redraw.advance();
        if (framing && n % request.every == 0) {
            takeFrame(request, poster.get(), n, n / request.every, frame);
            if (!writers->add(frame, error)) {
                result = RenderResult::Failed;
                break;
            }
        }
        // Tested after the frame is added, so a frame due at this step is still handed over. A
        // request during the last step also gives Stopped.
        if (stopAsked) {
            result = RenderResult::Stopped;
            break;
        }
        // The clock is read once in 256 steps, which keeps its cost out of the drawing loop.
        if (request.progress && (n & 255) == 0) showProgress(progress, n, request.steps);
    }
    endProgress(progress);
    if (result == RenderResult::Done) {
        if (writers->takesLastFrame()) takeFrame(request, poster.get(), run.steps, 0, frame);
        // A failure here turns a fully drawn run into Failed.
        if (!writers->close(frame, error)) result = RenderResult::Failed;
    } else {
        writers->drop();
    }
    return result;
}
