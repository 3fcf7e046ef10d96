// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal front-end: what a terminal's bytes mean, and the front-end itself run in a child
// process on a pseudo-terminal that the test reads and types into.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "batch/systempicture.h"
#include "host/terminal/frontend.h"
#include "draw/cursor.h"
#include "host/snapshot.h"
#include "host/terminal/input.h"
#include "pc/graphics.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/textdisplay.h"
#include "tests/harness.h"

namespace {

struct InputCase {
    const char* what;
    const char* bytes;
    uint8_t character, scanCode;
};

const InputCase KeyCases[] = {
    {"a", "a", 'a', 0x1E},
    {"A", "A", 'A', 0x1E},
    {"Enter", "\r", 13, 0x1C},
    {"Tab", "\t", 9, 0x0F},
    {"Backspace as DEL", "\x7f", 8, 0x0E},
    {"Ctrl-A", "\x01", 1, 0x1E},
    {"Ctrl-S", "\x13", 19, 0x1F},
    {"Up", "\x1b[A", 0, 0x48},
    {"Down in application mode", "\x1bOB", 0, 0x50},
    {"Ctrl+Left", "\x1b[1;5D", 0, 0x73},
    {"Home", "\x1b[H", 0, 0x47},
    {"Home as 1~", "\x1b[1~", 0, 0x47},
    {"End as 4~", "\x1b[4~", 0, 0x4F},
    {"PgUp", "\x1b[5~", 0, 0x49},
    {"PgDn", "\x1b[6~", 0, 0x51},
    {"Ins", "\x1b[2~", 0, 0x52},
    {"Del", "\x1b[3~", 0, 0x53},
    {"F1", "\x1bOP", 0, 0x3B},
    {"F1 on the Linux console", "\x1b[[A", 0, 0x3B},
    {"F2 as 12~", "\x1b[12~", 0, 0x3C},
    {"Shift+F2", "\x1b[1;2Q", 0, 0x55},
    {"F10", "\x1b[21~", 0, 0x44},
    {"F12", "\x1b[24~", 0, 0x86},
    {"Shift+Tab", "\x1b[Z", 0, 0x0F},
    {"Alt+x", "\x1bx", 0, 0x2D},
    {"Ctrl+F11 in rxvt", "\x1b[23^", 0, 0x89},
    {"Ctrl+F12 in rxvt", "\x1b[24^", 0, 0x8A},
    {"Ctrl+F5 in rxvt", "\x1b[15^", 0, 0x62},
    {"Shift+F12 in rxvt", "\x1b[24$", 0, 0x88},
    {"Ctrl+Shift+Del in rxvt", "\x1b[3@", 0, 0x93},
    {"Ctrl+F11 in xterm", "\x1b[23;5~", 0, 0x89},
    {"é in UTF-8", "\xc3\xa9", 0x82, 0},
    {"░ in UTF-8", "\xe2\x96\x91", 0xB0, 0},
};

TEST(TerminalInput, SequencesBecomePcKeystrokes) {
    for (const InputCase& c : KeyCases) {
        TerminalInput in;
        std::vector<TerminalEvent> events;
        decodeTerminalInput(in, c.bytes, std::strlen(c.bytes), events);
        ASSERT_EQ(events.size(), 1u) << c.what;
        EXPECT_EQ(events[0].kind, TerminalEvent::Key) << c.what;
        EXPECT_EQ(events[0].key.character, c.character) << c.what;
        EXPECT_EQ(events[0].key.scanCode, c.scanCode) << c.what;
        EXPECT_TRUE(in.pending.empty()) << c.what;
    }
}

TEST(TerminalInput, LoneEscWaitsForThePauseAndSplitSequencesJoin) {
    TerminalInput in;
    std::vector<TerminalEvent> events;
    decodeTerminalInput(in, "\x1b", 1, events);
    EXPECT_TRUE(events.empty());
    flushTerminalInput(in, events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].key.character, 27);
    EXPECT_EQ(events[0].key.scanCode, 0x01);

    events.clear();
    decodeTerminalInput(in, "\x1b[1", 3, events);
    decodeTerminalInput(in, "5~q\xc3", 4, events);  // F5, q, and half of an é
    decodeTerminalInput(in, "\xa9", 1, events);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].key.scanCode, 0x3F);
    EXPECT_EQ(events[1].key.character, 'q');
    EXPECT_EQ(events[2].key.character, 0x82);

    events.clear();
    decodeTerminalInput(in, "\x1b\x1b[A", 5, events);  // Esc, then Up
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].key.character, 27);
    EXPECT_EQ(events[1].key.scanCode, 0x48);
}

