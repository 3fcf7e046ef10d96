// SPDX-License-Identifier: GPL-3.0-or-later
// Runs pieces of the program, or the whole of it, on the headless front-end inside a test.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "draw/runstate.h"
#include "model/session.h"
#include "tui/menu.h"

#if !TAV_X87_REAL
// How a message shows a software real: its value to 21 digits and its 10 bytes.
inline std::ostream& operator<<(std::ostream& out, const SoftReal80& v) {
    char bits[32];
    std::snprintf(bits, sizeof bits, " [%04x %016llx]", v.signExponent, (unsigned long long)v.significand);
    return out << formatReal80(v, 'g', 21) << bits;
}
#endif

// What a test gets instead of the process's end: the exit hook resetMachine installs
// (throwOnExit) throws it with the exit status.
struct ProgramEnded {
    int status;
};
void throwOnExit(int status);

// Clears the PC's devices and the toolkit's state, as at a fresh start; installs throwOnExit.
void resetMachine();

// Queues a headless script (fails the test on a bad line) and makes the headless front-end
// the active one.
void useScript(const std::string& script);

// Set before runWholeProgram: the next run has no mouse installed.
extern bool noMouseForNextRun;

struct Frontend;
// Runs the whole program with the script in the current directory; returns its exit status
// (3 when the script ran out while it waited). A front-end given here is used instead of the
// headless one; it must pass the headless front-end's pumping and polls on.
int runWholeProgram(const std::string& script, const Frontend* frontend = nullptr);

// What the real program does once runProgram has returned status: platformExit, which gives
// the display back and writes the lines left for standard error. Returns status.
int endAsMainDoes(int status);

// A fresh empty directory that becomes the current one for the test, removed afterwards.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    std::string path;

private:
    std::string previous;
};

// Whole-file helpers.
std::string readFileBytes(const std::string& path);
void writeFileBytes(const std::string& path, const std::string& bytes);
bool fileExists(const std::string& path);
// True when the current directory holds an entry whose name begins with prefix ("TAVCO87.DAT."
// finds what a settings replacement left behind).
bool anyFileNamedLike(const std::string& prefix);

// ---- Records and screens as bytes and texts ----

// The 6206-byte image of a system as the archive stores it.
std::string systemImage(const SystemDesign& design);
// The code page 437 characters of n cells of the live screen from (x, y) (1-based).
std::string cellChars(int x, int y, int n);
// Columns x1..x2 of row y (1-based) of a screen text as screenText() or `screen` write it.
std::string screenSpan(const std::string& screen, int y, int x1, int x2);
// The characters of cells first..last (1-based) of one line of such a text, as UTF-8.
std::string lineCells(const std::string& line, int first, int last);
// The lines of a file that `screen` wrote.
std::vector<std::string> screenLines(const std::string& path);
// The character of cell (x, y) of a screen text, as UTF-8.
std::string cellIn(const std::string& screen, int x, int y);
// The attribute of cell (x, y) of a text that `attrs` wrote.
uint8_t attrIn(const std::string& attrs, int x, int y);

// The default settings of session, their desktop with rootMenu and optionsMenu open over it,
// as the Options menu's commands find the screen.
void showDesktopWithBothMenus(Session& session, Menu& rootMenu, Menu& optionsMenu);

// The cells of rows 1 to 24 (row 25 holds the running clock).
std::vector<uint8_t> rowsAbove25();

// The graphics screen of a run in the stored video mode 10, 800 × 600 × 256, opened by the
// run's own set-up; false unless run then has maxX 799, maxY 599, colorOffset 16, colorCount 244.
bool openDrawingScreen(DrawRun& run);
// Pixels of the graphics screen that are not colour 0.
int litPixelCount();

// The text of row y (1-based) of the screen, as UTF-8.
std::string screenRow(int y);
