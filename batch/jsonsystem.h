// A system as a documented JSON text, for people and for other programs. Every byte of the
// archive record survives the round trip: each real is written as its 80 bits (20 hexadecimal
// digits, sign and exponent first) with a decimal beside it for people, the note keeps the
// bytes behind its text, and body slots beyond the last body are listed when they hold
// anything.
//
//   {
//     "format": "T.A.V. system", "version": 1,
//     "lastBody": 3, "planetCount": 1,
//     "parameters": {
//       "g": {"value": "1e+25", "bits": "40538459516c3b9a0000"},  // and likewise
//       "radiusRatio", "maxPlanetVelocity", "colorRate", "dt",
//       "view": {"x1", "y1", "x2", "y2"},
//       "videoMode": 10, "videoModeName": "800x600x256",
//       "drawFunction": 4, "drawFunctionName": "Tricky easy",
//       "lockSuns": "Y",      // a one-character text, or the byte as a number 0..255
//       "note": "-", "noteBytes": "012d00…"  // noteBytes: the length byte and 50 characters
//     },
//     "bodies": [{"mass", "radius", "x", "y", "vx", "vy"}, …],  // slots 0 .. lastBody (at most 100)
//     "otherSlots": [{"slot": 57, "mass", …}, …]                 // later slots that are not all zero
//   }
//
// On reading: "bits" is the value when given, and a "value" beside it must agree; a "value"
// alone (a text, or a whole number) is read to the nearest 80-bit real. "noteBytes" and
// "otherSlots" may be left out, the names are for people and are not read, and every other
// field must be there. A field of the wrong kind, a value out of range or a field this format
// does not have is refused with its name.
#pragma once

#include <string>

#include "model/model.h"

// The JSON text of a system.
std::string systemJson(const SystemDesign& design);
// Reads a system from a JSON text; false with a message naming the field.
bool parseSystemJson(const std::string& text, SystemDesign& design, std::string& error);
// Reads a system from a JSON file; false with a message naming the file and the field.
bool readSystemJson(const std::string& path, SystemDesign& design, std::string& error);
