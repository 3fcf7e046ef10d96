// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog fields: a one-line editor and the text, letter and real fields built on it.
//
// Every editor works in place at a cell of the screen and returns the key that ended it; what
// that key means is the dialog's decision.
#pragma once

#include <cstdint>
#include <string>

#include "numeric/real80.h"

// A set of byte values 0..255: characters a field accepts, or key codes that end an edit.
struct CharSet {
    uint8_t bits[32] = {};

    bool has(uint8_t v) const { return bits[v >> 3] & (1 << (v & 7)); }
    CharSet& add(uint8_t v) {
        bits[v >> 3] |= uint8_t(1 << (v & 7));
        return *this;
    }
    CharSet& addRange(uint8_t first, uint8_t last) {
        for (int v = first; v <= last; ++v) add(uint8_t(v));
        return *this;
    }
};

// Cells left..right of rows top..bottom, inclusive; empty by default.
struct CellArea {
    int left = 1, top = 1, right = 0, bottom = 0;

    bool empty() const { return right < left || bottom < top; }
    bool has(int column, int row) const {
        return column >= left && column <= right && row >= top && row <= bottom;
    }
};

// ---- Editors ----

// Edits text in place in a field of maxLen cells at (x, y) until a key of exitKeys is read,
// which it returns. The old text shows selected and the first printable key replaces it;
// a key not in allowed, or one more than maxLen characters, rings the bell. A text longer
// than maxLen is shown whole and only shortened by the user.
// Clicks, under the pointing rule, where clicks is not empty: one on the field's own row goes on
// editing (on the text, the cursor goes to the cell clicked); one elsewhere in clicks ends the
// edit with KeyClick (lastClick says where); others do nothing. Where clicks is empty a click is
// Enter, as readKey has it.
uint8_t editLine(std::string& text, int maxLen, int x, int y, const CharSet& allowed, const CharSet& exitKeys,
                 const CellArea& clicks = {});
// Free text of at most size - 1 typed characters; an empty result becomes "-", which can
// always be typed alone. A changed text with a character outside allowed is edited again.
uint8_t textField(std::string& text, int size, int x, int y, const CharSet& allowed, const CharSet& exitKeys,
                  const CellArea& clicks = {});
// One character; deleting it leaves "-". A letter the user does not touch stays as it was.
uint8_t charField(uint8_t& letter, int x, int y, const CharSet& allowed, const CharSet& exitKeys,
                  const CellArea& clicks = {});
// The value in the ten-character exponent form, edited until the text is a number; the
// value of the text is stored every time (0 while it is not a number).
uint8_t realField(real80& value, int x, int y, const CharSet& exitKeys, const CellArea& clicks = {});

// The label in `light` at (x, y), then the value's characters one blank after it, keeping
// the cells' attributes.
void labelledText(int x, int y, const std::string& label, const std::string& value);

// ---- Real numbers as typed ----

// A number is: optional leading blanks, an optional sign, digits with an optional decimal
// point (at least a digit or the point), an optional exponent ("E" or "e", optional sign,
// digits, magnitude below 4999), nothing after it, and a value that fits the 80-bit real.
// Gives the nearest real and true, or 0 and false.
bool textToReal(const std::string& text, real80& value);
