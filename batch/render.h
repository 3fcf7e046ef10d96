// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing a system to picture files without a display: the run of "Redraw" with the stop
// test replaced by a step count, on the open graphics screen of the stored video mode.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "batch/outputs.h"
#include "draw/drawrun.h"
#include "batch/poster.h"
#include "model/model.h"

// How an animation or a video shows its frames.
struct AnimationTiming {
    int fps = 25;             // frames a second
    double holdSeconds = 0;   // the picture after the last step is shown this long at the end
};

struct RenderRequest {
    SystemDesign design;       // the system to draw, from its start
    bool zoomed = false;       // draw only what falls into the system's view window
    uint64_t steps = 0;        // steps of the draw function
    int scale = 0;             // 0: the mode's own pixels; K: K times wider, 4:3 for non-square modes
    bool poster = false;       // draw onto a canvas of posterStyle's size instead (batch/poster.h)
    PosterStyle posterStyle;
    std::string output;        // the picture after the last step ("" for none, "-" standard output)
    std::string framesDir;     // a picture every `every` steps goes here ("" for none)
    uint64_t every = 0;        // steps between frames and between the animation's images
    std::string animation;     // an animated GIF of the growth ("" for none)
    std::string video;         // a video of the growth, MP4 or WebM ("" for none)
    AnimationTiming timing;    // of the animation and the video
    bool progress = false;     // show steps, steps per second and the time left on stderr
    OutputRules rules;         // what the outputs may replace
};

enum class RenderResult { Done, Stopped, Failed };

// The run of "Redraw" without a display: the graphics screen of the stored mode opened, the
// working copy and the run's state set up; closed again when it goes.
struct RedrawRun {
    RedrawRun(const SystemDesign& design, bool zoomed);
    ~RedrawRun();
    RedrawRun(const RedrawRun&) = delete;
    RedrawRun& operator=(const RedrawRun&) = delete;
    // One step of the draw function (none for a system that has none), counted.
    void advance();

    Session session;
    DrawRun run;
    DrawStep step = nullptr;
};

// Draws the system and writes the pictures. Stopped when stopRender was called while it drew:
// the frames written so far stay, the picture and the animation are not written. Failed with a
// message naming the file when a file cannot be written.
RenderResult renderSystem(const RenderRequest& request, std::string& error);
// Draws the system for that many steps onto a poster of that style, as renderSystem would,
// and gives the canvas as RGBA; no file is written.
void drawPoster(const SystemDesign& design, bool zoomed, uint64_t steps, const PosterStyle& style,
                std::vector<uint8_t>& rgba);
// Asks a render in progress to stop after its current step (safe in a signal handler).
void stopRender();

// The size of a picture of a width × height mode at that scale (see RenderRequest::scale).
void scaledSize(int width, int height, int scale, int& outWidth, int& outHeight);
// The mode's pixels at that scale: each pixel becomes a whole block of pixels.
void scalePixels(const uint8_t* pixels, int width, int height, int scale, std::vector<uint8_t>& out);
