// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/framewriter.h"

#include <cerrno>
#include <cstring>
#include <functional>

#include "formats/png.h"
#include "model/visibletext.h"
#include "pc/os.h"

namespace {

// Gathers the outputs a render request asks for behind one writer that hands each call on in list
// order, and holds the shared path by which a picture reaches a file or standard output. open and
// add stop at the first failure and leave the clean-up to the caller's drop, while close does it
// itself. A picture file is written to a replacement that takes the path only once the whole
// stream is written.
class FrameWriterList : public FrameWriter {
public:
    std::vector<std::unique_ptr<FrameWriter>> writers;

    bool open(const Frame& screen, std::string& error) override {
        for (auto& w : writers)
            if (!w->open(screen, error)) return false;
        return true;
    }
    bool takesFrames() const override {
        for (auto& w : writers)
            if (w->takesFrames()) return true;
        return false;
    }
    bool takesLastFrame() const override {
        for (auto& w : writers)
            if (w->takesLastFrame()) return true;
        return false;
    }
    // The list says it takes frames as soon as one writer does, so each writer is asked again
    // here; a still picture beside an animation gets none.
    bool add(const Frame& frame, std::string& error) override {
        for (auto& w : writers)
            if (w->takesFrames() && !w->add(frame, error)) return false;
        return true;
    }
    bool close(const Frame& last, std::string& error) override {
        for (auto& w : writers)
            if (!w->close(last, error)) {
                // This also reaches writers already closed and the one that failed, so a writer's
                // drop must do nothing once it is finished, as the GIF writer's does when its file
                // is null.
                drop();
                return false;
            }
        return true;
    }
    void drop() override {
        for (auto& w : writers) w->drop();
    }
};

}  // namespace

std::unique_ptr<FrameWriter> frameWritersFor(const RenderRequest& request) {
    auto list = std::make_unique<FrameWriterList>();
    const OutputRules& rules = request.rules;
    if (!request.framesDir.empty()) list->writers.push_back(framePicturesWriter(request.framesDir, rules));
    if (!request.animation.empty())
        list->writers.push_back(gifAnimationWriter(request.animation, request.timing, rules));
    if (!request.video.empty()) list->writers.push_back(videoWriter(request.video, request.timing, rules));
    if (!request.output.empty()) list->writers.push_back(stillPictureWriter(request.output, rules));
    return list;
}

bool writePictureStream(const std::string& path, const std::function<bool(std::FILE*)>& write, const OutputRules& rules,
                        std::string& error) {
    // Standard output is written directly: what went out before a failure cannot be taken back.
    if (path == "-") {
        if (write(stdout)) return true;
        error = std::string("standard output: ") + std::strerror(errno ? errno : EIO);
        return false;
    }
    Replacement r;
    if (!beginOutput(rules, r, path, error)) return false;
    std::FILE* stream = replacementStream(r);
    if (!stream || !write(stream)) {
        // A write can fail with errno still 0; EIO then keeps the message from naming success as
        // the reason.
        error = visibleText(path) + ": " + std::strerror(errno ? errno : EIO);
        dropReplacement(r);
        return false;
    }
    return finishReplacement(r, error);
}

bool writeFramePicture(const std::string& path, const Frame& frame, const OutputRules& rules, std::string& error) {
    PngExtras extras = systemPictureExtras(frame.system);
    return writePictureStream(
        path,
        [&](std::FILE* stream) {
            return frame.fullColour
                       ? writeRgbaPng(stream, frame.width, frame.height, frame.rgba.data(), extras)
                       : writeIndexedPng(stream, frame.width, frame.height, frame.pixels.data(), frame.palette, extras);
        },
        rules, error);
}
