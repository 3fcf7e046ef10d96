// SPDX-License-Identifier: GPL-3.0-or-later
// The window front-end on SDL's offscreen video driver: host events pushed into SDL's queue
// must come out as the PC's keystrokes, shift state, mickeys and buttons; the graphics screen
// must reach the window through the palette; a child program runs in the window's terminal.
#ifdef TAV_HAVE_SDL2

#include <SDL.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "draw/cursor.h"
#include "host/pointer.h"
#include "host/window/frontend.h"
#include "host/snapshot.h"
#include "pc/graphics.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/textdisplay.h"
#include "tests/harness.h"

namespace {

// Drives the window front-end end to end under SDL's dummy drivers. The push helpers queue
// hand-made SDL events, pump() lets the front-end turn them into changes of the global keyboard
// and mouse state, and the tests compare that state. In the other direction, tests write to the
// global graphics or text screen, present a frame and read colours back from the window surface.
// The fixture resets the machine and opens a new window for each test, because all of this state
// is shared; events have no effect on that state until they are pumped.
class WindowFrontend : public ::testing::Test {
protected:
    void SetUp() override {
        resetMachine();
        // SDL reads these variables when it starts its video and audio, so they must be set before
        // open().
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string error;
        // A fatal failure here skips the test body, but googletest still runs TearDown, so close()
        // is also called after a failed open().
        ASSERT_TRUE(windowFrontend()->open(error)) << error;
        useFrontend(windowFrontend());
        // Opening a window can queue events of its own; handling them and emptying the keyboard
        // buffer now keeps them out of the counts the tests check.
        pump();
        flushKeyboard();
    }
    void TearDown() override {
        windowFrontend()->close();
        useFrontend(nullptr);
    }
    static void pump() { windowFrontend()->pumpEvents(); }
};

void pushKey(SDL_Scancode sc, SDL_Keycode sym, Uint16 mod, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = sym;
    // Pushing an event does not change SDL's own modifier state, so the modifiers have to travel
    // in the event. Callers give the state as it is after the key has moved: releasing Ctrl with
    // Shift still held passes KMOD_LSHIFT alone.
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

void pushText(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event was zeroed and at most 31 of its 32 bytes are copied, so the text always ends in a
    // null. Longer text is cut without notice; callers split it over several events.
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    SDL_PushEvent(&e);
}

// A key press as the host reports it: the key, then the text it types (if any), then its release.
void press(SDL_Scancode sc, SDL_Keycode sym, Uint16 mod, const char* text) {
    pushKey(sc, sym, mod, true);
    if (text) pushText(text);
    pushKey(sc, sym, mod, false);
}

void pushButton(Uint8 button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
}

// Empties the keyboard's ring buffer, oldest keystroke first, by moving head on and wrapping at
// KeyboardBufferSize. The buffer is left empty, so the next call returns only what was typed
// since.
std::vector<Keystroke> takeKeys() {
    std::vector<Keystroke> keys;
    while (keyboard.count > 0) {
        keys.push_back(keyboard.buffer[keyboard.head]);
        keyboard.head = (keyboard.head + 1) % KeyboardBufferSize;
        --keyboard.count;
    }
    return keys;
}

struct KeyCase {
    const char* what;
    SDL_Scancode sc;
    SDL_Keycode sym;
    Uint16 mod;
    const char* text;
    // A character of 0xFF marks a press that must give no keystroke; scanCode is then not
    // compared. A character of 0 is a real expectation: a key known by its scan code alone, such
    // as F1 with 0x3B.
    uint8_t character, scanCode;
};

// The scan code follows the key's place and the character follows the layout: Ctrl+a on AZERTY
// gives 1 for the letter, but 0x10 for the Q position. Ctrl with a letter gives its place in the
// alphabet, so z gives 26. Text arrives as UTF-8 and is expected in code page 437, so é (C3 A9)
// becomes 0x82.
const KeyCase KeyCases[] = {
    {"a", SDL_SCANCODE_A, SDLK_a, KMOD_NONE, "a", 'a', 0x1E},
    {"Shift+a", SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT, "A", 'A', 0x1E},
    {"Ctrl+a", SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL, nullptr, 1, 0x1E},
    {"Ctrl+z", SDL_SCANCODE_Z, SDLK_z, KMOD_RCTRL, nullptr, 26, 0x2C},
    {"Ctrl+a on AZERTY (the A is where Q is)", SDL_SCANCODE_Q, SDLK_a, KMOD_LCTRL, nullptr, 1, 0x10},
    {"Alt+x, its text dropped", SDL_SCANCODE_X, SDLK_x, KMOD_LALT, "x", 0, 0x2D},
    {"Alt+1", SDL_SCANCODE_1, SDLK_1, KMOD_LALT, "1", 0, 0x78},
    {"é on a French layout's 2 key", SDL_SCANCODE_2, SDLK_2, KMOD_NONE, "\xc3\xa9", 0x82, 0x03},
    {"AltGr+e types €, which code page 437 lacks", SDL_SCANCODE_E, SDLK_e, KMOD_RALT, "\xe2\x82\xac", 0xFF, 0xFF},
    {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, "\r", 13, 0x1C},
    {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NUM, nullptr, 13, 0x1C},
    {"Esc", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, nullptr, 27, 0x01},
    {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, nullptr, 8, 0x0E},
    {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, "\t", 9, 0x0F},
    {"Shift+Tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, nullptr, 0, 0x0F},
    {"F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, nullptr, 0, 0x3B},
    {"Shift+F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_LSHIFT, nullptr, 0, 0x54},
    {"F12", SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, nullptr, 0, 0x86},
    {"Up", SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, nullptr, 0, 0x48},
    {"Ctrl+Left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LCTRL, nullptr, 0, 0x73},
    {"PgDn", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_NONE, nullptr, 0, 0x51},
    {"Del", SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE, nullptr, 0, 0x53},
    {"keypad 8 without Num Lock is Up", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NONE, nullptr, 0, 0x48},
    {"keypad 8 with Num Lock is 8", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, "8", '8', 0x48},
};

TEST_F(WindowFrontend, HostKeysBecomePcKeystrokes) {
    for (const KeyCase& c : KeyCases) {
        press(c.sc, c.sym, c.mod, c.text);
        pump();
        std::vector<Keystroke> keys = takeKeys();
        if (c.character == 0xFF) {  // nothing
            EXPECT_TRUE(keys.empty()) << c.what;
            continue;
        }
        // Exactly one keystroke is expected although the key and its text arrive as separate
        // events: Enter with "\r" must not count twice. The assertion also guards keys[0] below.
        ASSERT_EQ(keys.size(), 1u) << c.what;
        EXPECT_EQ(keys[0].character, c.character) << c.what;
        EXPECT_EQ(keys[0].scanCode, c.scanCode) << c.what;
    }
}

// Follows the flags through presses and releases. Either Ctrl key also sets the general CtrlDown
// flag, and Caps Lock has two flags: CapsLockDown while the key is held, and CapsLockOn, which
// outlasts its release.
TEST_F(WindowFrontend, ShiftStateFollowsModifierAndLockKeys) {
    pushKey(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, true);
    pushKey(SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_LSHIFT | KMOD_RCTRL, true);
    pump();
    EXPECT_EQ(keyboard.shiftState, LeftShiftDown | RightCtrlDown | CtrlDown);
    pushKey(SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_LSHIFT, false);
    pushKey(SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, KMOD_LSHIFT | KMOD_CAPS, true);
    pump();
    EXPECT_EQ(keyboard.shiftState, LeftShiftDown | CapsLockOn | CapsLockDown);
    pushKey(SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, KMOD_LSHIFT | KMOD_CAPS, false);
    pushKey(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_CAPS, false);
    pump();
    EXPECT_EQ(keyboard.shiftState, CapsLockOn);
    EXPECT_EQ(keyboard.count, 0);  // modifiers alone are no keystrokes
}

TEST_F(WindowFrontend, CtrlF5SavesNumberedScreenshotsAndHostKeysReachNoProgram) {
    ScratchDirectory dir;
    // With number 1 taken, the two Ctrl+F5 presses must use 2 and 3 and leave the existing file as
    // it was.
    writeFileBytes("tav0001.png", "an earlier one");
    press(SDL_SCANCODE_F5, SDLK_F5, KMOD_LCTRL, nullptr);
    press(SDL_SCANCODE_F5, SDLK_F5, KMOD_LCTRL, nullptr);
    press(SDL_SCANCODE_F10, SDLK_F10, KMOD_LCTRL, nullptr);
    press(SDL_SCANCODE_F10, SDLK_F10, KMOD_LCTRL, nullptr);
    pump();
    EXPECT_EQ(keyboard.count, 0);
    EXPECT_EQ(readFileBytes("tav0001.png"), "an earlier one");
    // The screen has not changed since the key presses, so a shot written directly must match both
    // numbered files byte for byte.
    ASSERT_TRUE(writeScreenShot("headless.png"));
    EXPECT_EQ(readFileBytes("tav0002.png"), readFileBytes("headless.png"));
    EXPECT_EQ(readFileBytes("tav0003.png"), readFileBytes("headless.png"));
    EXPECT_FALSE(fileExists("tav0004.png"));
}

// The window SDL made for the test (ids count up over the whole run).
SDL_Window* testWindow() {
    // Counts down so that the newest window is found first, should an older one still exist.
    // Returns null if there is no window with an id from 1 to 1000.
    for (Uint32 id = 1000; id > 0; --id)
        if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
    return nullptr;
}

// Carries both the absolute position (x, y) and the relative motion (dx, dy). They need not agree,
// so a test can feed just the one it is about and leave the other at zero.
void pushPointer(int x, int y, int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    SDL_PushEvent(&e);
}

TEST_F(WindowFrontend, ClicksReachTheProgramWithoutCaptureAndTextModeCountsEqualMickeys) {
    // Over the window, uncaptured: two mickeys a window pixel on both axes.
    pushPointer(100, 100, 8, 8);
    // The sums are x: (8 - 3) × 2 = 10 and y: (8 + 1) × 2 = 18.
    pushPointer(97, 101, -3, 1);
    pushButton(SDL_BUTTON_LEFT, true);  // the first click counts
    pushButton(SDL_BUTTON_RIGHT, true);
    pushButton(SDL_BUTTON_MIDDLE, true);
    pump();
    EXPECT_EQ(mouse.motionX, 10);
    EXPECT_EQ(mouse.motionY, 18);
    EXPECT_EQ(mouse.buttons, 7);
    EXPECT_EQ(mouse.presses[LeftButton], 1);
    EXPECT_EQ(mouse.presses[RightButton], 1);
    EXPECT_EQ(mouse.presses[MiddleButton], 1);
    pushButton(SDL_BUTTON_LEFT, false);
    pushButton(SDL_BUTTON_RIGHT, false);
    pushButton(SDL_BUTTON_MIDDLE, false);
    pump();
    EXPECT_EQ(mouse.buttons, 0);

    // Ctrl with the left button is the middle button, also when Ctrl goes up first.
    pushKey(SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL, true);
    pushButton(SDL_BUTTON_LEFT, true);
    // Ctrl goes up while the button is still held, so the release below arrives as a plain left
    // button. It must still let go of the middle button, which means the choice made at the press
    // has to be remembered.
    pushKey(SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_NONE, false);
    pump();
    EXPECT_EQ(mouse.buttons, 1 << MiddleButton);
    // Press counts add up over the test: one from the real middle button above and one from Ctrl
    // with the left button.
    EXPECT_EQ(mouse.presses[MiddleButton], 2);
    pushButton(SDL_BUTTON_LEFT, false);
    pump();
    EXPECT_EQ(mouse.buttons, 0);
    // Once Ctrl is up, the left button is the left button again.
    pushButton(SDL_BUTTON_LEFT, true);
    pump();
    EXPECT_EQ(mouse.buttons, 1 << LeftButton);
    pushButton(SDL_BUTTON_LEFT, false);
    pump();
    EXPECT_TRUE(takeKeys().empty());
}

// ---- The cross-hair under the pointer ----

struct PointerStep {
    int x, y;            // where the pointer goes, in window pixels (captured: by how much)
    int crossX, crossY;  // the hot spot the program's motion rule then gives
};

// The steps of a case run in order on one cross-hair, so in a captured case each step starts from
// where the one before it ended.
struct PointerCase {
    const char* what;
    int windowWidth, windowHeight;
    int screenWidth, screenHeight;  // the graphics mode
    bool captured;
    std::vector<PointerStep> steps;
};

// The picture boxes, worked out by hand: 1280 × 960 shows 640 × 480 twice over from (0, 0);
// 1000 × 750 shows 800 × 600 at 1.25 from (0, 0); 1100 × 750 the same from (50, 0); 720 × 540
// stretches 320 × 200 to 4:3, 2.25 across and 2.7 down. The hot spot stays 10 pixels inside.
// Captured, motion counts from the centre of the pixel under the pointer at the capture, at
// 0.8 pixels a window pixel in 1000 × 750.
const PointerCase PointerCases[] = {
    {"640 x 480 in 1280 x 960", 1280, 960, 640, 480, false,
     {{200, 300, 100, 150}, {201, 301, 100, 150}, {203, 303, 101, 151}, {1279, 959, 629, 469}, {0, 0, 10, 10},
      {640, 480, 320, 240}}},
    {"800 x 600 in 1000 x 750: equal on both axes", 1000, 750, 800, 600, false,
     {{500, 375, 400, 300}, {750, 375, 600, 300}, {750, 625, 600, 500}, {13, 13, 10, 10}, {14, 14, 11, 11}}},
    {"800 x 600 in 1100 x 750, bars at the sides", 1100, 750, 800, 600, false,
     {{300, 375, 200, 300}, {10, 375, 10, 300}, {1090, 375, 789, 300}, {300, 375, 200, 300}}},
    {"320 x 200 stretched to 4:3 in 720 x 540", 720, 540, 320, 200, false,
     {{40, 70, 17, 25}, {360, 270, 160, 100}, {719, 539, 309, 189}, {9, 27, 10, 10}, {29, 35, 12, 12}}},
    {"captured: motion carried in fractions of a pixel", 1000, 750, 800, 600, true,
     {{5, 5, 404, 304}, {1, 1, 405, 305}, {1, 1, 406, 306}, {-2000, -2000, 10, 10}, {100, 100, 80, 80}}},
};

// WindowFrontend already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class WindowPointer : public WindowFrontend, public ::testing::WithParamInterface<PointerCase> {};

TEST_P(WindowPointer, CrossHairStandsUnderThePointer) {
    const PointerCase& c = GetParam();
    SDL_SetWindowSize(testWindow(), c.windowWidth, c.windowHeight);
    pump();
    // Resizing makes SDL drop the old window surface, so it is fetched only after the new size is
    // set and pumped. The expected positions hold only for exactly this size, hence the check.
    SDL_Surface* surface = SDL_GetWindowSurface(testWindow());
    ASSERT_EQ(surface->w, c.windowWidth);
    graphics.active = true;
    graphics.width = c.screenWidth;
    graphics.height = c.screenHeight;
    graphics.pixels.assign(size_t(c.screenWidth) * c.screenHeight, 0);
    Session session;
    DrawRun run(session);
    run.maxX = uint16_t(c.screenWidth - 1);
    run.maxY = uint16_t(c.screenHeight - 1);
    // This start is deliberately not the pixel under the pointer: 799 / 2 is 399, while the
    // captured case counts from pixel 400. Counting from 399 would give 403 at the first step
    // instead of 404.
    int x = run.maxX / 2, y = run.maxY / 2;
    if (c.captured) {
        pushPointer(c.windowWidth / 2, c.windowHeight / 2, 0, 0);  // at the centre of the picture
        pump();
        press(SDL_SCANCODE_F10, SDLK_F10, KMOD_LCTRL, nullptr);
        pump();
    }
    // Has to come after the capture, since motion is counted from the pointer's place at that
    // moment.
    resetCursorMotion(run, x, y);
    for (const PointerStep& step : c.steps) {
        // In the captured case the position starts at 400.5; 5 × 0.8 makes 404.5, and two single
        // steps make 405.3 and 406.1, shown as 405 and 406. The move by -2000 stops at the
        // picture's edge, 0, though the hot spot stays at 10, so the next 100 × 0.8 gives 80 and
        // not 90.
        if (c.captured) pushPointer(0, 0, step.x, step.y);
        else pushPointer(step.x, step.y, 0, 0);
        pump();
        moveCursor(run, x, y);
        EXPECT_EQ(x, step.crossX) << c.what << ", pointer at " << step.x << ", " << step.y;
        EXPECT_EQ(y, step.crossY) << c.what << ", pointer at " << step.x << ", " << step.y;
    }
    endCursorMotion(run);
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowPointer, ::testing::ValuesIn(PointerCases));

TEST_F(WindowFrontend, ACrossHairPlacedElsewhereGoesUnderThePointerAtOnce) {
    graphics.active = true;
    graphics.width = 640;
    graphics.height = 480;
    graphics.pixels.assign(640 * 480, 0);
    Session session;
    DrawRun run(session);
    run.maxX = 639;
    run.maxY = 479;
    SDL_SetWindowSize(testWindow(), 1280, 960);
    pump();
    pushPointer(100, 900, 0, 0);
    pump();
    addMouseMotion(400, 400);  // motion meant for what came before the cross-hair
    int x = 320, y = 240;
    // Must discard the 400 mickeys added above. The cross-hair then leaves (320, 240) for the
    // pixel under the pointer without a new mouse event: (100, 900) at scale 2 is (50, 450).
    resetCursorMotion(run, x, y);
    moveCursor(run, x, y);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 450);
    endCursorMotion(run);
    pushPointer(200, 200, 100, -700);  // no cross-hair: plain mickeys again
    pump();
    // Two mickeys a pixel again: 100 × 2 and -700 × 2. The exact values also show that nothing is
    // left over from before the cross-hair.
    EXPECT_EQ(mouse.motionX, 200);
    EXPECT_EQ(mouse.motionY, -1400);
}

// The colour the window shows at the centre of the picture's pixel (x, y).
uint32_t shownAt(int x, int y, int pictureWidth, int pictureHeight) {
    SDL_Surface* s = SDL_GetWindowSurface(testWindow());
    ScreenRect box = letterboxRect(s->w, s->h, pictureWidth, pictureHeight);
    // Samples the middle of the scaled pixel, away from edges where neighbours may mix. With a box
    // 720 wide for 320 pixels, x = 100 gives 100.5 × 2.25, which is 226 after truncation.
    int wx = box.x + int((x + 0.5) * box.width / pictureWidth), wy = box.y + int((y + 0.5) * box.height / pictureHeight);
    uint32_t pixel;
    // Rows are pitch bytes apart, which may be more than width × 4. The read takes four bytes a
    // pixel, so it relies on a 32-bit surface; SDL_GetRGB then sorts out the channel order.
    std::memcpy(&pixel, static_cast<uint8_t*>(s->pixels) + wy * s->pitch + wx * 4, 4);
    Uint8 r, g, b;
    SDL_GetRGB(pixel, s->format, &r, &g, &b);
    return uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}

// Call this before shownAt, which reads the surface as it stands and does not wait for a frame
// itself.
void presentNow() {
    SDL_Delay(20);  // one frame apart
    windowFrontend()->present();
    waitForWindowScaling();
}

TEST_F(WindowFrontend, GraphicsScreenShowsThroughThePaletteAndFollowsChanges) {
    graphics.active = true;
    graphics.width = 320;
    graphics.height = 200;
    graphics.colors = 256;
    graphics.pixels.assign(320 * 200, 0);
    graphics.palette[0][2] = 0x40;
    graphics.palette[9][0] = 0xFF, graphics.palette[9][1] = 0x80;
    graphics.pixels[10 * 320 + 100] = 9;
    // Each change to pixels or palette in this test is followed by a new generation number before
    // the next frame.
    ++graphics.generation;
    presentNow();
    EXPECT_EQ(shownAt(100, 10, 320, 200), 0xFF8000u);
    EXPECT_EQ(shownAt(101, 10, 320, 200), 0x000040u);
    EXPECT_EQ(shownAt(319, 199, 320, 200), 0x000040u);

    graphics.pixels[199 * 320 + 319] = 9;  // one pixel more
    ++graphics.generation;
    presentNow();
    EXPECT_EQ(shownAt(319, 199, 320, 200), 0xFF8000u);

    graphics.palette[9][1] = 0x00;  // a palette change shows at the next frame
    ++graphics.generation;
    presentNow();
    EXPECT_EQ(shownAt(100, 10, 320, 200), 0xFF0000u);

    graphics.active = false;  // back to text: the text screen's picture
    // Cells are pairs of character and attribute: 0xDB is the solid block, and 0x0E is bright
    // yellow on black, so any point sampled inside the cell shows 0xFFFF55.
    textDisplay.cells[0] = 0xDB;
    textDisplay.cells[1] = 0x0E;
    presentNow();
    EXPECT_EQ(shownAt(4, 8, TextPictureWidth, TextPictureHeight), 0xFFFF55u);
}

TEST_F(WindowFrontend, BlinkingCellsBlinkAndOthersStay) {
    // A cursor drawn over a sampled cell would disturb the colours compared below.
    textDisplay.cursorVisible = false;
    // Bit 7 of the attribute is the blink bit: 0x8E is 0x80 + 0x0E.
    textDisplay.cells[0] = 0xDB, textDisplay.cells[1] = 0x8E;  // blinking yellow block on black
    textDisplay.cells[2] = 0xDB, textDisplay.cells[3] = 0x0E;  // the same, steady
    bool seenOn = false, seenOff = false;
    // Stops as soon as both phases have been seen. The limit of 40 frames, at least 20 ms each,
    // allows 800 ms or more for the blink to change.
    for (int i = 0; i < 40 && !(seenOn && seenOff); ++i) {
        presentNow();
        uint32_t blinking = shownAt(4, 8, TextPictureWidth, TextPictureHeight);
        EXPECT_EQ(shownAt(13, 8, TextPictureWidth, TextPictureHeight), 0xFFFF55u);
        if (blinking == 0xFFFF55u) seenOn = true;
        else if (blinking == 0x000000u) seenOff = true;
        else ADD_FAILURE() << std::hex << blinking;
    }
    EXPECT_TRUE(seenOn && seenOff) << "the blink bit does not blink";
}

TEST_F(WindowFrontend, ChildRunsInTheWindowsTerminalAndReturnsItsStatus) {
    // The command is queued beforehand because runChild returns only when the shell has ended. The
    // two texts join into one line of 35 bytes, too long for a single event.
    pushText("echo \"$TERM\" child-");  // a text event holds 31 bytes
    pushText("was-here; exit 7");
    press(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, nullptr);
    EXPECT_EQ(windowFrontend()->runChild("/bin/sh", nullptr), 7);
    // The terminal may also show the typed command, but there $TERM is not expanded, so this match
    // can only come from the shell's output.
    EXPECT_NE(screenText().find("xterm-256color child-was-here"), std::string::npos) << screenText();
    // A program that cannot be started gives a negative errno value, which cannot be confused with
    // an exit status of 0 to 255.
    EXPECT_EQ(windowFrontend()->runChild("/no/such/program", nullptr), -ENOENT);
}

TEST_F(WindowFrontend, ToneLastsItsTimeEvenWithoutAnAudioDevice) {
    // Replaces the driver set in SetUp with one SDL does not know; the next test's SetUp sets the
    // dummy driver again.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Uint32 start = SDL_GetTicks();
    windowFrontend()->tone(1000, 60);
    // Only a lower bound, since a busy machine may take longer. The unsigned subtraction stays
    // right even if the tick counter wraps.
    EXPECT_GE(SDL_GetTicks() - start, 60u);
    start = SDL_GetTicks();
    windowFrontend()->bell();  // the bell does not hold the program up
    EXPECT_LT(SDL_GetTicks() - start, 50u);
}

// Needs no fixture, as letterboxRect works on numbers alone. Whole scales win only when they are
// close to the largest 4:3 box: 1300 × 1000 could hold 1300 × 975 but takes 1280 × 960, while 900
// × 700 takes 900 × 675 over 640 × 480. Margins are halved and rounded down: (700 - 675) / 2 gives
// 12.
TEST(WindowLetterbox, KeepsFourToThreeAndPrefersIntegerScales) {
    struct Case {
        int outputWidth, outputHeight, pictureWidth, pictureHeight;
        ScreenRect expected;
    };
    const Case cases[] = {
        {1080, 810, 720, 400, {0, 0, 1080, 810}},     // no integer scale keeps 4:3
        {1920, 1080, 720, 400, {240, 0, 1440, 1080}}, // pillarboxed
        {1280, 1280, 720, 400, {0, 160, 1280, 960}},  // letterboxed
        {1300, 1000, 640, 480, {10, 20, 1280, 960}},  // 2 × 2 fits
        {1000, 1000, 320, 240, {20, 140, 960, 720}},  // 3 × 3 fits
        {900, 700, 640, 480, {0, 12, 900, 675}},       // 1 × 1 would be far smaller
    };
    for (const Case& c : cases) {
        ScreenRect r = letterboxRect(c.outputWidth, c.outputHeight, c.pictureWidth, c.pictureHeight);
        EXPECT_EQ(r.x, c.expected.x) << c.outputWidth << "x" << c.outputHeight;
        EXPECT_EQ(r.y, c.expected.y) << c.outputWidth << "x" << c.outputHeight;
        EXPECT_EQ(r.width, c.expected.width) << c.outputWidth << "x" << c.outputHeight;
        EXPECT_EQ(r.height, c.expected.height) << c.outputWidth << "x" << c.outputHeight;
    }
}

}  // namespace

#endif
