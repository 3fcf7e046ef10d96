// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures and texts of what the display shows, written to files on request.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/png.h"
#include "host/renderer.h"

// The extras of every picture of the graphics screen that writeScreenShot writes (the window's
// Ctrl+F5, the headless `shot`); none until a provider is set. Set once at start.
void setGraphicsShotExtras(PngExtras (*provider)());

// The text screen as 25 lines of UTF-8.
bool writeScreenText(const std::string& path);
// The attributes as 25 lines of 80 two-digit hexadecimal values.
bool writeScreenAttributes(const std::string& path);
// A PNG of what the display shows: the text screen as rendered, or the graphics screen as an
// indexed PNG at its own resolution with the current palette.
bool writeScreenShot(const std::string& path);
// A PNG of what the display shows under the first free name tav0001.png … tav9999.png of the
// pictures directory (the user's directory, hostPath, unless one was set), never over an
// existing file; its path, or "" when none could be written.
std::string writeNumberedScreenShot();
// Where writeNumberedScreenShot writes: an absolute directory, made (not its parents) when
// missing; "" for the user's directory.
void setPicturesDirectory(const std::string& path);
// An RGBA picture as PNG.
bool writePicturePng(const std::string& path, const Picture& picture);
// The directory the user started the program in: files written for the user (pictures, the
// screens of a script, the screen at exit) go there even while the program runs in a directory
// of its own. Unset, names stay relative to the current directory.
void setHostDirectory(const std::string& path);
// name as it is when absolute or when no host directory is set, else under the host directory.
std::string hostPath(const std::string& name);
// File for the text screen at the moment the program ends ("" for none).
void setScreenAtExit(const std::string& path);
// The text screen's characters as 25 UTF-8 lines (what writeScreenText writes).
std::string screenText();
