// SPDX-License-Identifier: GPL-3.0-or-later
// Code page 437, the PC's character set, and its Unicode equivalents.
#pragma once

#include <cstdint>
#include <string>

// Unicode code point of each code page 437 character, control codes shown as their glyphs.
extern const uint16_t Cp437ToUnicode[256];

// UTF-8 of one code page 437 character, and of a text of them.
std::string cp437ToUtf8(uint8_t c);
std::string cp437TextToUtf8(const std::string& bytes);
// Appends the UTF-8 of a code point.
void appendUtf8(std::string& out, uint32_t codePoint);
// The code page 437 character for a Unicode code point; 0 when it has none.
uint8_t unicodeToCp437(uint32_t codePoint);
// The next code point of a valid UTF-8 text (as SDL's text events are); advances p.
uint32_t nextCodePoint(const unsigned char*& p);
