// Dialog fields: a one-line editor and the text, letter and real fields built on it.
#pragma once

#include <cstdint>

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

// The key code that ended the most recent field edit (dialogs and lists also keep the key
// they have just read here).
extern uint8_t lastKey;
