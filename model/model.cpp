// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/model.h"

// Turns draw function and video mode values into names, colour counts and mode numbers. Values
// start at 1, so entry 0 of each table is an empty filler.
const char* const DrawFunctionNames[DrawFunctionCount + 1] = {
    "", "Real", "Easy", "Tricky real", "Tricky easy", "1st Quick version", "2nd Quick version"};

const char* const ResolutionNames[VideoModeCount + 1] = {
    "", "320x200", "640x200", "640x350", "640x480", "800x600", "1024x768",
    "320x200", "640x400", "640x480", "800x600", "1024x768"};

// Modes 1 to 6 give 16, 7 to 11 give 256.
int videoModeDepth(VideoMode v) { return (int(v) - 1) / 6 == 1 ? 256 : 16; }

int videoModeNumber(VideoMode v) { return (int(v) - 1) % 6; }

std::string drawFunctionName(uint8_t value) {
    return value >= 1 && value <= DrawFunctionCount ? DrawFunctionNames[value] : "?";
}

std::string resolutionName(VideoMode v) { return v >= 1 && v <= VideoModeCount ? ResolutionNames[v] : "?"; }
