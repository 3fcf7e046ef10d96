#include "host/web/frontend.h"

#include <emscripten.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "formats/cp437.h"
#include "formats/png.h"
#include "host/hosttitle.h"
#include "host/keyvariants.h"
#include "host/paletteblend.h"
#include "host/pckeys.h"
#include "host/pointer.h"
#include "host/renderer.h"
#include "host/scaler.h"
#include "host/snapshot.h"
#include "pc/graphics.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/pace.h"
#include "pc/textdisplay.h"

// ---- The page's side (host/web/page/tav.js) ----

// Takes up to max events of five numbers each from the page's queue; how many it took.
EM_JS(int, webTakeEvents, (int* out, int max), { return Module.tavPage.takeEvents(out, max); });
// The canvas's size in device pixels.
EM_JS(int, webCanvasWidth, (), { return Module.tavPage.canvasWidth(); });
EM_JS(int, webCanvasHeight, (), { return Module.tavPage.canvasHeight(); });
// Puts width × height RGBA pixels at (x, y) of the canvas; clear first blackens all of it.
EM_JS(void, webShow, (const uint8_t* rgba, int x, int y, int width, int height, int clear),
      { Module.tavPage.show(rgba, x, y, width, height, clear); });
EM_JS(void, webTitle, (const char* title), { Module.tavPage.setTitle(UTF8ToString(title)); });
EM_JS(void, webPointerHidden, (int hidden), { Module.tavPage.setPointerHidden(hidden); });
EM_JS(void, webTone, (int frequencyHz, int durationMs), { Module.tavPage.tone(frequencyHz, durationMs); });
EM_JS(void, webAlert, (const char* title, const char* text),
      { Module.tavPage.message(UTF8ToString(title), UTF8ToString(text)); });
// A picture written under name ("" when none could be): to download, or to make a link of.
EM_JS(void, webPictureSaved, (const char* name, int forLink),
      { Module.tavPage.pictureSaved(UTF8ToString(name), forLink); });
EM_JS(double, webNowMs, (), { return performance.now(); });
// The browser's turn without a timer: a chain of timers (emscripten_sleep(0) each frame) is
// held to 4 ms a turn, a quarter of a frame at full pace; a message comes back at once, after
// the page has painted and taken its events.
EM_ASYNC_JS(void, webYield, (), {
    await new Promise((resume) => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => resume();
        channel.port2.postMessage(0);
    });
});

