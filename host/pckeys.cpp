// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/pckeys.h"

#include <cctype>
#include <cstring>

namespace {

// Scan codes of the US layout's character keys, by the unshifted and the shifted character.
struct KeyRow {
    uint8_t scanCode;
    const char* plain;
    const char* shifted;
};
const KeyRow CharacterKeys[] = {
    {0x02, "1", "!"}, {0x03, "2", "@"}, {0x04, "3", "#"}, {0x05, "4", "$"}, {0x06, "5", "%"},
    {0x07, "6", "^"}, {0x08, "7", "&"}, {0x09, "8", "*"}, {0x0A, "9", "("}, {0x0B, "0", ")"},
    {0x0C, "-", "_"}, {0x0D, "=", "+"}, {0x1A, "[", "{"}, {0x1B, "]", "}"}, {0x27, ";", ":"},
    {0x28, "'", "\""}, {0x29, "`", "~"}, {0x2B, "\\", "|"}, {0x33, ",", "<"}, {0x34, ".", ">"},
    {0x35, "/", "?"}, {0x39, " ", " "},
};
// The index is the scan code's distance from 0x10, so the zeros keep the gaps between the key
// rows: a is at 14, giving 0x1E, and z at 28, giving 0x2C.
const char LetterRows[] = "qwertyuiop\0\0\0\0asdfghjkl\0\0\0\0\0zxcvbnm";  // from scan code 0x10

uint8_t letterScanCode(char letter) {
    char l = char(std::tolower(uint8_t(letter)));
    // sizeof counts the closing zero, and the gaps are zeros too, so l != 0 keeps a zero character
    // from matching one of them.
    for (int i = 0; i < int(sizeof LetterRows); ++i)
        if (LetterRows[i] == l && l != 0) return uint8_t(0x10 + i);
    return 0;
}

struct NamedKey {
    const char* name;
    Keystroke key;
};
const NamedKey NamedKeys[] = {
    {"Enter", {13, ScanEnter}},     {"Esc", {27, ScanEsc}},         {"Tab", {9, ScanTab}},
    {"Backspace", {8, ScanBackspace}}, {"Space", {32, ScanSpace}},
    {"Up", {0, ScanUp}},            {"Down", {0, ScanDown}},        {"Left", {0, ScanLeft}},
    {"Right", {0, ScanRight}},      {"Home", {0, ScanHome}},        {"End", {0, ScanEnd}},
    {"PgUp", {0, ScanPgUp}},        {"PgDn", {0, ScanPgDn}},        {"Ins", {0, ScanIns}},
    {"Del", {0, ScanDel}},          {"F1", {0, ScanF1}},            {"F2", {0, ScanF2}},
    {"F3", {0, ScanF3}},            {"F4", {0, ScanF4}},            {"F5", {0, ScanF5}},
    {"F6", {0, ScanF6}},            {"F7", {0, ScanF7}},            {"F8", {0, ScanF8}},
    {"F9", {0, ScanF9}},            {"F10", {0, ScanF10}},          {"F11", {0, ScanF11}},
    {"F12", {0, ScanF12}},
    // The names other programs give these keys.
    {"Return", {13, ScanEnter}},    {"Escape", {27, ScanEsc}},      {"PageUp", {0, ScanPgUp}},
    {"PageDown", {0, ScanPgDn}},    {"Insert", {0, ScanIns}},       {"Delete", {0, ScanDel}},
};

}  // namespace

Keystroke keystrokeForCharacter(uint8_t c) {
    // Both cases share a scan code but keep their own character: A gives 65 and a gives 97, each
    // with 0x1E. Bytes from 128 up don't count as letters, whatever the locale says.
    if (std::isalpha(c) && c < 128) return {c, letterScanCode(char(c))};
    for (const KeyRow& row : CharacterKeys)
        if (c == uint8_t(row.plain[0]) || c == uint8_t(row.shifted[0])) return {c, row.scanCode};
    // These control characters have keys of their own; others, such as 1, fall through to scan
    // code 0.
    if (c == 13) return {13, ScanEnter};
    if (c == 27) return {27, ScanEsc};
    if (c == 8) return {8, ScanBackspace};
    if (c == 9) return {9, ScanTab};
    return {c, 0};
}

Keystroke keystrokeForCtrlLetter(char letter) {
    char l = char(std::tolower(uint8_t(letter)));
    // The letter's place in the alphabet, so C gives 3 with scan code 0x2E. The argument must be a
    // letter, as nothing here checks it.
    return {uint8_t(l - 'a' + 1), letterScanCode(l)};
}

Keystroke keystrokeForExtended(uint8_t scanCode) { return {0, scanCode}; }

bool keystrokeByName(const std::string& name, Keystroke& out) {
    // A single byte is taken as the character itself, so this case succeeds even for one that no
    // key types.
    if (name.size() == 1) {
        out = keystrokeForCharacter(uint8_t(name[0]));
        return true;
    }
    for (const NamedKey& k : NamedKeys)
        if (strcasecmp(name.c_str(), k.name) == 0) {
            out = k.key;
            return true;
        }
    // Exactly one letter may follow the prefix, which meets what keystrokeForCtrlLetter needs.
    // Ctrl-1 is an unknown name and leaves out as it was.
    if (name.size() == 6 && strncasecmp(name.c_str(), "Ctrl-", 5) == 0 && std::isalpha(uint8_t(name[5]))) {
        out = keystrokeForCtrlLetter(name[5]);
        return true;
    }
    return false;
}
