// SPDX-License-Identifier: GPL-3.0-or-later
// The animation of a render: an animated GIF, one image a frame, written beside its path and
// put in place once complete.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "batch/framewriter.h"
#include "formats/gif.h"
#include "model/visibletext.h"

namespace {

class GifAnimationWriter : public FrameWriter {
public:
    GifAnimationWriter(const std::string& path, const AnimationTiming& timing, const OutputRules& rules)
        : path(path), rules(rules),
          // Hundredths of a second each image is shown: the nearest to 1 / fps, at least one.
          delayCs(std::max(1, int(100.0 / timing.fps + 0.5))), holdCs(int(timing.holdSeconds * 100 + 0.5)) {}
    ~GifAnimationWriter() override { drop(); }

    bool open(const Frame& screen, std::string& error) override {
        if (!beginOutput(rules, output, path, error)) return false;
        file = replacementStream(output);
        if (!file) {
            error = visibleText(path) + ": " + std::strerror(errno);
            dropReplacement(output);
            return false;
        }
        std::string why;
        if (!openGifAnimation(animation, file, screen.width, screen.height, screen.palette, why))
            return failed(why, error);
        return true;
    }
    bool takesFrames() const override { return true; }
    bool takesLastFrame() const override { return holdCs > 0; }
    bool add(const Frame& frame, std::string& error) override {
        std::string why;
        return addGifImage(animation, frame.pixels.data(), delayCs, why) || failed(why, error);
    }
    bool close(const Frame& last, std::string& error) override {
        std::string why;
        // The picture after the last step, shown for the hold (only what changed is stored).
        if (holdCs > 0 && !addGifImage(animation, last.pixels.data(), holdCs, why)) return failed(why, error);
        if (!closeGifAnimation(animation, why)) return failed(why, error);
        file = nullptr;
        return finishReplacement(output, error);
    }
    void drop() override {
        if (!file) return;
        dropGifAnimation(animation);
        file = nullptr;
        dropReplacement(output);
    }

private:
    std::string path;
    const OutputRules& rules;
    int delayCs, holdCs;
    Replacement output;
    std::FILE* file = nullptr;  // the stream into output's temporary
    GifAnimation animation;

    bool failed(const std::string& why, std::string& error) {
        error = visibleText(path) + ": " + why;
        drop();
        return false;
    }
};

}  // namespace

std::unique_ptr<FrameWriter> gifAnimationWriter(const std::string& path, const AnimationTiming& timing,
                                                const OutputRules& rules) {
    return std::make_unique<GifAnimationWriter>(path, timing, rules);
}
