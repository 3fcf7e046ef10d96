// SPDX-License-Identifier: GPL-3.0-or-later
// What a render writes, behind one interface: the picture after the last step, the frames every
// M steps, the animation. renderSystem opens the writers before the first step, hands them a
// frame every M steps, and closes them after the last step, or drops them when it stops or
// fails. A new kind of output is one writer more: a file of its own and a line in
// frameWritersFor.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "batch/render.h"
#include "batch/systempicture.h"

// The graphics screen at the request's scale, or the poster of a render at a size, and what a
// picture of it carries.
struct Frame {
    int width = 0, height = 0;
    bool fullColour = false;                    // rgba holds the picture, else pixels do
    std::vector<uint8_t> pixels;                // palette indexes, row-major
    std::vector<uint8_t> rgba;                  // red, green, blue, alpha, row-major
    const uint8_t (*palette)[3] = nullptr;      // 256 × (red, green, blue)
    PictureSystem system;                       // the system drawn, its steps, the palette
    uint64_t number = 0;                        // 1, 2, ... for the frames every M steps
};

class FrameWriter {
public:
    virtual ~FrameWriter() = default;
    // Before the first step, with the frames' size and what they carry as it is then; its pixels
    // are not taken (no writer needs them before a frame).
    virtual bool open(const Frame& screen, std::string& error) = 0;
    // Whether it wants the frames every M steps, and the screen after the last step (each costs
    // a scaled copy of the screen).
    virtual bool takesFrames() const = 0;
    virtual bool takesLastFrame() const { return true; }
    virtual bool add(const Frame& frame, std::string& error) = 0;
    // After the last step, with the screen as it is then for a writer that takes it. A writer
    // that fails drops itself.
    virtual bool close(const Frame& last, std::string& error) = 0;
    // The render stopped or failed: nothing half-written stays.
    virtual void drop() = 0;
};

// Every writer the request asks for, as one: each call goes to them all in turn, the first
// failure ends it (and close then drops the rest).
std::unique_ptr<FrameWriter> frameWritersFor(const RenderRequest& request);

// The writers. A picture of a frame is an indexed PNG carrying its system.
// Each writes its files by the rules (batch/outputs.h).
std::unique_ptr<FrameWriter> stillPictureWriter(const std::string& path, const OutputRules& rules);  // after the last step
std::unique_ptr<FrameWriter> framePicturesWriter(const std::string& dir, const OutputRules& rules);   // DIR/frame000001.png, ...
std::unique_ptr<FrameWriter> gifAnimationWriter(const std::string& path, const AnimationTiming& timing,
                                                const OutputRules& rules);  // one image a frame

// A video: H.264 in MP4 or VP9 in WebM, by the name's ending.
enum class VideoKind { None, Mp4, WebM };
VideoKind videoKindOf(const std::string& path);
std::unique_ptr<FrameWriter> videoWriter(const std::string& path, const AnimationTiming& timing,
                                         const OutputRules& rules);  // one video frame a frame

// Writes a frame as a PNG carrying its system (indexed, or RGBA for a poster) by the safe
// writer, or to standard output for "-"; false with a message naming the path.
bool writeFramePicture(const std::string& path, const Frame& frame, const OutputRules& rules, std::string& error);
// A picture that write puts into a stdio stream, by the safe writer or to standard output for
// "-"; false with a message naming the path.
bool writePictureStream(const std::string& path, const std::function<bool(std::FILE*)>& write, const OutputRules& rules,
                        std::string& error);
