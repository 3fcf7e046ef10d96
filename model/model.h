// SPDX-License-Identifier: GPL-3.0-or-later
// The shared data model: bodies, systems, drawing parameters and the settings record.
#pragma once

#include <cstdint>
#include <string>

#include "model/colorscheme.h"
#include "numeric/real80.h"

// ---- Texts of fixed capacity -------------------------------------------------------------

// A length-prefixed text as records store it: one length byte, Capacity character bytes.
// The length byte is kept as stored, even when it exceeds Capacity (a file made elsewhere);
// text() never reads past the buffer.
template <int Capacity>
struct FixedText {
    uint8_t length = 0;
    uint8_t chars[Capacity] = {};

    // The characters in use, at most Capacity of them.
    std::string text() const {
        int n = length <= Capacity ? length : Capacity;
        return std::string(reinterpret_cast<const char*>(chars), n);
    }
    // Stores t cut to Capacity characters; bytes beyond the new length keep what they held.
    void assign(const std::string& t) {
        int n = t.size() < size_t(Capacity) ? int(t.size()) : Capacity;
        for (int i = 0; i < n; ++i) chars[i] = uint8_t(t[i]);
        length = uint8_t(n);
    }
};

// ---- Bodies and systems --------------------------------------------------------------------

constexpr real80 WorldPerPixel = 100.0;  // world units per pixel
constexpr int MaxBodies = 101;                 // body slots 0..100

struct Body {
    real80 mass = 0;
    real80 radius = 0;  // world units
    real80 x = 0, y = 0;  // world units, y grows downwards
    real80 vx = 0, vy = 0;
};

struct ViewWindow {
    real80 x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // left, top, right, bottom in world units
};

enum DrawFunction : uint8_t { Real = 1, Easy, TrickyReal, TrickyEasy, Quick1, Quick2 };
constexpr int DrawFunctionCount = 6;

// Video modes 1..11: A..F are the 16-colour modes, G..K the 256-colour ones.
using VideoMode = uint8_t;
constexpr int VideoModeCount = 11;

struct DrawParameters {
    real80 g = 0;                  // "G (accelleration costant):"
    real80 radiusRatio = 0;        // a sun's radius is its mass / radiusRatio
    real80 maxPlanetVelocity = 0;  // cap of one attraction's velocity increment
    real80 colorRate = 0;          // speed to plotting colour
    ViewWindow view;                    // zoom window, used only while `zoomed` is set
    real80 dt = 0;                 // integration time step
    VideoMode videoMode = 0;
    uint8_t drawFunction = 0;  // a DrawFunction value as stored; may lie outside 1..6
    uint8_t lockSuns = 0;      // 'Y', 'N', or '-' for an emptied field
    FixedText<50> note;
};

struct SystemDesign {
    Body bodies[MaxBodies];
    uint8_t lastBody = 0;     // index of the last body in use
    uint8_t planetCount = 0;  // suns come first: lastBody - planetCount + 1 of them
    DrawParameters params;
};

struct Settings {
    ColorScheme monoScheme;
    ColorScheme colorScheme;
    SystemDesign design;
    FixedText<40> dataPath;  // put in front of "*.DAT" by the About box
};

// ---- Names shown for the enumerations -------------------------------------------------------

// DrawFunctionNames[v] for v in 1..6; index 0 is unused.
extern const char* const DrawFunctionNames[DrawFunctionCount + 1];
// ResolutionNames[v] for v in 1..11; index 0 is unused.
extern const char* const ResolutionNames[VideoModeCount + 1];

// Colour depth of a video mode: 256 when (v - 1) div 6 = 1, else 16.
int videoModeDepth(VideoMode v);
// Mode number passed to the graphics driver: (v - 1) mod 6.
int videoModeNumber(VideoMode v);
// Name of a draw function value, "?" for a value outside the table.
std::string drawFunctionName(uint8_t value);
// Resolution text of a video mode, "?" for a value outside the table.
std::string resolutionName(VideoMode v);
