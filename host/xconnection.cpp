#include "host/xconnection.h"

#ifdef TAV_HAVE_X11
#include <SDL.h>
#include <X11/Xlib.h>

#include <cstring>

namespace {

void (*lostHandler)() = nullptr;

int connectionBroken(Display*) {
    if (lostHandler) lostHandler();
    return 0;  // Xlib ends the process when this returns; lostHandler has done so already
}

}  // namespace

bool watchXConnection(void (*onLost)()) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return false;
    lostHandler = onLost;
    XSetIOErrorHandler(connectionBroken);
    return true;
}

#else

bool watchXConnection(void (*)()) { return false; }

#endif