namespace {

// The page's events: the kind, then four numbers.
enum EventKind {
    KeyDown = 1,    // PC scan code, modifiers (1 Shift, 2 Ctrl, 4 left Alt, 8 AltGr), extended, character
    ShiftState = 2, // the extended shift state
    Pointer = 3,    // x, y in canvas pixels; dx, dy in page pixels
    Button = 4,     // button (0 left, 1 middle, 2 right), down, x, y
    HostAction = 5, // what (HostAction*)
    Resized = 6,
    FocusLost = 7,
};
enum HostActionKind { SlowerPace = 1, FasterPace = 2, SavePicture = 3, LinkPicture = 4, Pause = 5 };

constexpr int BlinkHalfPeriodMs = 229, CursorHalfPeriodMs = 114;

struct WebState {
    bool open = false;
    uint16_t heldButtons = 0;
    int heldAs[3] = {LeftButton, MiddleButton, RightButton};
    uint16_t shiftState = 0;
    int pointerX = 0, pointerY = 0;
    bool pointerInside = false, pointerHidden = false;
    std::string shownTitle;
    // What the canvas shows.
    int canvasWidth = 0, canvasHeight = 0;
    bool fullRedraw = true;
    bool shownValid = false, shownGraphics = false;
    uint8_t shownCells[TextColumns * TextRows * 2] = {};
    uint8_t shownMode = 0, shownCursorColumn = 0, shownCursorRow = 0, shownCursorStart = 0, shownCursorEnd = 0;
    bool shownCursorVisible = false, shownBlinkOn = false, shownCursorOn = false;
    uint64_t shownGeneration = 0;
    std::vector<uint8_t> shownPixels;
    uint8_t shownPalette[256][3] = {};
    PaletteView paletteView;
    // The picture (RGBA bytes, four to a uint32) and its scaling into the box.
    std::vector<uint32_t> picture;
    int pictureWidth = 0, pictureHeight = 0;
    Picture text;
    AxisScale across, down;
    std::vector<uint32_t> scaleRows, scaled;
    double lastFrameMs = -1e9;
};

// The front-end's one record: the functions of a Frontend take no context.
WebState web;

// ---- Presenting ----

// Scales picture rows top .. bottom (inclusive) into the canvas.
void showRows(int top, int bottom) {
    if (web.canvasWidth <= 0 || web.canvasHeight <= 0 || web.pictureWidth == 0) return;
    ScreenRect box = letterboxRect(web.canvasWidth, web.canvasHeight, web.pictureWidth, web.pictureHeight);
    if (box.width <= 0 || box.height <= 0) return;
    if (web.across.source != web.pictureWidth || web.across.destination != box.width)
        web.across = makeAxisScale(web.pictureWidth, box.width);
    if (web.down.source != web.pictureHeight || web.down.destination != box.height)
        web.down = makeAxisScale(web.pictureHeight, box.height);
    int y0, y1;
    destinationSpan(web.down, top, bottom, &y0, &y1);
    if (y1 <= y0) return;
    web.scaled.resize(size_t(box.width) * (y1 - y0));
    // The scaler takes each of the four bytes of a pixel on its own, so RGBA goes through as it is.
    scaleInto(web.picture.data(), web.across, web.down, 0, y0, box.width, y1 - y0, web.scaled.data(),
              size_t(box.width), web.scaleRows);
    webShow(reinterpret_cast<const uint8_t*>(web.scaled.data()), box.x, box.y + y0, box.width, y1 - y0,
            web.fullRedraw);
    web.fullRedraw = false;
}

bool resizePicture(int width, int height) {
    if (web.pictureWidth == width && web.pictureHeight == height) return false;
    web.pictureWidth = width;
    web.pictureHeight = height;
    web.picture.assign(size_t(width) * height, 0);
    return true;
}

bool cursorInside() {
    return textDisplay.cursorVisible && textDisplay.cursorColumn < TextColumns && textDisplay.cursorRow < TextRows;
}

bool textUnchanged(bool blinkOn, bool cursorOn) {
    if (!web.shownValid || web.shownGraphics || textDisplay.videoMode != web.shownMode) return false;
    if (std::memcmp(web.shownCells, textDisplay.cells, sizeof web.shownCells) != 0) return false;
    bool cursor = cursorInside();
    if (cursor != web.shownCursorVisible) return false;
    if (cursor && (textDisplay.cursorColumn != web.shownCursorColumn || textDisplay.cursorRow != web.shownCursorRow ||
                   textDisplay.cursorStart != web.shownCursorStart || textDisplay.cursorEnd != web.shownCursorEnd ||
                   cursorOn != web.shownCursorOn))
        return false;
    if (blinkOn != web.shownBlinkOn)
        for (int i = 1; i < TextColumns * TextRows * 2; i += 2)
            if (textDisplay.cells[i] & 0x80) return false;
    return true;
}

void presentText(double now) {
    bool blinkOn = long(now / BlinkHalfPeriodMs) % 2 == 0, cursorOn = long(now / CursorHalfPeriodMs) % 2 == 0;
    if (textUnchanged(blinkOn, cursorOn) && !web.fullRedraw) return;
    renderTextScreen(web.text, blinkOn, cursorOn);
    if (resizePicture(web.text.width, web.text.height) || web.shownGraphics) web.fullRedraw = true;
    int top = web.text.height, bottom = -1;
    for (int y = 0; y < web.text.height; ++y) {
        uint32_t* row = &web.picture[size_t(y) * web.text.width];
        const uint8_t* from = &web.text.rgba[size_t(y) * web.text.width * 4];
        if (std::memcmp(row, from, size_t(web.text.width) * 4) == 0) continue;
        std::memcpy(row, from, size_t(web.text.width) * 4);
        if (top > y) top = y;
        bottom = y;
    }
    if (web.fullRedraw) showRows(0, web.text.height - 1);
    else if (bottom >= top) showRows(top, bottom);
    std::memcpy(web.shownCells, textDisplay.cells, sizeof web.shownCells);
    web.shownMode = textDisplay.videoMode;
    web.shownCursorVisible = cursorInside();
    web.shownCursorColumn = textDisplay.cursorColumn;
    web.shownCursorRow = textDisplay.cursorRow;
    web.shownCursorStart = textDisplay.cursorStart;
    web.shownCursorEnd = textDisplay.cursorEnd;
    web.shownBlinkOn = blinkOn;
    web.shownCursorOn = cursorOn;
    web.shownGraphics = false;
    web.shownValid = true;
}

// Only the rows of the framebuffer that changed are converted; a palette change converts all.
void presentGraphics(double now) {
    int width = graphics.width, height = graphics.height;
    if (width <= 0 || height <= 0 || graphics.pixels.size() < size_t(width) * height) return;
    bool sameMode = web.shownValid && web.shownGraphics && web.pictureWidth == width && web.pictureHeight == height;
    bool cycling = currentActivity() == Activity::PaletteCycle;
    if (sameMode && graphics.generation == web.shownGeneration && !web.fullRedraw && !cycling) return;
    const PaletteColours& palette = presentedPalette(web.paletteView, graphics.palette, cycling, (long long)now);
    bool all = !sameMode || web.fullRedraw || std::memcmp(web.shownPalette, palette, sizeof web.shownPalette) != 0;
    if (!sameMode) {
        resizePicture(width, height);
        web.shownPixels.assign(size_t(width) * height, 0);
        web.fullRedraw = true;
    }
    uint32_t lookup[256];
    for (int i = 0; i < 256; ++i) {
        uint8_t rgba[4] = {palette[i][0], palette[i][1], palette[i][2], 255};
        std::memcpy(&lookup[i], rgba, 4);
    }
    int top = height, bottom = -1;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = &graphics.pixels[size_t(y) * width];
        uint8_t* shownRow = &web.shownPixels[size_t(y) * width];
        if (!all && std::memcmp(row, shownRow, size_t(width)) == 0) continue;
        uint32_t* out = &web.picture[size_t(y) * width];
        for (int x = 0; x < width; ++x) out[x] = lookup[row[x]];
        std::memcpy(shownRow, row, size_t(width));
        if (top > y) top = y;
        bottom = y;
    }
    std::memcpy(web.shownPalette, palette, sizeof web.shownPalette);
    web.shownGeneration = graphics.generation;
    web.shownGraphics = true;
    web.shownValid = true;
    if (bottom >= top) showRows(top, bottom);
}

