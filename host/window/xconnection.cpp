// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/window/xconnection.h"

#ifdef TAV_HAVE_X11
#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cstring>

namespace {

void (*lostHandler)() = nullptr;

int connectionBroken(Display*) {
    if (lostHandler) lostHandler();
    return 0;  // Xlib ends the process when this returns; lostHandler has done so already
}

XErrorHandler earlierErrorHandler = nullptr;

// While SDL waits for events, each event it takes in sends a wake-up message to the window
// over a second connection of its own. Once the window is closed, one sent just before can
// reach the server after the window is gone; the error for it is read when SDL closes that
// connection, and Xlib's default handler would end the program with status 1 there. A message
// to a window that is gone is lost harmlessly; every other error goes where it went before.
int protocolError(Display* display, XErrorEvent* e) {
    if (e->error_code == BadWindow && e->request_code == X_SendEvent) return 0;
    return earlierErrorHandler ? earlierErrorHandler(display, e) : 0;
}

}  // namespace

bool watchXConnection(void (*onLost)()) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return false;
    lostHandler = onLost;
    XSetIOErrorHandler(connectionBroken);
    XErrorHandler earlier = XSetErrorHandler(protocolError);
    if (!earlierErrorHandler && earlier != protocolError) earlierErrorHandler = earlier;  // SDL's, then Xlib's
    return true;
}

#else

bool watchXConnection(void (*)()) { return false; }

#endif
