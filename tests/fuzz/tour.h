// SPDX-License-Identifier: GPL-3.0-or-later
// The walks through the program that the fuzz targets take with their input in place. Each
// starts and ends at the root menu. Drawing runs are kept short: with 101 bodies that all
// attract, one run of TourDrawSteps steps takes about a second in the fuzz build.
#pragma once

#include <string>

// Draw steps of one drawing run in a tour.
constexpr int TourDrawSteps = 200;

// "Change parameters" with both choosers, left with Esc; the Options menu with "Desktop
// palette" (both pickers, every kind of item, then "Save parameters") and "About".
inline std::string dialogsTour() {
    return "wait\n"
           "key C\n"  // Change parameters
           "wait\n"
           "key Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\n"
           "wait\n"   // the draw function chooser
           "key Down\n"
           "wait\n"   // the resolution chooser
           "key Down\n"
           "key Esc\n"
           "wait\n"
           "key O\n"  // Options
           "key D\n"  // Desktop palette
           "wait\n"
           "key Enter\nwait\nkey Right\nkey Down\nkey Enter\n"  // a colour
           "key Up\nkey Up\nkey Up\nkey Up\n"                    // round to the blink item
           "key Enter\nwait\nkey Left\nkey Enter\n"
           "key Down\n"
           "key Enter\nwait\nkey Right\nkey Up\nkey Enter\n"    // a character
           "key Down\n"
           "key Enter\nwait\nkey Down\nkey Esc\n"
           "key Down\n"
           "key Enter\n"  // Save parameters: the desktop and both menus are drawn anew
           "wait\n"
           "key A\n"  // About
           "wait\n"
           "key Esc\n"
           "wait\n"
           "key Esc\n"  // leaves the Options menu
           "wait\n";
}

// Picks draw function `letter` (A..F) in "Change parameters" and keeps every other value.
inline std::string chooseFunction(char letter) {
    return std::string("key C\nwait\n") +
           "key Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\n" + "wait\n" +
           "type " + letter + "\n" +
           "key Down\n"   // resolution kept
           "key Down\n"   // note kept
           "key Enter\n"  // Save parameters
           "wait\n";
}

// One "Redraw" of the stored system, stopped by a key after TourDrawSteps steps. The key does
// nothing in the root menu, where it lands when the system cannot be redrawn.
inline std::string redrawTour(const std::string& stop = "key X\n") {
    return "key R\n" + ("polls " + std::to_string(TourDrawSteps) + "\n") + stop + "wait\n";
}

// Every draw function through "Redraw" of the stored system; the first run is stopped with
// the middle button and a zoom window is chosen, which the later runs use; the second ends in
// the palette cycling.
inline std::string everyFunctionTour() {
    std::string s;
    s += chooseFunction('A') +
         redrawTour("click middle\nwait\nmouse 40 40\nclick left\nwait\nmouse 200 160\nclick left\n");
    s += chooseFunction('B') + redrawTour("key C\npolls 50\nkey Esc\n");
    for (char f : {'C', 'D', 'E', 'F'}) s += chooseFunction(f) + redrawTour();
    return s;
}

// "Draw" with a sun and a planet placed in the designer, then the run.
inline std::string designTour() {
    return "key D\nwait\n"
           "click left\nwait\nclick right\nwait\n"
           "mouse 0 -300\nwait\nclick left\nwait\nmouse -800 0\nwait\nclick left\nwait\n"
           "click right\n" +
           ("polls " + std::to_string(TourDrawSteps) + "\n") + "key Esc\nwait\n";
}

// The settings file's tour: every dialog; "Save" and "Load" with CR bring the stored system
// into the archive and back, which allows "Redraw" of it with every draw function; then the
// designer; Esc ends the program, which writes the settings.
inline std::string settingsTour() {
    return dialogsTour() + "key S\nwait\nkey L\nwait\nkey Enter\nwait\n" + everyFunctionTour() + designTour() +
           "key Esc\n";
}

// The archive's tour: "Load" browses the archive with every key of the browser, edits a
// record in place with F1 ("Save parameters", then once more cancelled with Esc), marks with
// F2, loads with CR and redraws it; then "Save" appends the loaded system and Esc ends.
inline std::string archiveTour() {
    return "wait\n"
           "key L\nwait\n"
           "key Down\nkey Down\nkey PgDn\nkey PgDn\nkey Up\nkey End\nkey PgUp\nkey Home\nkey F2\nkey Down\nkey F2\n"
           "key F2\nkey PgDn\nkey Up\nwait\n"
           "key F1\nwait\nkey Up\nkey Enter\nwait\n"
           "key F1\nwait\nkey Up\nkey Up\ntype x\nkey Esc\nwait\n"
           "key Enter\nwait\n" +
           redrawTour() + "key S\nwait\nkey Esc\n";
}
