// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/visibletext.h"

#include <cstdio>

namespace {

// The length of the valid UTF-8 sequence at text[i] and its code point; 0 when none starts there
// (a stray continuation byte, an overlong form, a surrogate, a sequence cut short).
size_t utf8Sequence(const std::string& text, size_t i, unsigned& code) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    // C0 and C1 could only begin overlong forms, so they get 0. Leads from F5 up fall into the
    // 3-byte case and are refused on the next line.
    size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead <= 0xDF ? 2 : 0;
    if (lead >= 0xF5 || length == 0 || i + length > text.size()) return 0;
    // Keeps the lead's payload bits: the mask is 1F, 0F or 07 for lengths 2, 3 and 4.
    code = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        unsigned char c = static_cast<unsigned char>(text[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        // For C2 9B, 2 << 6 | 1B gives 9B.
        code = code << 6 | (c & 0x3F);
    }
    // Smallest code point needing each length; E0 80 80 decodes to 0, below 0x800, and is refused
    // as overlong.
    static const unsigned lowest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < lowest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

std::string visibleText(const std::string& text) {
    std::string shown;
    shown.reserve(text.size());
    char escape[8];
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            shown += char(c);
            ++i;
            continue;
        }
        unsigned code = 0;
        size_t length = c >= 0x80 ? utf8Sequence(text, i, code) : 0;
        if (length == 0) {
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            shown += escape;
            // Skips one byte only, so a valid sequence right after a bad byte is still recognised.
            ++i;
        } else if (code <= 0x9F) {
            // Valid two-byte sequences for C1 controls, 80 to 9F, end here and are consumed whole.
            std::snprintf(escape, sizeof escape, "\\u%04x", code);
            shown += escape;
            i += length;
        } else {
            shown.append(text, i, length);
            i += length;
        }
    }
    return shown;
}
