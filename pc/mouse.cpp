#include "pc/mouse.h"

#include "pc/frontend.h"

Mouse mouse;

namespace {
int16_t saturate16(int32_t v) { return int16_t(v > 32767 ? 32767 : v < -32768 ? -32768 : v); }
}  // namespace

uint16_t mouseReset() {
    platformTick();
    mouse.motionX = mouse.motionY = 0;
    mouse.presses[0] = mouse.presses[1] = mouse.presses[2] = 0;
    return mouse.installed ? 0xFFFF : 0;
}

uint16_t mouseButtonState() {
    platformTick();
    return mouse.installed ? mouse.buttons : 0;
}

uint16_t mousePressCount(int button, uint16_t& state) {
    platformTick();
    state = mouse.installed ? mouse.buttons : 0;
    if (!mouse.installed || button < 0 || button > 2) return 0;
    uint16_t n = mouse.presses[button];
    mouse.presses[button] = 0;
    return n;
}

void mouseMotion(int16_t& dx, int16_t& dy) {
    platformTick();
    dx = saturate16(mouse.motionX);
    dy = saturate16(mouse.motionY);
    mouse.motionX = mouse.motionY = 0;
}

void addMouseMotion(int dx, int dy) {
    // Counted far beyond what one read can report, without ever overflowing.
    auto add = [](int32_t& counter, int d) {
        long long v = (long long)counter + d;
        counter = int32_t(v > 1000000 ? 1000000 : v < -1000000 ? -1000000 : v);
    };
    add(mouse.motionX, dx);
    add(mouse.motionY, dy);
}

void setMouseButton(int button, bool down) {
    if (button < 0 || button > 2) return;
    uint16_t bit = uint16_t(1 << button);
    if (down && !(mouse.buttons & bit) && mouse.presses[button] < 0xFFFF) ++mouse.presses[button];
    mouse.buttons = down ? (mouse.buttons | bit) : (mouse.buttons & ~bit);
}