// Answers that come after the start has stopped waiting for them, whole or in pieces, are
// dropped and never typed; the keys around them are kept, and a status answer is told apart.
TEST(TerminalInput, LateAnswersAreDroppedWholeAndNeverTyped) {
    const std::string longApc = "\x1b_G" + std::string(3 * MaxStringBytes, 'A') + "\x1b\\";
    struct LateCase {
        const char* what;
        std::vector<std::string> pieces;
        std::string typed;  // the characters of the keys that remain
        int statusAnswers;
    };
    const LateCase cases[] = {
        {"kitty's OK", {"a\x1b_Gi=31;OK\x1b\\b"}, "ab", 0},
        {"kitty's OK in three reads", {"a\x1b_Gi=3", "1;O", "K\x1b", "\\b"}, "ab", 0},
        {"an OSC colour answer ended by BEL", {"\x1b]11;rgb:0000/0000/0000\ax"}, "x", 0},
        {"a DCS answer", {"\x1bP1$r0m\x1b\\y"}, "y", 0},
        {"device attributes", {"\x1b[?62;4;22cz"}, "z", 0},
        {"secondary device attributes", {"\x1b[>41;379;0cz"}, "z", 0},
        {"a cell size", {"\x1b[6;20;10tz"}, "z", 0},
        {"a status answer", {"q\x1b[0nq"}, "qq", 1},
        {"a string past the cap, in pieces", {"k", longApc.substr(0, 5000), longApc.substr(5000), "m"}, "km", 0},
    };
    for (const LateCase& c : cases) {
        TerminalInput in;
        std::vector<TerminalEvent> events;
        for (const std::string& piece : c.pieces) decodeTerminalInput(in, piece.data(), piece.size(), events);
        std::string typed;
        int status = 0;
        for (const TerminalEvent& e : events) {
            if (e.kind == TerminalEvent::StatusOk) ++status;
            else if (e.kind == TerminalEvent::Key) typed += char(e.key.character);
        }
        EXPECT_EQ(typed, c.typed) << c.what;
        EXPECT_EQ(status, c.statusAnswers) << c.what;
        EXPECT_TRUE(in.pending.empty() && !in.droppingString) << c.what;
    }
    // Esc then "_" with nothing after it is Alt+_ once the pause has passed; what follows is typed.
    TerminalInput in;
    std::vector<TerminalEvent> events;
    decodeTerminalInput(in, "\x1b_ab", 4, events);
    EXPECT_TRUE(events.empty());
    flushTerminalInput(in, events);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].key.character, 0);
    EXPECT_EQ(events[0].key.scanCode, 0x82) << "Alt and the key of _ (and -)";
    EXPECT_EQ(events[1].key.character, 'a');
    EXPECT_EQ(events[2].key.character, 'b');
}

TEST(TerminalInput, SgrMouseReportsGiveCellsButtonsCtrlAndTheWheel) {
    TerminalInput in;
    std::vector<TerminalEvent> events;
    const char report[] = "\x1b[<35;10;5M"   // motion, no button
                          "\x1b[<0;11;5M"    // left down
                          "\x1b[<0;11;5m"    // left up
                          "\x1b[<18;3;4M"    // Ctrl + right down
                          "\x1b[<64;3;4M"    // wheel away from the user
                          "\x1b[<65;3;4M"    // wheel towards the user
                          "\x1b[<66;3;4M";   // sideways: ignored
    decodeTerminalInput(in, report, sizeof report - 1, events);
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].kind, TerminalEvent::Mouse);
    EXPECT_EQ(events[0].button, -1);
    EXPECT_EQ(events[0].column, 10);
    EXPECT_EQ(events[0].row, 5);
    EXPECT_EQ(events[1].button, 0);
    EXPECT_TRUE(events[1].down);
    EXPECT_EQ(events[2].button, 0);
    EXPECT_FALSE(events[2].down);
    EXPECT_EQ(events[3].button, 2);
    EXPECT_TRUE(events[3].ctrl);
    EXPECT_EQ(events[3].wheel, 0);
    EXPECT_EQ(events[4].wheel, -1);
    EXPECT_EQ(events[4].button, -1);
    EXPECT_EQ(events[5].wheel, 1);
    EXPECT_EQ(events[5].row, 4);
}

