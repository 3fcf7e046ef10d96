// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/terminal/caps.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pc/frontend.h"

namespace {

// Finds out what the terminal can do and picks the way graphics are shown. A query goes out, the
// bytes that come back are parsed into replies, and choosePictureWay weighs these against the
// option and the environment; input that is no reply is handed back to the caller. Separately,
// readTerminalCaps overlays the defaults of TerminalCaps with what terminfo holds. The only state
// kept here is the option, which the caller passes to the choice itself.
PictureWay wayOption = PictureWay::Auto;

// In the order of PictureWay's enumerators: the names are found by casting the enumerator to an
// index and back, so a new way needs its name at the same place and a larger bound in
// parsePictureWay.
const char* const WayNames[] = {"auto", "sixel", "kitty", "symbols", "off"};

constexpr size_t LongestReply = 256;

// The numbers of a CSI sequence's parameters, as written between `from` and `to`.
std::vector<int> parameters(const char* from, const char* to) {
    // Starting with one zero makes an omitted number count as 0: "6;16;8" gives 6, 16, 8 and ";5"
    // gives 0, 5.
    std::vector<int> numbers(1, 0);
    for (const char* p = from; p < to; ++p) {
        // Digits are dropped once a number has reached 100000, so it stays at 999999 or below and
        // cannot overflow.
        if (*p == ';') numbers.push_back(0);
        else if (*p >= '0' && *p <= '9' && numbers.back() < 100000) numbers.back() = numbers.back() * 10 + (*p - '0');
    }
    return numbers;
}

// Tells whether a terminal is known to draw the sextants and braille patterns itself or with
// fonts that have them.
bool drawsFineSymbols(const char* term, const char* termProgram) {
    std::string t = term ? term : "", p = termProgram ? termProgram : "";
    // A match anywhere in the name is enough, so "xterm-kitty" counts.
    for (const char* name : {"kitty", "foot", "wezterm", "ghostty"})
        if (t.find(name) != std::string::npos) return true;
    return p == "WezTerm" || p == "ghostty";
}

}  // namespace

