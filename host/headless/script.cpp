// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/headless/script.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "formats/cp437.h"
#include "host/pckeys.h"
#include "pc/mouse.h"

namespace {

// Blanks are space, tab and carriage return. A string of nothing else returns "" here, before npos
// could reach substr as a start.
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Accepts s only when strtol has used the whole of it, so "12x" fails, and so does "", which would
// otherwise read as 0. A number too large for a long comes back as the largest or smallest long
// and fails the range test. min and max must themselves fit an int, as the result is narrowed to
// one. On failure out keeps its old value.
bool parseInt(const std::string& s, long min, long max, int& out, int base = 10) {
    if (s.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, base);
    if (*end != 0 || v < min || v > max) return false;
    out = int(v);
    return true;
}

// Names must match exactly, in lower case. The number stored ends up as a bit position in
// deliverOne, which tests mouse.untakenPresses with 1 << button.
bool parseButton(const std::string& s, int& out) {
    if (s == "left") out = LeftButton;
    else if (s == "right") out = RightButton;
    else if (s == "middle") out = MiddleButton;
    else return false;
    return true;
}

// Decodes UTF-8 into code page 437 keystrokes; false at a character the PC cannot type.
bool typedKeys(const std::string& text, std::vector<Keystroke>& keys, std::string& bad) {
    // Each round takes one character: the lead byte gives the length and the top bits, each
    // further byte adds six bits. For é, bytes C3 A9, the lead leaves 3, and 3 << 6 | 0x29 is
    // 0xE9, its Unicode number.
    for (size_t i = 0; i < text.size();) {
        uint8_t b = uint8_t(text[i]);
        uint32_t cp;
        int len;
        if (b < 0x80) cp = b, len = 1;
        else if ((b & 0xE0) == 0xC0) cp = b & 0x1F, len = 2;
        else if ((b & 0xF0) == 0xE0) cp = b & 0x0F, len = 3;
        else if ((b & 0xF8) == 0xF0) cp = b & 0x07, len = 4;
        else { bad = text.substr(i, 1); return false; }
        // A sequence cut short by the end of the text stops here, before the loop below would
        // index past it.
        if (i + len > text.size()) { bad = text.substr(i); return false; }
        for (int k = 1; k < len; ++k) cp = (cp << 6) | (uint8_t(text[i + k]) & 0x3F);
        // ASCII has the same codes in code page 437 and needs no lookup. A 0 stands for "no such
        // character", so a NUL in the text is refused as well.
        uint8_t c = cp < 128 ? uint8_t(cp) : unicodeToCp437(cp);
        if (c == 0) { bad = text.substr(i, len); return false; }
        keys.push_back(keystrokeForCharacter(c));
        i += len;
    }
    return true;
}

// Turns one line into at most one command; a blank line or a comment succeeds and adds nothing.
// Each failure uses the comma operator to set why and return false in one statement, leaving
// before push_back, so a half-filled command never reaches out.
bool parseLine(const std::string& raw, int lineNo, std::vector<ScriptCommand>& out, std::string& why) {
    std::string line = raw;
    // getline leaves the '\r' of a CRLF line in place. The type command cuts its text from line,
    // not from the trimmed body, and would otherwise type it as a key.
    if (line.size() && line.back() == '\r') line.pop_back();
    std::string body = trim(line);
    if (body.empty() || body[0] == '#') return true;
    size_t sp = body.find_first_of(" \t");
    std::string word = body.substr(0, sp);
    std::string rest = sp == std::string::npos ? "" : trim(body.substr(sp));
    ScriptCommand c;
    c.line = lineNo;
    std::istringstream args(rest);
    std::string x, y;
    if (word == "key") {
        c.op = ScriptOp::Key;
        if (!keystrokeByName(rest, c.key))
            return why = "unknown key \"" + rest + "\" (a character, Enter, Esc, Tab, Backspace, Space, Up, Down, Left, "
                         "Right, Home, End, PgUp, PgDn, Ins, Del, F1 ... F12 or Ctrl-A ... Ctrl-Z)",
                   false;
    } else if (word == "type") {
        // With "  type  hi" the word is found at 2, the text starts at 2 + 4 + 1 = 7, and " hi" is
        // typed. A line with only blanks after the word gives no keys, since body has lost them
        // and sp is npos.
        c.op = ScriptOp::Type;
        // The text is everything after one blank, so leading and trailing blanks can be typed.
        std::string text = sp == std::string::npos ? "" : line.substr(line.find(word) + word.size() + 1);
        std::string bad;
        if (!typedKeys(text, c.keys, bad)) return why = "\"" + bad + "\" has no code page 437 character", false;
    } else if (word == "mouse") {
        c.op = ScriptOp::Mouse;
        // A missing number leaves its string empty, which parseInt refuses.
        args >> x >> y;
        if (!parseInt(x, -1000000, 1000000, c.a) || !parseInt(y, -1000000, 1000000, c.b))
            return why = "mouse needs two whole numbers of mickeys", false;
    } else if (word == "press" || word == "release" || word == "click") {
        c.op = word == "press" ? ScriptOp::Press : word == "release" ? ScriptOp::Release : ScriptOp::Click;
        if (!parseButton(rest, c.a)) return why = "the button must be left, right or middle", false;
    } else if (word == "point") {
        c.op = ScriptOp::Point;
        args >> x >> y;
        // The ranges let 0 through only for the pair 0 0; the last test refuses a single zero,
        // such as "5 0".
        if (!parseInt(x, 0, 80, c.a) || !parseInt(y, 0, 25, c.b) || (c.a == 0) != (c.b == 0))
            return why = "point needs a column 1..80 and a row 1..25, or 0 0", false;
    } else if (word == "wheel") {
        c.op = ScriptOp::Wheel;
        if (!parseInt(rest, -1000, 1000, c.a)) return why = "wheel needs a whole number of steps", false;
    } else if (word == "shift") {
        c.op = ScriptOp::Shift;
        // Read in base 16, so "10" means 16. The upper bound matches the uint16_t that deliverOne
        // casts the value to.
        if (!parseInt(rest, 0, 0xFFFF, c.a, 16)) return why = "shift needs a hexadecimal value up to FFFF", false;
    } else if (word == "date") {
        // Year, month and day go into a, b and c, the order in which execute passes them to
        // setFixedDate.
        c.op = ScriptOp::Date;
        if (std::sscanf(rest.c_str(), "%d-%d-%d", &c.a, &c.b, &c.c) != 3 || c.a < 1900 || c.a > 9999 ||
            c.b < 1 || c.b > 12 || c.c < 1 || c.c > 31)
            return why = "date must be YYYY-MM-DD", false;
    } else if (word == "time") {
        c.op = ScriptOp::Time;
        if (std::sscanf(rest.c_str(), "%d:%d:%d", &c.a, &c.b, &c.c) != 3 || c.a < 0 || c.a > 23 || c.b < 0 ||
            c.b > 59 || c.c < 0 || c.c > 59)
            return why = "time must be HH:MM:SS", false;
    } else if (word == "wait") {
        c.op = ScriptOp::Wait;
        // Refusing an argument catches a line such as "wait 5", where polls was probably meant.
        if (!rest.empty()) return why = "wait takes nothing", false;
    } else if (word == "polls") {
        c.op = ScriptOp::Polls;
        // The limit stays below the largest 32-bit int, 2147483647.
        if (!parseInt(rest, 0, 2000000000, c.a)) return why = "polls needs a count", false;
    } else if (word == "screen" || word == "attrs" || word == "shot") {
        c.op = word == "screen" ? ScriptOp::Screen : word == "attrs" ? ScriptOp::Attrs : ScriptOp::Shot;
        if (rest.empty()) return why = word + " needs a file name", false;
        // The whole rest of the line is the name, so it may contain blanks and needs no quotes.
        c.path = rest;
    } else {
        return why = "unknown command \"" + word + "\"", false;
    }
    out.push_back(c);
    return true;
}

}  // namespace

// Stops at the first bad line. commands is added to, not cleared, and after a failure still holds
// the commands of the lines before; loadHeadlessScript passes a fresh list.
bool parseScript(const std::string& text, std::vector<ScriptCommand>& commands, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        // Blank lines and comments count too, so the number in a message is the one an editor
        // shows.
        ++lineNo;
        std::string why;
        if (!parseLine(line, lineNo, commands, why)) {
            error = "script line " + std::to_string(lineNo) + ": " + why;
            return false;
        }
    }
    return true;
}
