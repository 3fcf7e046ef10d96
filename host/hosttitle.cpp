// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/hosttitle.h"

#include "model/visibletext.h"
#include "pc/pace.h"

namespace {

std::string hint(const TitleFacts& f) {
    std::string middle = std::string("middle or ") + f.middle + " click: zoom";
    const std::string ends = "a key ends placing and what is placed becomes the system";
    switch (f.activity) {
        case Activity::Menus: return "";
        case Activity::DesignSuns: return "designer: left click places a sun; right click: planets; " + ends;
        case Activity::DesignPlanets: return "designer: left click places a planet; right click: draw; " + ends;
        case Activity::DesignLaunch: return "designer: move to aim, click launches the planet away from the cross-hair";
        case Activity::Drawing: return "drawing: left click or a key stops; " + middle + "; C: palette cycle";
        case Activity::DrawingZoomed:
            return "drawing: left click or a key stops; zoomed: Load the system again for the whole picture; "
                   "C: palette cycle";
        case Activity::DrawingKeysOnly: return "drawing: a key stops; C: palette cycle";
        case Activity::ZoomSelection: return "zoom: click two corners; a key cancels";
        case Activity::PaletteCycle: return "palette cycle: a click or a key ends it";
    }
    return "";
}

// 1234567 as "1,234,567".
std::string grouped(long long n) {
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace

TitleFacts programTitleFacts() {
    TitleFacts f;
    f.activity = currentActivity();
    f.pace = drawingPace();
    f.message = titleMessage();
    f.label = runLabel();
    f.steps = shownDrawingSteps();
    f.paused = drawingPaused();
    return f;
}

std::string paceText(long pace) {
    return pace == FullSpeed ? "full speed" : std::to_string(pace) + " steps/s";
}

std::string hostTitle(const TitleFacts& f) {
    std::string title = "T.A.V.";
    if (!f.label.empty()) title += " " + f.label;
    auto add = [&title](const std::string& part) {
        if (!part.empty()) title += " - " + part;
    };
    add(visibleText(f.message));  // it may name a file, whose name can hold anything
    bool drawing = isDrawingActivity(f.activity);
    if (drawing && f.paused) add("paused at step " + grouped(f.steps) + " - Pause or Ctrl+F9 goes on");
    else add(hint(f));
    if (drawing && !f.paused) add("step " + grouped(f.steps) + " - Pause or Ctrl+F9 pauses");
    title += " - pace " + paceText(f.pace);
    if (drawing || f.activity == Activity::Menus) title += " (Ctrl+F11 slower, Ctrl+F12 faster)";
    if (f.captured) title += " - Ctrl+F10 releases the mouse";
    return title;
}
