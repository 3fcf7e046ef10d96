// The animation of a render: an animated GIF, one image a frame, written beside its path and
// put in place once complete.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "batch/framewriter.h"
#include "formats/gif.h"
#include "pc/os.h"

namespace {

// Hundredths of a second each image of an animation is shown.
constexpr int AnimationDelayCs = 4;

class GifAnimationWriter : public FrameWriter {
public:
    explicit GifAnimationWriter(const std::string& path) : path(path), partial(path + ".part") {}
    ~GifAnimationWriter() override { drop(); }

    bool open(const Frame& screen, std::string& error) override {
        file = std::fopen(partial.c_str(), "wbe");
        if (!file) {
            error = path + ": " + std::strerror(errno);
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
        std::FILE* f = file;
        file = nullptr;
        if (std::fclose(f) != 0) {
            error = path + ": " + std::strerror(errno);
            os::removeFile(partial);
            return false;
        }
        return putPartialInPlace(partial, path, error);
    }
    void drop() override {
        if (!file) return;
        dropGifAnimation(animation);
        std::fclose(file);
        file = nullptr;
        os::removeFile(partial);
    }

private:
    std::string path, partial;
    std::FILE* file = nullptr;
    GifAnimation animation;

    bool failed(const std::string& why, std::string& error) {
        error = path + ": " + why;
        drop();
        return false;
    }
};

}  // namespace

std::unique_ptr<FrameWriter> gifAnimationWriter(const std::string& path) {
    return std::make_unique<GifAnimationWriter>(path);
}
