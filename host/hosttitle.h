// SPDX-License-Identifier: GPL-3.0-or-later
// The title a front-end gives its window (or its terminal): what just happened, what the mouse
// and the keys do in what the program is doing now, where a drawing run has got to, and the
// pace. Host side only: the program's own screens do not change.
#pragma once

#include <string>

#include "pc/frontend.h"

struct TitleFacts {
    Activity activity = Activity::Menus;
    long pace = 0;                    // steps a second, or FullSpeed
    bool captured = false;            // the window holds the mouse (Ctrl+F10 gives it back)
    const char* middle = "Ctrl+left";  // what stands in for the middle button here
    std::string message;              // what just happened, "" for nothing
    std::string label;                // the run's word ("examples"), "" for none
    long long steps = 0;              // of the drawing run
    bool paused = false;              // the drawing run is paused
};

// The facts the program's state gives: activity, pace, message, label, steps and pause.
TitleFacts programTitleFacts();
// What just happened and the few words of what the mouse and the keys do come first, then
// "T.A.V.", the details and the pace; parts between " - ", and no ';' (st ends a title there).
std::string hostTitle(const TitleFacts& facts);
// The pace as the title shows it: "2000 steps/s", or "full speed".
std::string paceText(long pace);
