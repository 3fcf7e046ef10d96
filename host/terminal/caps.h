// SPDX-License-Identifier: GPL-3.0-or-later
// What the terminal can do: its terminfo entry (with xterm's sequences where the entry has none)
// and what it answers about itself at start (sixel, the kitty graphics protocol, its cell size,
// whether it reports its status), and from these the way the graphics screen is shown.
#pragma once

#include <cstddef>
#include <string>

#include "host/ansiscreen.h"

struct TerminalCaps {
    std::string enterScreen = "\x1b[?1049h", leaveScreen = "\x1b[?1049l";  // the alternate screen
    std::string hideCursor = "\x1b[?25l", showCursor = "\x1b[?25h";
    ColourDepth depth = ColourDepth::Ansi16;
    bool backgroundErase = false;  // erasing fills with the current background colour (bce)
};

// The colours a terminal shows: 24-bit where $COLORTERM says truecolor or 24bit (or terminfo's
// RGB or Tc), 256 where terminfo's colors is 256 or more, else 16.
ColourDepth colourDepthFor(const char* colourTerm, int terminfoColours, bool terminfoRgb);
// The capabilities of $TERM for the terminal on fd.
TerminalCaps readTerminalCaps(int fd);

// ---- The way the graphics screen is shown ----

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
    bool answered = false;      // the primary device attributes came back
    bool sixel = false;         // attribute 4 among them
    bool kitty = false;         // the kitty protocol's query was answered OK
    bool reportsStatus = false;  // the device status report came back ("CSI 0 n")
    int cellWidth = 0, cellHeight = 0;  // pixels of a cell, 0 when not said
};

// What asks: the kitty query (not inside tmux or screen, which take it for a window title:
// $TMUX set, or $TERM screen* or tmux*), the cell size (XTWINOPS 16), the device status and,
// last, the primary device attributes, which every terminal answers, so their reply ends the
// wait: only a terminal that answers nothing at all costs the whole wait.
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

// Writes all of s to fd, again after an interrupted write; stops where the terminal is gone.
void writeAllTo(int fd, const std::string& s);
