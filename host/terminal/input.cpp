// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/terminal/input.h"


#include "formats/cp437.h"
#include "host/keyvariants.h"
#include "host/pckeys.h"

namespace {

enum class Step { Done, NeedMore };

constexpr size_t MaxSequenceBytes = 64;
constexpr int ParameterLimit = 65535;

void key(std::vector<TerminalEvent>& out, Keystroke k) {
    TerminalEvent e;
    e.kind = TerminalEvent::Key;
    e.key = k;
    out.push_back(e);
}

// xterm's modifier parameter: 1 + (1 shift, 2 alt, 4 ctrl).
KeyModifiers modifiersOf(int param) {
    int bits = param > 1 ? param - 1 : 0;
    return {bool(bits & 1), bool(bits & 4), bool(bits & 2)};
}

// The keys of "CSI n ~".
uint8_t tildeKey(int n) {
    switch (n) {
        case 1: case 7: return ScanHome;
        case 2: return ScanIns;
        case 3: return ScanDel;
        case 4: case 8: return ScanEnd;
        case 5: return ScanPgUp;
        case 6: return ScanPgDn;
        case 11: case 12: case 13: case 14: case 15: return uint8_t(ScanF1 + n - 11);
        case 17: case 18: case 19: case 20: case 21: return uint8_t(ScanF6 + n - 17);
        case 23: return ScanF11;
        case 24: return ScanF12;
        default: return 0;
    }
}

// The keys of a final letter (CSI or SS3): arrows, Home, End, F1 … F4.
uint8_t letterKey(char c) {
    switch (c) {
        case 'A': return ScanUp;
        case 'B': return ScanDown;
        case 'C': return ScanRight;
        case 'D': return ScanLeft;
        case 'H': return ScanHome;
        case 'F': return ScanEnd;
        case 'P': return ScanF1;
        case 'Q': return ScanF2;
        case 'R': return ScanF3;
        case 'S': return ScanF4;
        default: return 0;
    }
}

// The decimal parameters between ';', each the digits it starts with (0 for none), saturated
// at ParameterLimit: no terminal's number, however long, overflows.
std::vector<int> numbers(const std::string& params) {
    std::vector<int> v;
    size_t i = 0;
    while (i <= params.size()) {
        size_t end = params.find(';', i);
        if (end == std::string::npos) end = params.size();
        int n = 0;
        for (size_t d = i; d < end && params[d] >= '0' && params[d] <= '9'; ++d)
            n = n > (ParameterLimit - (params[d] - '0')) / 10 ? ParameterLimit : n * 10 + (params[d] - '0');
        v.push_back(n);
        i = end + 1;
    }
    return v;
}

int clampedCell(int n) { return n < 1 ? 1 : n > MaxCellCoordinate ? MaxCellCoordinate : n; }

void mouseReport(const std::vector<int>& p, bool press, std::vector<TerminalEvent>& out) {
    if (p.size() < 3) return;
    int b = p[0];
    if ((b & 64) && (b & 3) > 1) return;  // a wheel's sideways steps
    TerminalEvent e;
    e.kind = TerminalEvent::Mouse;
    e.column = clampedCell(p[1]);
    e.row = clampedCell(p[2]);
    e.ctrl = b & 16;
    e.alt = b & 8;
    if (b & 64) {
        if (press) e.wheel = (b & 1) ? 1 : -1;
    } else if (!(b & 32) && (b & 3) != 3) {
        e.button = b & 3;
        e.down = press;
    }
    out.push_back(e);
}

// One CSI sequence: s holds everything after "ESC [", final its last byte.
void csi(const std::string& s, std::vector<TerminalEvent>& out) {
    char final = s.back();
    if (s[0] == '<') {
        if (final == 'M' || final == 'm') mouseReport(numbers(s.substr(1, s.size() - 2)), final == 'M', out);
        return;
    }
    if (s[0] == '[') {  // the Linux console's F1 … F5
        if (final >= 'A' && final <= 'E') key(out, keystrokeForExtended(uint8_t(ScanF1 + final - 'A')));
        return;
    }
    if (s[0] == '?' || s[0] == '>') return;  // a late answer about the terminal itself
    std::vector<int> p = numbers(s.substr(0, s.size() - 1));
    KeyModifiers mods = modifiersOf(p.size() > 1 ? p[1] : 0);
    if (final == 'n' && p.size() == 1 && p[0] == 0) {
        TerminalEvent e;
        e.kind = TerminalEvent::StatusOk;
        out.push_back(e);
    } else if (final == '~' || final == '^' || final == '$' || final == '@') {
        // rxvt writes its modifiers in the final byte: ^ Ctrl, $ Shift, @ Ctrl and Shift.
        if (final == '^') mods = {false, true, false};
        else if (final == '$') mods = {true, false, false};
        else if (final == '@') mods = {true, true, false};
        if (uint8_t scan = tildeKey(p[0])) key(out, extendedKeystroke(scan, mods));
    } else if (final == 'Z') {
        key(out, controlKeystroke(ScanTab, {true, false, false}));
    } else if (uint8_t scan = letterKey(final)) {
        key(out, extendedKeystroke(scan, mods));
    }
}

// Length of the UTF-8 sequence that starts with lead; 0 for a byte that cannot start one.
int utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

// A byte that is not part of an escape sequence, or a UTF-8 character. alt: it followed an Esc.
Step plain(const std::string& s, size_t& at, bool alt, std::vector<TerminalEvent>& out) {
    unsigned char b = s[at];
    int length = utf8Length(b);
    if (length == 0) {
        ++at;
        return Step::Done;
    }
    if (at + length > s.size()) return Step::NeedMore;
    uint32_t code = b;
    if (length > 1) {
        code = b & (0x7F >> length);
        for (int i = 1; i < length; ++i) code = (code << 6) | (uint8_t(s[at + i]) & 0x3F);
    }
    at += length;
    KeyModifiers mods{false, false, alt};
    if (code == 0x7F || code == 0x08) key(out, controlKeystroke(ScanBackspace, mods));
    else if (code == 0x0D) key(out, controlKeystroke(ScanEnter, mods));
    else if (code == 0x09) key(out, controlKeystroke(ScanTab, mods));
    else if (code == 0x1B) key(out, controlKeystroke(ScanEsc, mods));
    else if (code >= 1 && code <= 26) key(out, alt ? altKeystroke(keystrokeForCtrlLetter(char('a' + code - 1)).scanCode)
                                                   : keystrokeForCtrlLetter(char('a' + code - 1)));
    else if (code >= 32) {
        uint8_t c = unicodeToCp437(code);
        if (c == 0) return Step::Done;  // no code page 437 character for it
        Keystroke k = keystrokeForCharacter(c);
        key(out, alt ? altKeystroke(k.scanCode) : k);
    }
    return Step::Done;
}

// Where the string from `from` (after its introducer) ends: past its ST (Esc \\) or BEL; npos
// while it has not ended.
size_t stringEnd(const std::string& s, size_t from) {
    for (size_t i = from; i < s.size(); ++i) {
        if (s[i] == '\a') return i + 1;
        if (s[i] == 0x1B && i + 1 < s.size() && s[i + 1] == '\\') return i + 2;
    }
    return std::string::npos;
}

// An APC, OSC or DCS string at `at` (nothing a key sends: answers that came late): dropped
// whole once it has ended, and past MaxStringBytes dropped as it comes.
Step skipString(TerminalInput& in, const std::string& s, size_t& at) {
    size_t end = stringEnd(s, at + 2);
    if (end != std::string::npos) {
        at = end;
        return Step::Done;
    }
    if (s.size() - at <= MaxStringBytes) return Step::NeedMore;
    in.droppingString = true;
    at = s.size() - (s.back() == 0x1B ? 1 : 0);  // an Esc at the end may start its ST
    return Step::Done;
}

// One event from s at `at`, or NeedMore when the sequence there has not ended yet.
Step decodeOne(TerminalInput& in, const std::string& s, size_t& at, std::vector<TerminalEvent>& out) {
    if (in.droppingString) {
        size_t end = stringEnd(s, at);
        in.droppingString = end == std::string::npos;
        at = in.droppingString ? s.size() - (s.back() == 0x1B ? 1 : 0) : end;
        return in.droppingString && at < s.size() ? Step::NeedMore : Step::Done;
    }
    if (s[at] != 0x1B) return plain(s, at, false, out);
    if (at + 1 >= s.size()) return Step::NeedMore;
    char second = s[at + 1];
    if (second == '[') {
        size_t start = at + 2, i = start;
        if (i < s.size() && s[i] == '[') {
            ++i;  // "ESC [ [ A": the final byte follows at once
        } else {
            // rxvt ends a Shift form with $ (elsewhere an intermediate byte, as in "CSI ? … $ y").
            bool rxvtShift = s[i] != '?';
            while (i < s.size() && !(s[i] >= 0x40 && s[i] <= 0x7E) && !(rxvtShift && s[i] == '$')) ++i;
        }
        if (i >= s.size()) {
            if (s.size() - at <= MaxSequenceBytes) return Step::NeedMore;
            at = s.size();  // no terminal sends this: drop it
            return Step::Done;
        }
        csi(s.substr(start, i + 1 - start), out);
        at = i + 1;
        return Step::Done;
    }
    if (second == '_' || second == ']' || second == 'P') return skipString(in, s, at);
    if (second == 'O') {
        if (at + 2 >= s.size()) return Step::NeedMore;
        char c = s[at + 2];
        if (c == 'M') key(out, controlKeystroke(ScanEnter, {}));
        else if (uint8_t scan = letterKey(c)) key(out, keystrokeForExtended(scan));
        at += 3;
        return Step::Done;
    }
    if (second == 0x1B) {  // Esc, then whatever the second Esc starts
        key(out, controlKeystroke(ScanEsc, {}));
        ++at;
        return Step::Done;
    }
    size_t next = at + 1;
    Step step = plain(s, next, true, out);
    if (step == Step::Done) at = next;
    return step;
}

}  // namespace

void decodeTerminalInput(TerminalInput& in, const char* bytes, size_t count, std::vector<TerminalEvent>& out) {
    in.pending.append(bytes, count);
    size_t at = 0;
    while (at < in.pending.size() && decodeOne(in, in.pending, at, out) == Step::Done) {
    }
    in.pending.erase(0, at);
}

void flushTerminalInput(TerminalInput& in, std::vector<TerminalEvent>& out) {
    in.droppingString = false;
    if (in.pending.empty()) return;
    std::string rest = in.pending;
    in.pending.clear();
    size_t at = 0;
    if (rest[0] == 0x1B && rest.size() > 1 && (rest[1] == '_' || rest[1] == ']' || rest[1] == 'P')) {
        at = 1;
        plain(rest, at, true, out);  // Alt and the key
    } else if (rest[0] == 0x1B) {
        key(out, controlKeystroke(ScanEsc, {}));
        at = 1;
    }
    // What followed is taken byte by byte; an unfinished UTF-8 character is dropped.
    while (at < rest.size())
        if (plain(rest, at, false, out) == Step::NeedMore) break;
}
