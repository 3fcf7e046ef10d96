// SPDX-License-Identifier: GPL-3.0-or-later
// The headless script: one command a line, `#` starts a comment.
//
//   key NAME            one keystroke: a character, Enter, Esc, Tab, Backspace, Space, Up, Down,
//                       Left, Right, Home, End, PgUp, PgDn, Ins, Del, F1 ... F12, Ctrl-A ... Ctrl-Z
//                       (any case; Return, Escape, PageUp, PageDown, Insert, Delete too)
//   type TEXT           the characters of TEXT (UTF-8, typed as code page 437) as keystrokes
//   mouse DX DY         motion in mickeys
//   press B | release B | click B     B is left, right or middle; a press waits until the
//                       program has taken the one before, so clicks never merge
//   point COLUMN ROW    the host pointer stands over that text cell (0 0: off the screen)
//   wheel N             the wheel turns N steps, positive towards the user
//   shift HEX           the extended shift state
//   date YYYY-MM-DD | time HH:MM:SS   fixes the clock
//   wait                until the program has taken everything and waits again
//   polls N             until the program has polled the keyboard N more times
//   screen FILE | attrs FILE | shot FILE   what the display shows
#pragma once

#include <string>
#include <vector>

#include "pc/keyboard.h"

enum class ScriptOp { Key, Type, Mouse, Press, Release, Click, Shift, Point, Wheel, Date, Time, Wait, Polls, Screen, Attrs, Shot };

struct ScriptCommand {
    ScriptOp op = ScriptOp::Wait;
    int line = 0;                  // 1-based line in the script
    Keystroke key;                 // Key
    std::vector<Keystroke> keys;   // Type
    int a = 0, b = 0, c = 0;       // Mouse dx dy; Press/Release/Click button; Shift; Point; Wheel; Date; Time; Polls
    std::string path;              // Screen, Attrs, Shot
};

// Parses a whole script. On a bad line returns false with a message naming the line.
bool parseScript(const std::string& text, std::vector<ScriptCommand>& commands, std::string& error);
