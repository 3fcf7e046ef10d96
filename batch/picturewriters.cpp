// SPDX-License-Identifier: GPL-3.0-or-later
// The PNG writers of a render: the picture after the last step and the frames every M steps.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "batch/framewriter.h"
#include "model/visibletext.h"
#include "pc/os.h"

namespace {

class StillPicture : public FrameWriter {
public:
    StillPicture(const std::string& path, const OutputRules& rules) : path(path), rules(rules) {}
    // Said before the first step, not after the last.
    bool open(const Frame&, std::string& error) override { return path == "-" || mayReplace(rules, path, error); }
    bool takesFrames() const override { return false; }
    bool add(const Frame&, std::string&) override { return true; }
    bool close(const Frame& last, std::string& error) override { return writeFramePicture(path, last, rules, error); }
    void drop() override {}

private:
    std::string path;
    const OutputRules& rules;
};

// The frames written stay when the render stops: they are what it drew so far.
class FramePictures : public FrameWriter {
public:
    FramePictures(const std::string& dir, const OutputRules& rules) : dir(dir), rules(rules) {}
    bool open(const Frame&, std::string& error) override {
        if (os::makeDirectory(dir) || errno == EEXIST) return true;
        error = visibleText(dir) + ": " + std::strerror(errno);
        return false;
    }
    bool takesFrames() const override { return true; }
    bool takesLastFrame() const override { return false; }
    bool add(const Frame& frame, std::string& error) override {
        return writeFramePicture(framePath(frame.number), frame, rules, error);
    }
    bool close(const Frame&, std::string&) override { return true; }
    void drop() override {}

private:
    std::string dir;
    const OutputRules& rules;

    std::string framePath(uint64_t number) const {
        char name[40];
        std::snprintf(name, sizeof name, "frame%06llu.png", (unsigned long long)number);
        return dir.back() == '/' ? dir + name : dir + "/" + name;
    }
};

}  // namespace

std::unique_ptr<FrameWriter> stillPictureWriter(const std::string& path, const OutputRules& rules) {
    return std::make_unique<StillPicture>(path, rules);
}

std::unique_ptr<FrameWriter> framePicturesWriter(const std::string& dir, const OutputRules& rules) {
    return std::make_unique<FramePictures>(dir, rules);
}
