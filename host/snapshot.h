// Pictures and texts of what the display shows, written to files on request.
#pragma once

#include <string>

#include "host/renderer.h"

// The text screen as 25 lines of UTF-8.
bool writeScreenText(const std::string& path);
// The attributes as 25 lines of 80 two-digit hexadecimal values.
bool writeScreenAttributes(const std::string& path);
// A PNG of what the display shows: the text screen as rendered, or the graphics screen as an
// indexed PNG at its own resolution with the current palette.
bool writeScreenShot(const std::string& path);
// An RGBA picture as PNG.
bool writePicturePng(const std::string& path, const Picture& picture);
// File for the text screen at the moment the program ends ("" for none).
void setScreenAtExit(const std::string& path);
// The text screen's characters as 25 UTF-8 lines (what writeScreenText writes).
std::string screenText();