void updateTitle() {
    TitleFacts facts = programTitleFacts();
    facts.middle = "Ctrl+left";
    std::string title = hostTitle(facts);
    if (title == web.shownTitle) return;
    web.shownTitle = title;
    webTitle(title.c_str());
}

void presentNow() {
    double now = webNowMs();
    if (graphics.active) presentGraphics(now);
    else presentText(now);
    updateTitle();
}

// ---- The mouse ----

void pointerMotion(int x, int y, int dx, int dy) {
    web.pointerInside = true;
    web.pointerX = x;
    web.pointerY = y;
    double fx, fy;
    pictureFraction(x, y, web.canvasWidth, web.canvasHeight, fx, fy);
    pointerMoved(fx, fy, dx * MickeysPerHostPixel, dy * MickeysPerHostPixel);
}

// The cross-hair stays under the pointer when the picture changes under it; the page's pointer
// is hidden while it stands over a graphics picture.
void pointerAfterEvents() {
    bool overPicture = false;
    if (web.pointerInside && graphics.active) {
        double fx, fy;
        pictureFraction(web.pointerX, web.pointerY, web.canvasWidth, web.canvasHeight, fx, fy);
        pointerMoved(fx, fy, 0, 0);
        overPicture = fx >= 0 && fx < 1 && fy >= 0 && fy < 1;
    }
    if (overPicture != web.pointerHidden) {
        web.pointerHidden = overPicture;
        webPointerHidden(overPicture);
    }
}

void buttonEvent(int host, bool down, int x, int y) {
    if (host < 0 || host > 2) return;
    pointerMotion(x, y, 0, 0);
    if (down) {
        int pc = pcButtonOf(host, web.shiftState & (LeftCtrlDown | RightCtrlDown));
        web.heldAs[host] = pc;
        setMouseButton(pc, true);
    } else {
        setMouseButton(web.heldAs[host], false);
    }
}

// ---- Keys ----

