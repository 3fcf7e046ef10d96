// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/hosttitle.h"

#include "model/visibletext.h"
#include "pc/pace.h"

namespace {

// What the mouse and the keys do: the few words that matter most, shown first (a terminal
// that cuts a long title keeps them), and the details for after the program's name.
struct Hint {
    // Either may be empty: hostTitle then leaves out that part together with its separator.
    std::string first, details;
};

// An activity without a case of its own gets the empty hint after the switch, and the title then
// simply says nothing about mouse and keys.
Hint hint(const TitleFacts& f) {
    std::string middle = std::string("middle or ") + f.middle + " click: zoom";
    const std::string ends = "a key ends placing and what is placed becomes the system";
    switch (f.activity) {
        case Activity::Menus: return {};
        case Activity::DesignSuns: return {"click places a sun, right click: planets", "designer, " + ends};
        case Activity::DesignPlanets: return {"click places a planet, right click: draw", "designer, " + ends};
        case Activity::DesignLaunch:
            return {"click launches the planet", "designer: move to aim, it goes away from the cross-hair"};
        case Activity::Drawing: return {"click or a key stops", middle + ", C: palette cycle"};
        case Activity::DrawingZoomed:
            return {"click or a key stops", "zoomed: Load the system again for the whole picture, C: palette cycle"};
        case Activity::DrawingKeysOnly: return {"a key stops", "C: palette cycle"};
        case Activity::ZoomSelection: return {"click two corners to zoom", "a key cancels"};
        case Activity::PaletteCycle: return {"a click or a key ends the palette cycle", ""};
    }
    return {};
}

// 1234567 as "1,234,567".
std::string grouped(long long n) {
    // A comma goes before a digit when the digits still to come, itself included, are a multiple
    // of three: in 1234567 at i = 1 (six left) and i = 4 (three left). Testing i > 0 keeps 123456
    // from starting with one.
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace

// captured and middle keep their defaults here, because they depend on the front-end's window; a
// caller that knows better sets them before calling hostTitle.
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

// FullSpeed is a marker and not a rate, so it is tested before the number is printed.
std::string paceText(long pace) {
    return pace == FullSpeed ? "full speed" : std::to_string(pace) + " steps/s";
}

// The order of the add calls is the order in the title. A drawing at step 1234 with no message or
// label and pace 2000 gives "click or a key stops - step 1,234 - T.A.V. - ...", then the details,
// the pause hint and "pace 2000 steps/s" with its keys.
std::string hostTitle(const TitleFacts& f) {
    std::string title;
    auto add = [&title](const std::string& part) {
        if (part.empty()) return;
        if (!title.empty()) title += " - ";
        title += part;
    };
    add(visibleText(f.message));  // it may name a file, whose name can hold anything
    bool drawing = isDrawingActivity(f.activity);
    Hint h = hint(f);
    // A pause counts only during a drawing activity. It replaces the click hint and the running
    // step, and further down also drops the details and the pause hint.
    if (drawing && f.paused) {
        add("paused at step " + grouped(f.steps) + ", Pause or Ctrl+F9 goes on");
    } else {
        add(h.first);
        if (drawing) add("step " + grouped(f.steps));
    }
    if (f.captured) add("Ctrl+F10 releases the mouse");
    add(f.label.empty() ? "T.A.V." : "T.A.V. " + f.label);
    if (!(drawing && f.paused)) add(h.details);
    if (drawing && !f.paused) add("Pause or Ctrl+F9 pauses");
    add("pace " + paceText(f.pace));
    // Appended directly, not through add, so that the keys stand beside the pace without a " - "
    // between them.
    if (drawing || f.activity == Activity::Menus) title += " (Ctrl+F11 slower, Ctrl+F12 faster)";
    // Some terminals (st) end a title at its first ';'.
    for (char& c : title)
        if (c == ';') c = ',';
    // The replacement above runs last, over the finished title, so it also covers a ';' that came
    // in with the message or the label.
    return title;
}