// Numbers no terminal sends: they saturate while parsed, and the cell a mouse report names is
// clamped to 1 .. MaxCellCoordinate, so the front-end's arithmetic on it cannot overflow.
TEST(TerminalInput, OutsizedNumbersSaturateAndCellsAreClamped) {
    struct MouseCase {
        const char* bytes;
        int column, row, button;
    };
    const MouseCase mouseCases[] = {
        {"\x1b[<35;2147483647;2147483647M", MaxCellCoordinate, MaxCellCoordinate, -1},
        {"\x1b[<0;99999999999999999999;3M", MaxCellCoordinate, 3, 0},
        {"\x1b[<0;0;0M", 1, 1, 0},
        {"\x1b[<35;-5;-2147483648M", 1, 1, -1},
        {"\x1b[<35;9999;10000M", 9999, MaxCellCoordinate, -1},
    };
    for (const MouseCase& c : mouseCases) {
        SCOPED_TRACE(c.bytes + 1);
        TerminalInput in;
        std::vector<TerminalEvent> events;
        decodeTerminalInput(in, c.bytes, std::strlen(c.bytes), events);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, TerminalEvent::Mouse);
        EXPECT_EQ(events[0].column, c.column);
        EXPECT_EQ(events[0].row, c.row);
        EXPECT_EQ(events[0].button, c.button);
    }
    // Keys with outsized parameters: an unknown key is dropped, a modifier is read saturated.
    const char* keyBytes[] = {"\x1b[99999999999999999999~", "\x1b[1;99999999999999999999A", "\x1b[2147483648;5~"};
    for (const char* bytes : keyBytes) {
        SCOPED_TRACE(bytes + 1);
        TerminalInput in;
        std::vector<TerminalEvent> events;
        decodeTerminalInput(in, bytes, std::strlen(bytes), events);
        EXPECT_TRUE(in.pending.empty());
        for (const TerminalEvent& e : events) EXPECT_EQ(e.kind, TerminalEvent::Key);
    }
}

// ---- The front-end on a pseudo-terminal ----

// Reads what the child writes into all until `until` appears at or after from, or the child
// has closed its side; returns where the search may go on.
size_t readUntil(int master, const std::string& until, std::string& all, size_t from = 0) {
    char buffer[4096];
    for (int idle = 0; idle < 100 && all.find(until, from) == std::string::npos;) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) {
            ++idle;
            continue;
        }
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        all.append(buffer, size_t(n));
    }
    size_t at = all.find(until, from);
    return at == std::string::npos ? all.size() : at + until.size();
}

int waitStatus(pid_t pid) {
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 200 + WTERMSIG(wstatus);
}

// In the child: opens the front-end, runs `body`, and ends with its result as exit status.
template <typename Body>
pid_t runOnPty(int& master, Body body) {
    winsize size{25, 80, 0, 0};
    pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) {
        resetMachine();
        mouse.installed = true;
        std::string error;
        if (!terminalFrontend()->open(error)) _exit(90);
        useFrontend(terminalFrontend());
        _exit(body());
    }
    return pid;
}

TEST(TerminalFrontend, ChildGetsTheTerminalInNormalModeAndTheProgramTakesItBack) {
    int master = -1;
    pid_t pid = runOnPty(master, [] {
        termios before{};
        tcgetattr(0, &before);
        int status = terminalFrontend()->runChild("/bin/sh", nullptr);
        termios after{};
        tcgetattr(0, &after);
        if (status != 7 || (after.c_lflag & (ICANON | ECHO)) != (before.c_lflag & (ICANON | ECHO))) return 1;
        if (terminalFrontend()->runChild("/no/such/program", nullptr) != -ENOENT) return 2;
        return 0;
    });
    ASSERT_GT(pid, 0);
    std::string all;
    size_t at = readUntil(master, "\x1b[?1006h", all);  // the front-end has the terminal, mouse reporting on
    at = readUntil(master, "\x1b[?1006l", all, at);    // and hands it over
    const char typed[] = "stty -a | tr ' ' '\\n' | grep -x -e icanon -e -icanon; exit 7\n";
    ASSERT_EQ(write(master, typed, sizeof typed - 1), ssize_t(sizeof typed - 1));
    readUntil(master, "\x1b[?1006h", all, at);  // mouse reporting on again: it took the terminal back
    EXPECT_NE(all.find("icanon\r\n", at), std::string::npos);
    EXPECT_EQ(all.find("-icanon\r\n", at), std::string::npos) << "the child did not get a canonical terminal";
    EXPECT_EQ(waitStatus(pid), 0);
    close(master);
}

