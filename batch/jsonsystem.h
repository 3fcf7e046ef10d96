// SPDX-License-Identifier: GPL-3.0-or-later
// A system as a documented JSON text, for people and for other programs, made to be edited by
// hand. Every byte of the archive record survives the round trip: each real is written as the
// shortest decimal that reads back to the same 80 bits, the note as its text, and body slots
// beyond the last body are listed when they hold anything. Where a decimal or the text cannot
// give the bytes back (a NaN's payload, an encoding the processor never makes, bytes beyond the
// note's end), and for every real and the note when asked for the exact form, the 80 bits (20
// hexadecimal digits, sign and exponent first) and the note's bytes are written beside them.
//
//   {
//     "format": "T.A.V. system", "version": 1,
//     "lastBody": 3, "planetCount": 1,
//     "parameters": {
//       "g": "1e+25",         // exact: {"value": "1e+25", "bits": "40538459516c3b9a0000"}
//       "radiusRatio", "maxPlanetVelocity", "colorRate", "dt",  // likewise
//       "view": {"x1", "y1", "x2", "y2"},
//       "videoMode": 10, "videoModeName": "800x600x256",
//       "drawFunction": 4, "drawFunctionName": "Tricky easy",
//       "lockSuns": "Y",      // a one-character text, or the byte as a number 0..255
//       "note": "-",          // exact: "noteBytes": "012d00…", the length byte and 50 characters
//     },
//     "bodies": [{"mass", "radius", "x", "y", "vx", "vy"}, …],  // slots 0 .. lastBody (at most 100)
//     "otherSlots": [{"slot": 57, "mass", …}, …]                 // later slots that are not all zero
//   }
//
// On reading: a decimal (a text, or a whole number) is read correctly rounded to the nearest
// 80-bit real; "bits" alone is the real. Where both are given and disagree, the value wins (it
// is what a person edits) and a notice says so; likewise the note over "noteBytes" that do not
// hold it. "noteBytes" and "otherSlots" may be left out, the names are for people and are not
// read, and every other field must be there. A field of the wrong kind, a value out of range
// or a field this format does not have is refused with its name.
#pragma once

#include <string>
#include <vector>

#include "model/model.h"

// The JSON text of a system: decimals and the note's text, or with exact every real's bits
// and the note's bytes too.
std::string systemJson(const SystemDesign& design, bool exact = false);
// The texts of several systems as one JSON list of them (what tav random writes).
std::string systemsJson(const std::vector<SystemDesign>& designs);

// A text larger than this holds no system, nor a list of them, and is not read whole.
constexpr size_t MaxSystemTextBytes = 1 << 20;

// Reads one system, or a list of them, from a JSON text; false with a message naming the
// field. What was read in spite of a disagreement (a value over its bits) is added to
// notices, each naming its field.
bool parseSystemsJson(const std::string& text, std::vector<SystemDesign>& designs, std::string& error,
                      std::vector<std::string>* notices = nullptr);
// Reads one system from a JSON text (a list is refused).
bool parseSystemJson(const std::string& text, SystemDesign& design, std::string& error,
                     std::vector<std::string>* notices = nullptr);
