/*
 * Builds the title from the given facts alone: a hint for the current activity, the drawing pace
 * and the host keys that apply. It keeps no state, so a new title needs another call to hostTitle
 * when the facts change.
 */
#include "host/hosttitle.h"

#include "pc/pace.h"

namespace {

std::string hint(const TitleFacts& f) {
    std::string middle = std::string("middle or ") + f.middle + " click: zoom";
    switch (f.activity) {
        case Activity::Menus: return "";
        case Activity::DesignSuns: return "designer: left click places a sun; right click: planets; a key cancels";
        case Activity::DesignPlanets:
            return "designer: left click places a planet; right click: draw; a key cancels";
        case Activity::DesignLaunch: return "designer: move to aim, click launches the planet away from the cross-hair";
        case Activity::Drawing: return "drawing: left click or a key stops; " + middle + "; C: palette cycle";
        case Activity::DrawingKeysOnly: return "drawing: a key stops; C: palette cycle";
        case Activity::ZoomSelection: return "zoom: click two corners; a key cancels";
        case Activity::PaletteCycle: return "palette cycle: a click or a key ends it";
    }
    return "";
}

}  // namespace

std::string paceText(long pace) {
    // FullSpeed is a marker, not a rate, so it is tested before the number is printed.
    return pace == FullSpeed ? "full speed" : std::to_string(pace) + " steps/s";
}

std::string hostTitle(const TitleFacts& f) {
    std::string title = "T.A.V.";
    std::string h = hint(f);
    // An empty hint takes its separator with it, so the menus give "T.A.V. - pace ..." directly.
    if (!h.empty()) title += " - " + h;
    title += " - pace " + paceText(f.pace);
    // The pace itself is shown in every activity, its keys only in the menus and while drawing.
    bool drawing = f.activity == Activity::Drawing || f.activity == Activity::DrawingKeysOnly;
    if (drawing || f.activity == Activity::Menus) title += " (Ctrl+F11 slower, Ctrl+F12 faster)";
    if (f.captured) title += " - Ctrl+F10 releases the mouse";
    return title;
}
