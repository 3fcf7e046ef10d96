// SPDX-License-Identifier: GPL-3.0-or-later
// Vertical menus in framed windows, driven by keys, hot letters and the mouse. Each subsystem
// defines the menus it owns.
#pragma once

#include <cstdint>
#include <string>

#include "tui/dialog.h"

constexpr int MaxMenuItems = 13;

struct Menu {
    Dialog window;            // the open menu's window and the screen under it
    uint8_t current = 1;      // highlighted item, 1..count, kept between runs
    std::string title;        // up to 15 characters, centred in the top frame line
    uint8_t left = 0, top = 0;  // column and row of the frame's top-left corner
    uint8_t width = 0;        // width of the item texts; the window is width + 4 wide
    uint8_t count = 0;        // items in use, 1..13
    std::string items[MaxMenuItems + 1];  // items[1..count]; the first character is the hot key
};

// Saves the screen under the menu and draws it with an inactive frame.
void openMenu(Menu& menu);
// Lets the user choose; returns the item number, or 0 for Esc. The frame is active meanwhile.
int runMenu(Menu& menu);
// Puts the screen under the menu back.
void closeMenu(Menu& menu);
