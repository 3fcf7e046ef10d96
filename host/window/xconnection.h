// SPDX-License-Identifier: GPL-3.0-or-later
// The X connection under the SDL window. When it breaks (the X server ends, an ssh -X link
// drops) Xlib ends the process at once with status 1; watching it lets the program end as
// "Exit" does instead. A wake-up message SDL sends to the window just as it closes is let go.
#pragma once

// Where the window's video driver is X11: onLost runs when the connection breaks, from inside
// the Xlib call that found it broken; it must end the process and make no X call. False where
// the driver is no X11 one.
bool watchXConnection(void (*onLost)());