TEST(TerminalFrontend, CloseRestoresTheTerminalOnceAndLeavesTheLastScreenVisible) {
    int master = -1;
    pid_t pid = runOnPty(master, [] {
        termios raw{};
        tcgetattr(0, &raw);
        if (raw.c_lflag & ICANON) return 1;  // open took the terminal into raw mode
        const char farewell[] = "T.A.V.: BuonaNotte !";
        for (int i = 0; farewell[i]; ++i) textDisplay.cells[i * 2] = uint8_t(farewell[i]);
        terminalFrontend()->close();
        terminalFrontend()->close();
        termios after{};
        tcgetattr(0, &after);
        return (after.c_lflag & ICANON) ? 0 : 2;
    });
    ASSERT_GT(pid, 0);
    std::string all;
    readUntil(master, "BuonaNotte !\r\n", all);
    EXPECT_EQ(waitStatus(pid), 0);
    // The screen is given back once, and the farewell line follows in the host's own screen.
    size_t left = all.find("\x1b[?1049l");
    ASSERT_NE(left, std::string::npos);
    EXPECT_EQ(all.find("\x1b[?1049l", left + 1), std::string::npos);
    size_t farewell = all.find("T.A.V.: BuonaNotte !\r\n");
    EXPECT_GT(farewell, left);
    EXPECT_EQ(all.size(), farewell + 22) << "nothing more is written after it";
    close(master);
}

TEST(TerminalFrontend, MouseReportsBecomeMickeysAndButtons) {
    int master = -1;
    pid_t pid = runOnPty(master, [] {
        for (int i = 0; i < 200 && mouse.presses[MiddleButton] == 0; ++i) {
            terminalFrontend()->pumpEvents();
            usleep(5000);
        }
        // Two cells right and one down: 8 mickeys a cell across, 16 down.
        if (mouse.motionX != 16 || mouse.motionY != 16) return 1;
        if (mouse.presses[LeftButton] != 1 || mouse.presses[MiddleButton] != 1) return 2;
        if (mouse.buttons != 1 << MiddleButton) return 3;  // Ctrl + left: the middle button, still down
        return 0;
    });
    ASSERT_GT(pid, 0);
    std::string all;
    readUntil(master, "\x1b[?1006h", all);
    const char reports[] = "\x1b[<35;10;5M\x1b[<35;12;6M\x1b[<0;12;6M\x1b[<0;12;6m\x1b[<16;12;6M";
    ASSERT_EQ(write(master, reports, sizeof reports - 1), ssize_t(sizeof reports - 1));
    readUntil(master, "(nothing: this reads until the child has ended)", all);
    EXPECT_EQ(waitStatus(pid), 0);
    close(master);
}

// Ctrl+F5 belongs to the host, as in the window: a numbered picture of the graphics screen
// that carries its system, the title saying where it went, and no keystroke for the program.
TEST(TerminalFrontend, CtrlF5SavesAPictureAndTheTitleSaysWhere) {
    ScratchDirectory dir;
    writeFileBytes("tav0001.png", "an earlier one");
    int master = -1;
    pid_t pid = runOnPty(master, [] {
        setGraphicsShotExtras(shownPictureExtras);
        if (initGraphics(2, 3) != GraphicsOk) return 5;
        putPixel(5, 5, 40);
        const char ready[] = "\x1b]2;graphics open\x07";  // the keys come once the screen is open
        if (write(1, ready, sizeof ready - 1) != ssize_t(sizeof ready - 1)) return 6;
        for (int i = 0; i < 200 && !fileExists("tav0002.png"); ++i) {
            terminalFrontend()->pumpEvents();
            usleep(5000);
        }
        usleep(50000);
        terminalFrontend()->pumpEvents();
        return keyboard.count == 1 && keyboard.buffer[keyboard.head].character == 'x' ? 0 : 1;
    });
    ASSERT_GT(pid, 0);
    std::string all;
    size_t at = readUntil(master, "graphics open\x07", all);
    const char keys[] = "\x1b[15;5~x";
    ASSERT_EQ(write(master, keys, sizeof keys - 1), ssize_t(sizeof keys - 1));
    readUntil(master, "the screen is in tav0002.png", all, at);
    EXPECT_NE(all.find("\x1b]2;the screen is in tav0002.png - "), std::string::npos);
    EXPECT_EQ(waitStatus(pid), 0);
    close(master);
    EXPECT_EQ(readFileBytes("tav0001.png"), "an earlier one");
    IndexedPicture png;
    std::string error;
    ASSERT_TRUE(readIndexedPng("tav0002.png", png, error)) << error;
    ASSERT_EQ(png.width, 800);
    EXPECT_EQ(png.pixels[5 * 800 + 5], 40);
    PictureSystem picture;
    EXPECT_TRUE(readPictureSystem("tav0002.png", picture, error)) << error;
}

