// SPDX-License-Identifier: GPL-3.0-or-later
// The graphics screen in a terminal: real pixels where the terminal shows them (sixel, the kitty
// graphics protocol), a mosaic of symbols everywhere else. What the terminal can do is asked at
// start; the pictures are made and written by a thread of their own, one frame at a time, so a
// slow terminal never slows the drawing down and never falls behind by more than a frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/ansiscreen.h"

// ---- The choice ----

enum class PictureWay {
    Auto,     // asked of the terminal: sixel or kitty where it has them, else symbols
    Sixel,    // sixel images
    Kitty,    // the kitty graphics protocol
    Symbols,  // the mosaic with the finer symbols too (sextants, braille)
    Off,      // no terminal graphics: the mosaic in blocks and quadrants, which every font has
};

// "auto", "sixel", "kitty", "symbols" or "off"; false for anything else.
bool parsePictureWay(const std::string& name, PictureWay& way);
const char* pictureWayName(PictureWay way);
// Set once at start (--graphics); Auto unless set.
void setPictureWayOption(PictureWay way);
PictureWay pictureWayOption();

// ---- What the terminal says about itself ----

struct TerminalGraphicsReplies {
    bool answered = false;  // the primary device attributes came back
    bool sixel = false;     // attribute 4 among them
    bool kitty = false;     // the kitty protocol's query was answered OK
    int cellWidth = 0, cellHeight = 0;  // pixels of a cell, 0 when not said
};

// What asks: the kitty query (not inside tmux or screen, which take it for a window title:
// $TMUX set, or $TERM screen* or tmux*), the cell size (XTWINOPS 16) and, last, the primary
// device attributes, which every terminal answers, so their reply ends the wait.
std::string graphicsQuery(const char* term, const char* tmux);
// Reads the replies out of bytes the terminal sent; whatever is no reply (keys typed meanwhile)
// is appended to `other`. True once the device attributes have been seen. A reply longer than
// 256 bytes is no reply.
bool parseGraphicsReplies(const char* bytes, size_t length, TerminalGraphicsReplies& replies, std::string& other);
// Sends the query on outFd and reads the replies from inFd (in raw mode) for up to timeoutMs.
TerminalGraphicsReplies queryTerminalGraphics(int inFd, int outFd, int timeoutMs, const std::string& query,
                                              std::string& other);
// The way to use: the option, or for Auto what the replies and the environment say.
PictureWay choosePictureWay(PictureWay option, const TerminalGraphicsReplies& replies, const char* term,
                            const char* termProgram);

// ---- Showing ----

// The pixels of a cell the pictures believe: a terminal that says a size outside these (a
// cell of 999,999 pixels) is taken to have cells of the guessed size.
constexpr int MinCellWidth = 4, MaxCellWidth = 64, MinCellHeight = 8, MaxCellHeight = 128;
constexpr int GuessedCellWidth = 10, GuessedCellHeight = 20;
// The widest picture made of pixels, whatever the terminal's size.
constexpr int MaxPictureWidth = 7680;

struct PictureTarget {
    PictureWay way = PictureWay::Off;  // never Auto
    ColourDepth depth = ColourDepth::TrueColour;
    int columns = 80, rows = 25;        // the terminal's cells
    int cellWidth = 0, cellHeight = 0;  // pixels of a cell (sixel and kitty)
};

// Writes all of s to fd, again after an interrupted write; stops where the terminal is gone.
void writeAllTo(int fd, const std::string& s);
bool plausibleCells(int width, int height);
// The target with the guessed cell size where its own is not plausible.
PictureTarget withPlausibleCells(PictureTarget target);
// Starts the thread that writes pictures to fd. A picture that cannot be made (no memory for it)
// ends the pictures; the run goes on, and stopPictures leaves a note for the end.
void startPictures(int fd, const PictureTarget& target);
// Waits for what was handed over and ends the thread.
void stopPictures();
// A new terminal size (a resize); the next picture is drawn whole.
void retargetPictures(const PictureTarget& target);
// Hands the graphics screen over to be shown after `before`, changed cells or tiles only unless
// `whole`, through `palette` (the graphics screen's own when null); false (and nothing done)
// while the previous picture is still being written.
bool showPicture(bool whole, const std::string& before, const uint8_t (*palette)[3] = nullptr);
// Returns once every picture handed over has been written.
void waitForPictures();
// What the thread has written since it was started.
struct PictureStats {
    long long frames = 0, bytes = 0, largestFrameBytes = 0;
};
PictureStats pictureStats();
// What takes every kitty protocol image away.
extern const char KittyEraseAll[];
// Takes pictures off the screen before text is shown (the kitty protocol's images stay over
// text otherwise); the next picture is drawn whole. Returns what to write.
std::string pictureErasure();
// The pixels the pictures show: the picture's place on the terminal in pixels.
struct PictureBox {
    int left = 0, top = 0;        // in cells, 0-based
    int columns = 0, rows = 0;    // cells it spans
    int width = 0, height = 0;    // pixels of the image (sixel and kitty); 0 for the mosaic
};
PictureBox pictureBoxFor(const PictureTarget& target);

// ---- Encoding (for the thread, the benchmarks and the tests) ----

// An RGB image (3 bytes a pixel) scaled to width × height, each pixel the area-weighted mean
// of the source pixels it covers.
void scaleRgb(const uint8_t* source, int sourceWidth, int sourceHeight, uint8_t* target, int width, int height);
// A sixel image of an RGB image (libchafa's encoder), to be written at the cursor.
std::string sixelImage(const uint8_t* rgb, int width, int height);
// A kitty protocol image of an RGB image, zlib-compressed, with id `imageId`, placed at the
// cursor over columns × rows cells, the cursor left where it was; replaces an image of that id.
std::string kittyImage(const uint8_t* rgb, int width, int height, int columns, int rows, uint32_t imageId);
