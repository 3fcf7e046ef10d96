// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal a child program runs in while the window front-end hands it the screen: an
// 80 × 25 terminal emulated with libvterm and shown on the PC's text display, so it is drawn
// with the PC's font. Part of the window front-end; nothing else includes it.
#pragma once

#include <SDL.h>

struct ChildTerminal;

// A terminal on the pseudo-terminal's master side (made non-blocking by the caller). The child
// starts on the screen as the program left it, as on the PC. bell is called for the child's bell.
ChildTerminal* openChildTerminal(int master, void (*bell)());
void closeChildTerminal(ChildTerminal* terminal);
// Everything the child has written so far, into the terminal.
void readChildOutput(ChildTerminal& terminal);
// A key pressed in the window, sent to the child when it is a key of its own (Enter, the arrows,
// F1 … F12, Ctrl and Alt combinations); returns whether it was, so that its text is dropped.
bool childKeyDown(ChildTerminal& terminal, const SDL_KeyboardEvent& e);
// Text typed in the window, sent to the child.
void childText(ChildTerminal& terminal, const char* utf8);
// Copies the terminal into the text display when it changed.
void showChildTerminal(ChildTerminal& terminal);