// The graphics picture of an 80 × 25 terminal is the box of columns 8 to 73 and all rows (66
// cells across, 50 half cells down). Its corners take the cross-hair to the graphics screen's
// corners, 10 pixels inside; a pointer beyond the box stays at the edge; Alt + left click is
// the middle button.
TEST(TerminalFrontend, CrossHairReachesEveryCornerOfThePicture) {
    struct Corner {
        int column, row, x, y;
    };
    const Corner corners[] = {
        {8, 1, 10, 10}, {73, 1, 629, 10}, {80, 25, 629, 469}, {1, 25, 10, 469},
        {40, 13, 315, 240},  // 32.5 / 66 of 640 across, 25 / 50 of 480 down
        {2, 2, 10, 28},     {40, 13, 315, 240},
    };
    int master = -1;
    pid_t pid = runOnPty(master, [&corners] {
        graphics.active = true;
        graphics.width = 640;
        graphics.height = 480;
        graphics.pixels.assign(640 * 480, 0);
        Session session;
        DrawRun run(session);
        run.maxX = 639;
        run.maxY = 479;
        int x = 320, y = 240;
        resetCursorMotion(run, x, y);
        char line[64];
        for (size_t k = 0; k < sizeof corners / sizeof corners[0]; ++k) {
            // Each corner ends with a right click, which says that its motion has come.
            for (int i = 0; i < 400 && mouse.presses[RightButton] == 0; ++i) {
                terminalFrontend()->pumpEvents();
                usleep(2000);
            }
            mouse.presses[RightButton] = 0;
            moveCursor(run, x, y);
            int n = std::snprintf(line, sizeof line, "@%zu:%d,%d@", k, x, y);
            if (write(1, line, size_t(n)) != n) return 1;
        }
        for (int i = 0; i < 400 && mouse.presses[MiddleButton] == 0; ++i) {
            terminalFrontend()->pumpEvents();
            usleep(2000);
        }
        return mouse.presses[MiddleButton] == 1 && mouse.presses[LeftButton] == 0 ? 0 : 2;
    });
    ASSERT_GT(pid, 0);
    std::string all;
    size_t from = readUntil(master, "\x1b[?1006h", all);
    for (size_t k = 0; k < sizeof corners / sizeof corners[0]; ++k) {
        const Corner& c = corners[k];
        std::string report = "\x1b[<35;" + std::to_string(c.column) + ';' + std::to_string(c.row) + "M\x1b[<2;" +
                             std::to_string(c.column) + ';' + std::to_string(c.row) + "M\x1b[<2;" +
                             std::to_string(c.column) + ';' + std::to_string(c.row) + 'm';
        ASSERT_EQ(write(master, report.data(), report.size()), ssize_t(report.size()));
        std::string expected = '@' + std::to_string(k) + ':' + std::to_string(c.x) + ',' + std::to_string(c.y) + '@';
        size_t at = readUntil(master, expected, all, from);
        EXPECT_NE(all.find(expected, from), std::string::npos)
            << "cell " << c.column << ", " << c.row << ": " << all.substr(from);
        from = at;
    }
    const char altClick[] = "\x1b[<8;40;13M\x1b[<8;40;13m";
    ASSERT_EQ(write(master, altClick, sizeof altClick - 1), ssize_t(sizeof altClick - 1));
    readUntil(master, "(nothing: this reads until the child has ended)", all);
    EXPECT_EQ(waitStatus(pid), 0);
    close(master);
}

}  // namespace
