#include "batch/framewriter.h"

#include <cerrno>
#include <cstring>

#include "formats/png.h"
#include "pc/os.h"

namespace {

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
    bool add(const Frame& frame, std::string& error) override {
        for (auto& w : writers)
            if (w->takesFrames() && !w->add(frame, error)) return false;
        return true;
    }
    bool close(const Frame& last, std::string& error) override {
        for (auto& w : writers)
            if (!w->close(last, error)) {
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
    if (!request.framesDir.empty()) list->writers.push_back(framePicturesWriter(request.framesDir));
    if (!request.animation.empty()) list->writers.push_back(gifAnimationWriter(request.animation));
    if (!request.output.empty()) list->writers.push_back(stillPictureWriter(request.output));
    return list;
}

bool writeFramePicture(const std::string& path, const Frame& frame, std::string& error) {
    std::string partial = path + ".part";
    if (!writeIndexedPng(partial, frame.width, frame.height, frame.pixels.data(), frame.palette,
                         systemPictureExtras(frame.system))) {
        error = path + ": " + std::strerror(errno ? errno : EIO);
        os::removeFile(partial);
        return false;
    }
    return putPartialInPlace(partial, path, error);
}
