// SPDX-License-Identifier: GPL-3.0-or-later
// The animation of a render: an animated GIF, one image a frame, written beside its path and
// put in place once complete.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "batch/framewriter.h"
#include "formats/gif.h"
#include "model/visibletext.h"

namespace {

// Hundredths of a second each image of an animation is shown.
constexpr int AnimationDelayCs = 4;

class GifAnimationWriter : public FrameWriter {
public:
    GifAnimationWriter(const std::string& path, const OutputRules& rules) : path(path), rules(rules) {}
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
    bool add(const Frame& frame, std::string& error) override {
        std::string why;
        return addGifImage(animation, frame.pixels.data(), AnimationDelayCs, why) || failed(why, error);
    }
    bool close(const Frame&, std::string& error) override {
        std::string why;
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

std::unique_ptr<FrameWriter> gifAnimationWriter(const std::string& path, const OutputRules& rules) {
    return std::make_unique<GifAnimationWriter>(path, rules);
}