void keyDown(uint8_t scan, int modifiers, bool extended, uint32_t character) {
    KeyModifiers mods{bool(modifiers & 1), bool(modifiers & 2), bool(modifiers & 4)};
    bool altGr = modifiers & 8;
    if (scan == 0 && character == 0) return;
    if (extended) {
        pushKeystroke(extendedKeystroke(scan, mods));
    } else if (scan == ScanEnter || scan == ScanEsc || scan == ScanBackspace || scan == ScanTab) {
        pushKeystroke(controlKeystroke(scan, mods));
    } else if (mods.ctrl && !altGr && character >= 'a' && character <= 'z') {
        pushKeystroke({uint8_t(character - 'a' + 1), scan});
    } else if (mods.ctrl && !altGr && character >= 'A' && character <= 'Z') {
        pushKeystroke({uint8_t(character - 'A' + 1), scan});
    } else if (mods.alt && !mods.ctrl && scan != 0) {
        pushKeystroke(altKeystroke(scan));
    } else if (character != 0) {
        if (uint8_t c = character < 0x80 ? uint8_t(character) : unicodeToCp437(character)) pushKeystroke({c, scan});
    }
}

// The picture carries the system it shows (as Ctrl+F5's in the window); the page reads the link's from it.
void savePicture(bool forLink) {
    std::string name = writeNumberedScreenShot();
    if (!forLink) setTitleMessage(name.empty() ? "no picture could be written" : name + " is downloaded");
    webPictureSaved(name.c_str(), forLink);
}

void hostAction(int what) {
    if (what == SlowerPace) slowerPace();
    else if (what == FasterPace) fasterPace();
    else if (what == SavePicture || what == LinkPicture) savePicture(what == LinkPicture);
    else if (what == Pause) togglePause();
}

// ---- The Frontend ----

void pump() {
    int events[64 * 5];
    for (;;) {
        int n = webTakeEvents(events, 64);
        for (int i = 0; i < n; ++i) {
            const int* e = &events[i * 5];
            switch (e[0]) {
                case KeyDown: keyDown(uint8_t(e[1]), e[2], e[3] != 0, uint32_t(e[4])); break;
                case ShiftState:
                    web.shiftState = uint16_t(e[1]);
                    setShiftState(web.shiftState);
                    break;
                case Pointer: pointerMotion(e[1], e[2], e[3], e[4]); break;
                case Button: buttonEvent(e[1], e[2] != 0, e[3], e[4]); break;
                case HostAction: hostAction(e[1]); break;
                case Resized:
                    web.canvasWidth = webCanvasWidth();
                    web.canvasHeight = webCanvasHeight();
                    web.fullRedraw = true;
                    web.shownValid = false;
                    break;
                case FocusLost:
                    for (int b = 0; b < 3; ++b) setMouseButton(b, false);
                    web.shiftState = 0;
                    setShiftState(0);
                    break;
            }
        }
        if (n < 64) break;
    }
    pointerAfterEvents();
}

// At most one frame a refresh: true when one is due now.
bool frameDue() {
    double now = webNowMs();
    if (now - web.lastFrameMs < 1000.0 / 60 - 1) return false;
    web.lastFrameMs = now;
    return true;
}

// Each frame gives the browser its turn, so that the page paints and its events come in.
void present() {
    if (!web.open || !frameDue()) return;
    presentNow();
    webYield();
}

void waitForEvent(int timeoutMs) {
    if (web.open && frameDue()) presentNow();
    emscripten_sleep(timeoutMs < 1 ? 0 : timeoutMs > 16 ? 16 : timeoutMs);
}

void showHostBox(const char* title, const char* text) { webAlert(title, text); }

bool openWeb(std::string&) {
    web = WebState{};
    web.open = true;
    web.canvasWidth = webCanvasWidth();
    web.canvasHeight = webCanvasHeight();
    setHostMessageBox(showHostBox);
    return true;
}

void closeWeb() {
    web.open = false;
    setHostMessageBox(nullptr);
}

// A browser starts no other program.
int runChild(const char*, char* const*) { return -ENOSYS; }

void tone(int frequencyHz, int durationMs) {
    webTone(frequencyHz, durationMs);
    emscripten_sleep(durationMs);
}

void bell() { webTone(800, 100); }

const Frontend Web = {"web", openWeb, pump, present, waitForEvent, runChild, tone, bell, closeWeb,
                      nullptr, false, false, true};

}  // namespace

const Frontend* webFrontend() { return &Web; }

// The steps drawn since the drawing began, for the page's benchmark.
extern "C" EMSCRIPTEN_KEEPALIVE double tavDrawingSteps() { return double(drawingSteps()); }

// What the text screen shows, for the page's tests: 25 lines of UTF-8.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tavScreenText() {
    static std::string text;
    text = screenText();
    return text.c_str();
}
