// The PC mouse driver: motion counters in mickeys, press counters and the button mask.
#pragma once

#include <cstdint>

enum MouseButton { LeftButton = 0, RightButton = 1, MiddleButton = 2 };

struct Mouse {
    bool installed = true;
    int32_t motionX = 0, motionY = 0;  // mickeys since the last read, positive right and down
    uint16_t presses[3] = {};          // presses per button since its last query
    uint16_t buttons = 0;              // bit 0 left, bit 1 right, bit 2 middle
};

extern Mouse mouse;

// ---- Driver functions the program calls (each call ticks the platform) ----

// Function 0: resets the driver; 0 when no mouse is installed, 0xFFFF otherwise.
uint16_t mouseReset();
// Function 3: the current button mask.
uint16_t mouseButtonState();
// Function 5: presses of the button since its previous query (then reset); state gets the mask.
uint16_t mousePressCount(int button, uint16_t& state);
// Function 11: motion since the previous call, signed 16-bit (saturated), then reset.
void mouseMotion(int16_t& dx, int16_t& dy);

// ---- What front-ends call ----

void addMouseMotion(int dx, int dy);
// A press counts when the button goes down.
void setMouseButton(int button, bool down);