void writeAllTo(int fd, const std::string& s) {
    // write may accept only part of the string; the loop goes on from the first byte not yet
    // taken.
    size_t done = 0;
    while (done < s.size()) {
        ssize_t n = write(fd, s.data() + done, s.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // the terminal is gone: nothing more to show
        done += size_t(n);
    }
}

// ---- The choice ----

bool parsePictureWay(const std::string& name, PictureWay& way) {
    for (int i = 0; i < 5; ++i)
        if (name == WayNames[i]) {
            way = PictureWay(i);
            return true;
        }
    return false;
}

const char* pictureWayName(PictureWay way) { return WayNames[int(way)]; }

void setPictureWayOption(PictureWay way) { wayOption = way; }

PictureWay pictureWayOption() { return wayOption; }

// ---- What the terminal says about itself ----

const char KittyQuery[] = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
const char CellSizeStatusAndAttributesQuery[] = "\x1b[16t\x1b[5n\x1b[c";

std::string graphicsQuery(const char* term, const char* tmux) {
    // tmux and screen take an APC string for a window title.
    std::string t = term ? term : "";
    // rfind from position 0 is a prefix test, so "screen-256color" counts; an empty $TMUX is the
    // same as none.
    bool multiplexer = (tmux && *tmux) || t.rfind("screen", 0) == 0 || t.rfind("tmux", 0) == 0;
    return std::string(multiplexer ? "" : KittyQuery) + CellSizeStatusAndAttributesQuery;
}

bool parseGraphicsReplies(const char* bytes, size_t length, TerminalGraphicsReplies& replies, std::string& other) {
    const char* p = bytes;
    const char* end = bytes + length;
    while (p < end) {
        // An Esc that is the last byte cannot be told from a key yet, so it goes to other.
        if (*p != '\x1b' || end - p < 2) {
            other += *p++;
            continue;
        }
        const char* limit = end - p > ptrdiff_t(LongestReply) ? p + LongestReply : end;
        if (p[1] == '[') {
            // CSI: parameter bytes, then the final byte.
            const char* q = p + 2;
            bool privateMark = q < limit && *q == '?';
            if (privateMark) ++q;
            const char* digits = q;
            while (q < limit && ((*q >= '0' && *q <= '9') || *q == ';')) ++q;
            if (q < limit && *q == 'c' && privateMark) {
                for (int n : parameters(digits, q))
                    if (n == 4) replies.sixel = true;
                replies.answered = true;
                p = q + 1;
                continue;
            }
            // Exactly one digit, 0, is accepted; any other status report is passed on as input.
            if (q < limit && *q == 'n' && !privateMark && q == digits + 1 && *digits == '0') {
                replies.reportsStatus = true;
                p = q + 1;
                continue;
            }
            if (q < limit && *q == 't' && !privateMark) {
                std::vector<int> n = parameters(digits, q);
                // The height comes before the width: "6;16;8" is a cell 16 pixels high and 8 wide.
                // Zero sizes are refused, as 0 means not said.
                if (n.size() == 3 && n[0] == 6 && n[1] > 0 && n[2] > 0) {
                    replies.cellHeight = n[1];
                    replies.cellWidth = n[2];
                    p = q + 1;
                    continue;
                }
            }
        } else if (p[1] == '_' && end - p > 2 && p[2] == 'G') {
            // APC G ... ST: the kitty protocol's answer.
            const char* q = p + 3;
            while (q + 1 < limit && !(q[0] == '\x1b' && q[1] == '\\')) ++q;
            // Without a terminator within the limit this is no reply, and its bytes go to other.
            if (q + 1 < limit) {
                std::string body(p + 3, q);
                if (body.find(";OK") != std::string::npos) replies.kitty = true;
                p = q + 2;
                continue;
            }
        }
        // Only the Esc is passed on here; the scan resumes at the next byte, so an unrecognised
        // sequence such as an arrow key reaches other whole and in order.
        other += *p++;
    }
    return replies.answered;
}

TerminalGraphicsReplies queryTerminalGraphics(int inFd, int outFd, int timeoutMs, const std::string& query,
                                              std::string& other) {
    writeAllTo(outFd, query);
    std::string heard;
    // A fixed end time, so that interrupted polls and replies arriving in pieces do not lengthen
    // the wait.
    long long until = platformMonotonicNs() / 1'000'000 + timeoutMs;
    for (;;) {
        long long left = until - platformMonotonicNs() / 1'000'000;
        if (left <= 0 || heard.size() >= 4096) break;
        pollfd p{inFd, POLLIN, 0};
        int ready = poll(&p, 1, int(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || !(p.revents & POLLIN)) break;
        char buffer[512];
        ssize_t n = read(inFd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        heard.append(buffer, size_t(n));
        // A reply may be split between two reads, so everything heard is parsed afresh each time.
        // The results are thrown away; otherwise typed keys would be appended to other once per
        // read.
        TerminalGraphicsReplies trial;
        std::string ignored;
        if (parseGraphicsReplies(heard.data(), heard.size(), trial, ignored)) break;
    }
    TerminalGraphicsReplies replies;
    // Runs after a timeout too, so replies that came without the device attributes still count.
    parseGraphicsReplies(heard.data(), heard.size(), replies, other);
    return replies;
}

PictureWay choosePictureWay(PictureWay option, const TerminalGraphicsReplies& replies, const char* term,
                            const char* termProgram) {
    // A chosen way is taken as it is, even if the replies do not support it.
    if (option != PictureWay::Auto) return option;
    bool placed = replies.cellWidth > 0 && replies.cellHeight > 0;  // pixels can be put on cells
    // Kitty is preferred where both are offered. Without a cell size neither is chosen, and the
    // symbols decide.
    if (replies.kitty && placed) return PictureWay::Kitty;
    if (replies.sixel && placed) return PictureWay::Sixel;
    return drawsFineSymbols(term, termProgram) ? PictureWay::Symbols : PictureWay::Off;
}

// ---- The terminfo entry ----

ColourDepth colourDepthFor(const char* colourTerm, int terminfoColours, bool terminfoRgb) {
    bool trueColour = colourTerm && (!std::strcmp(colourTerm, "truecolor") || !std::strcmp(colourTerm, "24bit"));
    if (trueColour || terminfoRgb) return ColourDepth::TrueColour;
    return terminfoColours >= 256 ? ColourDepth::Ansi256 : ColourDepth::Ansi16;
}

// terminfo's header defines many short macros (columns, lines, bell ...): it comes last, for
// the code that reads the entry only.
#include <term.h>

namespace {

void take(std::string& into, const char* capability) {
    char* s = tigetstr(capability);
    // tigetstr gives null for an absent capability and -1 for a name that is no string capability;
    // in both cases, and for an empty string, the default stays.
    if (s && s != reinterpret_cast<char*>(-1) && *s) into = s;
}

}  // namespace

TerminalCaps readTerminalCaps(int fd) {
    TerminalCaps caps;
    const char* colourTerm = std::getenv("COLORTERM");
    int error = 0;
    // With somewhere to put the error, setupterm returns on failure instead of ending the program.
    if (setupterm(nullptr, fd, &error) == 0) {
        take(caps.enterScreen, "smcup");
        take(caps.leaveScreen, "rmcup");
        take(caps.hideCursor, "civis");
        take(caps.showCursor, "cnorm");
        // An absent number or flag comes back as zero or negative, hence the tests for > 0; a
        // missing colors means 16 colours unless true colour is announced.
        caps.depth = colourDepthFor(colourTerm, tigetnum("colors"), tigetflag("RGB") > 0 || tigetflag("Tc") > 0);
        caps.backgroundErase = tigetflag("bce") > 0;
        // Frees the entry, which is possible now because take has copied the strings.
        del_curterm(cur_term);
    } else {
        caps.depth = colourDepthFor(colourTerm, 0, false);
    }
    return caps;
}
