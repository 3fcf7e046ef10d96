#include "batch/render.h"

#include <gif_lib.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "batch/systempicture.h"
#include "draw/drawrun.h"
#include "pc/graphics.h"
#include "pc/os.h"
#include "host/snapshot.h"

namespace {

// Set by stopRender from a signal handler, which can reach nothing else.
std::atomic<bool> stopAsked = false;

// Hundredths of a second each image of an animation is shown.
constexpr int AnimationDelayCs = 4;

struct Scaled {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

void scaleScreen(int scale, Scaled& out) {
    scaledSize(graphics.width, graphics.height, scale, out.width, out.height);
    scalePixels(graphics.pixels.data(), graphics.width, graphics.height, scale, out.pixels);
}

PictureSystem shownSystem(const RenderRequest& request, uint64_t steps) {
    PictureSystem picture;
    picture.design = request.design;
    picture.steps = steps;
    picture.zoomed = request.zoomed;
    std::memcpy(picture.palette, graphics.palette, 768);
    return picture;
}

// Writes a picture beside its path and puts it in place only once it is complete.
bool writePictureFile(const std::string& path, const Scaled& s, const PictureSystem& system, std::string& error) {
    std::string partial = path + ".part";
    if (!writeIndexedPng(partial, s.width, s.height, s.pixels.data(), graphics.palette, systemPictureExtras(system))) {
        error = path + ": " + std::strerror(errno ? errno : EIO);
        os::removeFile(partial);
        return false;
    }
    return putPartialInPlace(partial, path, error);
}

// ---- The animation: one GIF image a frame, each only the rectangle that changed ----

struct Animation {
    GifFileType* gif = nullptr;
    std::string path, partial;
    std::vector<uint8_t> previous;
    int width = 0, height = 0;
};

bool gifFailed(Animation& a, std::string& error, int code) {
    error = a.path + ": " + (GifErrorString(code) ? GifErrorString(code) : "cannot write the animation");
    if (a.gif) {
        int ignored;
        EGifCloseFile(a.gif, &ignored);
        a.gif = nullptr;
    }
    os::removeFile(a.partial);
    return false;
}

bool openAnimation(Animation& a, const std::string& path, int width, int height, std::string& error) {
    a.path = path;
    a.partial = path + ".part";
    a.width = width;
    a.height = height;
    int code = 0;
    // Opened here so that the file gets the usual permissions (giflib's own open gives 0600).
    int fd = os::openFile(a.partial, os::WriteOnly | os::Create | os::Truncate);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    a.gif = EGifOpenFileHandle(fd, &code);
    if (!a.gif) {
        os::closeFile(fd);
        return gifFailed(a, error, code);
    }
    EGifSetGifVersion(a.gif, true);
    GifColorType colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = {graphics.palette[i][0], graphics.palette[i][1], graphics.palette[i][2]};
    ColorMapObject* map = GifMakeMapObject(256, colours);
    bool ok = map && EGifPutScreenDesc(a.gif, width, height, 8, 0, map) == GIF_OK;
    GifFreeMapObject(map);
    // Shown over and over.
    const uint8_t loop[3] = {1, 0, 0};
    ok = ok && EGifPutExtensionLeader(a.gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(a.gif, 11, "NETSCAPE2.0") == GIF_OK && EGifPutExtensionBlock(a.gif, 3, loop) == GIF_OK &&
         EGifPutExtensionTrailer(a.gif) == GIF_OK;
    if (!ok) return gifFailed(a, error, a.gif->Error);
    return true;
}

bool addAnimationImage(Animation& a, const Scaled& s, std::string& error) {
    int left = 0, top = 0, right = s.width - 1, bottom = s.height - 1;
    if (!a.previous.empty()) {
        // The rectangle of the pixels that changed since the last image (one pixel if none).
        left = s.width, top = s.height, right = -1, bottom = -1;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                size_t i = size_t(y) * s.width + x;
                if (s.pixels[i] == a.previous[i]) continue;
                if (x < left) left = x;
                if (x > right) right = x;
                if (y < top) top = y;
                if (y > bottom) bottom = y;
            }
        if (right < 0) left = right = top = bottom = 0;
    }
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.DelayTime = AnimationDelayCs;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    size_t length = EGifGCBToExtension(&control, extension);
    int w = right - left + 1;
    bool ok = EGifPutExtension(a.gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_OK &&
              EGifPutImageDesc(a.gif, left, top, w, bottom - top + 1, false, nullptr) == GIF_OK;
    for (int y = top; ok && y <= bottom; ++y)
        ok = EGifPutLine(a.gif, const_cast<GifPixelType*>(&s.pixels[size_t(y) * s.width + left]), w) == GIF_OK;
    if (!ok) return gifFailed(a, error, a.gif->Error);
    a.previous = s.pixels;
    return true;
}

bool closeAnimation(Animation& a, std::string& error) {
    int code = 0;
    GifFileType* gif = a.gif;
    a.gif = nullptr;
    if (EGifCloseFile(gif, &code) != GIF_OK) return gifFailed(a, error, code);
    return putPartialInPlace(a.partial, a.path, error);
}

void dropAnimation(Animation& a) {
    if (!a.gif) return;
    int ignored;
    EGifCloseFile(a.gif, &ignored);
    a.gif = nullptr;
    os::removeFile(a.partial);
}

// ---- Progress on a terminal ----

struct Progress {
    bool shown = false;
    std::chrono::steady_clock::time_point start, lastShown;
};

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

void endProgress(Progress& p) {
    if (p.shown) std::fputs("\r\033[K", stderr);
}

std::string framePath(const std::string& dir, uint64_t index) {
    char name[40];
    std::snprintf(name, sizeof name, "frame%06llu.png", (unsigned long long)index);
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

}  // namespace

void stopRender() { stopAsked = true; }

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
        const uint8_t* from = pixels + size_t(y) * height / h * width;
        uint8_t* to = &out[size_t(y) * w];
        for (int x = 0; x < width; ++x)
            for (int k = 0; k < across; ++k) *to++ = from[x];
    }
}

bool putPartialInPlace(const std::string& partial, const std::string& path, std::string& error) {
    if (std::rename(partial.c_str(), path.c_str()) == 0) return true;
    error = path + ": " + std::strerror(errno);
    os::removeFile(partial);
    return false;
}

RenderResult renderSystem(const RenderRequest& request, std::string& error) {
    stopAsked = false;
    // The run of "Redraw": the graphics screen of the stored mode,
    // the working copy, the run's state.
    Session session;
    session.settings.design = request.design;
    session.redrawRequested = true;
    session.zoomed = request.zoomed;
    DrawRun run(session);
    openGraphics(run);
    prepareDrawRun(run);
    const SystemDesign& design = run.workDesign;
    DrawStep step = design.lastBody < MaxBodies ? drawStepOf(design.params.drawFunction) : nullptr;

    if (!request.framesDir.empty() && !os::makeDirectory(request.framesDir) && errno != EEXIST) {
        error = request.framesDir + ": " + std::strerror(errno);
        closeGraphics();
        return RenderResult::Failed;
    }
    Scaled scaled;
    Animation animation;
    if (!request.animation.empty()) {
        scaleScreen(request.scale, scaled);
        if (!openAnimation(animation, request.animation, scaled.width, scaled.height, error)) {
            closeGraphics();
            return RenderResult::Failed;
        }
    }
    bool framing = request.every > 0 && (!request.framesDir.empty() || !request.animation.empty());
    Progress progress;
    progress.start = progress.lastShown = std::chrono::steady_clock::now();
    RenderResult result = RenderResult::Done;
    for (uint64_t n = 1; n <= request.steps; ++n) {
        if (step) step(run);
        ++run.steps;
        if (framing && n % request.every == 0) {
            scaleScreen(request.scale, scaled);
            if ((!request.framesDir.empty() &&
                 !writePictureFile(framePath(request.framesDir, n / request.every), scaled, shownSystem(request, n),
                                   error)) ||
                (animation.gif && !addAnimationImage(animation, scaled, error))) {
                result = RenderResult::Failed;
                break;
            }
        }
        if (stopAsked) {
            result = RenderResult::Stopped;
            break;
        }
        if (request.progress && (n & 255) == 0) showProgress(progress, n, request.steps);
    }
    endProgress(progress);
    if (result == RenderResult::Done && animation.gif && !closeAnimation(animation, error)) result = RenderResult::Failed;
    dropAnimation(animation);
    if (result == RenderResult::Done && !request.output.empty()) {
        scaleScreen(request.scale, scaled);
        if (!writePictureFile(request.output, scaled, shownSystem(request, run.steps), error))
            result = RenderResult::Failed;
    }
    closeGraphics();
    return result;
}
