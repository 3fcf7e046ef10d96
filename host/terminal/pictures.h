// SPDX-License-Identifier: GPL-3.0-or-later
// The graphics screen in a terminal: real pixels where the terminal shows them (sixel, the kitty
// graphics protocol), a mosaic of symbols everywhere else. The pictures are made and written by
// a thread of their own, so a slow terminal never slows the drawing down. A frame sends only the
// cells that changed (or one whole picture where that is smaller); it is written in pieces as
// fast as the terminal reads them (where the terminal reports its status, no more than it can
// read in a tenth of a second is on the way), and text cuts in at the next piece.
#pragma once

#include <cstdint>
#include <string>

#include "host/ansiscreen.h"
#include "host/terminal/caps.h"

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
    bool reportsStatus = false;         // answers "CSI 5 n": frames are paced by its answers
};

bool plausibleCells(int width, int height);
// The target with the guessed cell size where its own is not plausible.
PictureTarget withPlausibleCells(PictureTarget target);
// Starts the thread that writes pictures to fd. A picture that cannot be made (no memory for it)
// ends the pictures; the run goes on, and stopPictures leaves a note for the end.
void startPictures(int fd, const PictureTarget& target);
// Cuts what is being written short and ends the thread.
void stopPictures();
// A new terminal size (a resize); the next picture is drawn whole.
void retargetPictures(const PictureTarget& target);
// Hands the graphics screen over to be shown after `before`, changed cells only unless `whole`,
// through `palette` (the graphics screen's own when null); false (and nothing done) while the
// previous picture is still on its way to the terminal. The mosaic draws the pixels of colour
// `marks` (unless -1) bright, in the quadrants of the cells they are in.
bool showPicture(bool whole, const std::string& before, const uint8_t (*palette)[3] = nullptr, int marks = -1);
// Returns once every picture handed over has been written whole.
void waitForPictures();
// Cuts the picture being written short at its next piece, for text to go out at once; returns
// when the thread has stopped writing. What was cut is drawn with the next picture.
void cutPictures();
// Writes short text that goes between pictures (a title, a bell): at once while no picture is
// being written, else before the next piece of it; it never waits.
void writeBesidePictures(const std::string& text);
// A picture was cut short, or the target changed: the graphics screen is to be drawn again
// although it has not changed.
bool picturesOwed();
// The terminal answered a status report ("CSI 0 n"): it has read everything before it.
void pictureStatusReported();
// What the thread has written since it was started.
struct PictureStats {
    long long frames = 0, bytes = 0, largestFrameBytes = 0, wholeFrames = 0;
};
PictureStats pictureStats();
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
