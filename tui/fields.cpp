// SPDX-License-Identifier: GPL-3.0-or-later
#include "tui/fields.h"

#include <cmath>
#include <cstdlib>

#include "pc/speaker.h"
#include "pc/textdisplay.h"
#include "tui/input.h"
#include "tui/textscreen.h"

namespace {

// Edits a line of text directly on the screen and turns it into a text, a letter or a real number.
// editLine runs the key loop and the three fields wrap it; textField and realField call it again
// until the text is acceptable, so the key returned is the one that ended the last round. The
// caller's variable is changed as the edit goes on: no exit key restores the old content, and a
// dialog that wants to cancel must keep its own copy.
bool isPrintable(uint8_t k) { return k >= 32 && k <= 126; }

// A stored text may be longer than its field: 11 characters in a field of 8 must give 0 cells to
// blank, not -3.
int atLeastZero(int n) { return n > 0 ? n : 0; }

bool allIn(const std::string& text, const CharSet& allowed) {
    for (char c : text)
        if (!allowed.has(uint8_t(c))) return false;
    return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// pos is the insertion point, from 0 to the text's length, and always stands for screen column x +
// pos. While first is true pos is still 0, because every path that moves it ends the selection
// beforehand.
uint8_t editLine(std::string& text, int maxLen, int x, int y, const CharSet& allowed, const CharSet& exitKeys,
                 const CellArea& clicks) {
    uint8_t key;
    const uint8_t normal = activeScheme.windowBackground();
    auto length = [&] { return int(text.size()); };
    writeText(x, y, text, activeScheme.reverse());
    fillRun(x + length(), y, atLeastZero(maxLen - length()), ' ', normal);
    bool first = true;
    int pos = 0;
    // Ends the selection of the old text that the first printable key replaces.
    auto unselect = [&] {
        // The cell after the text is the cursor's; a text longer than the field (a
        // stored one) has no such cell of its own.
        if (first) setAttrRun(x, y, length() <= maxLen ? length() + 1 : length(), normal);
        first = false;
    };
    setCursorVisible(true);
    for (;;) {
        // The cursor position counts from 0, the cell functions from 1.
        setCursorPosition(x + pos - 1, y - 1);
        uint8_t k = clicks.empty() ? readKey() : readKeyOrClick();
        if (k == KeyClick) {
            InputEvent click = lastClick();
            // The field's own row is tested before clicks, so a click there never ends the edit,
            // even if the area includes that row. With "abc" at column 10, column 13 is still
            // accepted and puts the cursor after the c.
            if (click.row == y) {
                if (click.column >= x && click.column <= x + length()) {
                    unselect();
                    pos = click.column - x;
                }
                continue;
            }
            if (!clicks.has(click.column, click.row)) continue;
            unselect();
            key = KeyClick;
            break;
        }
        // This runs before the exit test, so the key that ends the edit also takes the highlight
        // away. The cells must be back in the normal attribute before typing, since writeChars
        // leaves attributes alone.
        if (first) {
            if (isPrintable(k)) {
                fillRun(x, y, length(), ' ', normal);
                text.clear();
                first = false;
            } else {
                unselect();
            }
        }
        // Exit keys come before typing and cursor movement, so a key in exitKeys is never inserted
        // and never moves the cursor.
        if (exitKeys.has(k)) {
            key = k;
            break;
        }
        if (isPrintable(k)) {
            if (length() < maxLen && allowed.has(k)) {
                text.insert(size_t(pos), 1, char(k));
                writeChars(x + pos, y, text.substr(size_t(pos)));
                ++pos;
            } else {
                soundBell();
            }
            continue;
        }
        switch (k) {
            case KeyLeft:
            case KeyCtrlS:
                if (pos > 0) --pos;
                break;
            case KeyRight:
            case KeyCtrlD:
                if (pos < length()) ++pos;
                break;
            case KeyHome:
            case KeyCtrlA: pos = 0; break;
            case KeyEnd:
            case KeyCtrlF: pos = length(); break;
            case KeyDel:
            case KeyCtrlG:
                if (pos < length()) {
                    text.erase(size_t(pos), 1);
                    // The added blank wipes the cell the text no longer reaches: deleting the b of
                    // "abc" writes "c " from column x + 1.
                    writeChars(x + pos, y, text.substr(size_t(pos)) + " ");
                }
                break;
            case KeyBackspace:
                if (pos > 0) {
                    text.erase(size_t(--pos), 1);
                    writeChars(x + pos, y, text.substr(size_t(pos)) + " ");
                }
                break;
            case KeyCtrlY:
                // Blanking must come before the erase, which shortens length(): in "abcde" with
                // pos 2 it clears 3 cells, afterwards it would clear none.
                fillRun(x + pos, y, length() - pos, ' ', normal);
                text.erase(size_t(pos));
                break;
            default: break;
        }
    }
    setCursorVisible(false);
    fillRun(x + length(), y, atLeastZero(maxLen - length()), ' ', normal);
    return key;
}

uint8_t textField(std::string& text, int size, int x, int y, const CharSet& allowed, const CharSet& exitKeys,
                  const CellArea& clicks) {
    // A text the user leaves as it was given (a stored one, whatever it holds) is not
    // checked again, so passing the field can never trap the user.
    const std::string given = text;
    // The dash can be typed even where allowed lacks it, but then passes only as the whole text or
    // in the text as given; a newly typed "A-B" is edited again.
    CharSet withDash = allowed;
    withDash.add('-');
    for (;;) {
        uint8_t key = editLine(text, size - 1, x, y, withDash, exitKeys, clicks);
        if (text.empty()) {
            text = "-";
            writeChars(x, y, text);
        }
        if (text == "-" || text == given || allIn(text, allowed)) return key;
    }
}

uint8_t charField(uint8_t& letter, int x, int y, const CharSet& allowed, const CharSet& exitKeys,
                  const CellArea& clicks) {
    // Only "-" and the capital letters are edited as they are; any other stored byte starts as
    // an empty field, so it becomes "-" once the field is passed and a letter can be typed.
    std::string work;
    if (letter == '-' || (letter >= 'A' && letter <= 'Z')) work.assign(1, char(letter));
    uint8_t key = editLine(work, 1, x, y, allowed, exitKeys, clicks);
    if (work.empty()) {
        letter = '-';
        writeChars(x, y, "-");
    } else {
        letter = uint8_t(work[0]);
    }
    return key;
}

// The ten characters of the edit match what realToText gives at width 6. Its leading blank for a
// positive number cannot be typed here, but textToReal skips it. The value is read back from the
// text even when nothing was typed, so 1234, shown as " 1.2E+0003", is stored as 1200.
uint8_t realField(real80& value, int x, int y, const CharSet& exitKeys, const CellArea& clicks) {
    CharSet allowed;
    allowed.add('+').add('-').add('.').add('E').add('e').addRange('0', '9');
    std::string text = realToText(value, 6);
    bool isNumber;
    uint8_t key;
    do {
        key = editLine(text, 10, x, y, allowed, exitKeys, clicks);
        isNumber = textToReal(text, value);
    } while (!isNumber);
    return key;
}

void labelledText(int x, int y, const std::string& label, const std::string& value) {
    writeText(x, y, label, activeScheme.light());
    writeChars(x + int(label.size()) + 1, y, value);
}

bool textToReal(const std::string& text, real80& value) {
    // Set first, so that every early return leaves 0 behind.
    value = 0;
    size_t i = 0, n = text.size();
    while (i < n && text[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::string whole, fraction;
    while (i < n && isDigit(text[i])) whole += text[i++];
    bool point = i < n && text[i] == '.';
    if (point) {
        ++i;
        while (i < n && isDigit(text[i])) fraction += text[i++];
    }
    // A lone point is enough, so "." is 0, while "", "-" and "E5" are refused.
    if (whole.empty() && fraction.empty() && !point) return false;
    int exponent = 0;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
        if (i >= n || !isDigit(text[i])) return false;
        while (i < n && isDigit(text[i])) {
            exponent = exponent * 10 + (text[i++] - '0');
            // Checked after each digit, which also keeps the int from overflowing on a long run of
            // digits. 4998 is the largest magnitude that passes.
            if (exponent >= 4999) return false;
        }
        if (negativeExponent) exponent = -exponent;
    }
    if (i != n) return false;
    // A canonical form that strtold reads to the nearest 80-bit value ("." alone is 0).
    std::string canonical = std::string(negative ? "-" : "") + (whole.empty() ? "0" : whole) + "." +
                            (fraction.empty() ? "0" : fraction) + "E" + std::to_string(exponent);
    real80 v = parseReal80(canonical.c_str(), nullptr);
    // The exponent limit alone does not ensure a fit: 1E4950 passes it, yet lies above the 80-bit
    // maximum of about 1.19E4932.
    if (isInf80(v)) return false;
    value = v;
    return true;
}
