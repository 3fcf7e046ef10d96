// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/harness.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "app/mainprogram.h"
#include "app/settings.h"
#include "draw/drawrun.h"
#include "draw/stepengine.h"
#include "host/headless/frontend.h"
#include "host/snapshot.h"
#include "model/model.h"
#include "model/records.h"
#include "options/palette.h"
#include "pc/clock.h"
#include "pc/dosfiles.h"
#include "pc/frontend.h"
#include "pc/graphics.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/random.h"
#include "pc/textdisplay.h"
#include "tui/desktop.h"
#include "tui/fields.h"
#include "tui/input.h"
#include "tui/menu.h"
#include "tui/textscreen.h"

namespace {

// The descriptors open in this process now, but for the one that lists them.
std::set<int> openDescriptors() {
    std::set<int> fds;
    DIR* dir = opendir("/proc/self/fd");
    if (dir == nullptr) return fds;
    // The listing's own descriptor is skipped because closedir gives its number back. Kept in the
    // set, that number would look already open to runWholeProgram, and a file the run left open
    // under it would not be closed.
    while (dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.' && std::atoi(entry->d_name) != dirfd(dir)) fds.insert(std::atoi(entry->d_name));
    closedir(dir);
    return fds;
}

}  // namespace

// Thrown instead of ending the process, so the stack unwinds to the catch in runWholeProgram or
// endAsMainDoes, which turns the exception back into a status.
void throwOnExit(int status) { throw ProgramEnded{status}; }

// The devices and the colour scheme are globals that outlive a run, so each is put back here and a
// test does not see what the one before it left. No frontend is chosen afterwards: the caller
// selects one, as useScript does.
void resetMachine() {
    textDisplay = TextDisplay{};
    keyboard = Keyboard{};
    mouse = Mouse{};
    graphics = GraphicsDevice{};
    shownDay = 0;
    forgetGatheredMotion();
    setMenuMouse(MenuMouse::Motion);
    seedRandom(0);
    followRealClock();
    activeScheme = DefaultColorScheme;
    initTextScreen();
    setScreenAtExit("");
    setFatalIoAdvice("");
    useFrontend(nullptr);
    // A test that makes the program end gets an exception instead of a vanished test binary.
    setExitHook(throwOnExit);
}

void useScript(const std::string& script) {
    std::string error;
    ASSERT_TRUE(loadHeadlessScript(script, error)) << error;
    useFrontend(headlessFrontend());
}

// Good for one run: runWholeProgram reads it and clears it. Setting mouse.installed directly
// before that call would have no effect, since resetMachine replaces the whole mouse.
bool noMouseForNextRun = false;

// Returns the status whether runProgram returns normally or ends through the exit hook. The script
// is loaded first even when another frontend is given, so a wrapper that forwards to the headless
// one still has the script to play.
int runWholeProgram(const std::string& script, const Frontend* frontend) {
    resetMachine();
    mouse.installed = !noMouseForNextRun;
    noMouseForNextRun = false;
    useScript(script);
    if (frontend) useFrontend(frontend);
    std::set<int> before = openDescriptors();
    int status;
    try {
        status = runProgram();
    } catch (const ProgramEnded& end) {
        status = end.status;
    }
    // The caller's frontend may be a local variable, so the pointer to it is dropped before
    // returning.
    useFrontend(nullptr);
    // A program that ends on a fatal I/O error leaves its file to the process's end; here the
    // process goes on, so the file is closed now.
    for (int fd : openDescriptors())
        if (!before.count(fd)) close(fd);
    return status;
}

// Works only with throwOnExit installed, which resetMachine does: the status comes back through
// the exception.
int endAsMainDoes(int status) {
    try {
        platformExit(status);
    } catch (const ProgramEnded& end) {
        return end.status;
    }
}

ScratchDirectory::ScratchDirectory() {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/tav-test-XXXXXX";
    path = mkdtemp(pattern);
    previous = std::filesystem::current_path();
    std::filesystem::current_path(path);
}

ScratchDirectory::~ScratchDirectory() {
    // Leaves the directory before deleting it. The owner's rights are restored first, because
    // entries cannot be removed from a directory that a test made read-only. The error codes keep
    // the destructor from throwing.
    std::filesystem::current_path(previous);
    std::error_code ignored;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path, ignored);
}

// A file that cannot be opened reads as an empty string; fileExists tells the two cases apart.
std::string readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

bool fileExists(const std::string& path) { return std::filesystem::exists(path); }

std::string screenRow(int y) {
    std::istringstream lines(screenText());
    std::string line;
    for (int i = 1; i <= y; ++i) std::getline(lines, line);
    return line;
}

bool anyFileNamedLike(const std::string& prefix) {
    for (const auto& entry : std::filesystem::directory_iterator("."))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) return true;
    return false;
}

std::string systemImage(const SystemDesign& design) {
    uint8_t bytes[SystemDesignBytes];
    encodeSystemDesign(design, bytes);
    return std::string(reinterpret_cast<char*>(bytes), SystemDesignBytes);
}

std::string cellChars(int x, int y, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += char(charAt(x + i, y));
    return s;
}

// Columns count from 1 and both ends are included. The lead byte gives each character's length in
// UTF-8: in "║ab" the first byte is 0xE2, so three bytes make column 1, and columns 2 to 3 give
// "ab".
std::string lineCells(const std::string& line, int first, int last) {
    std::string out;
    int column = 0;
    for (size_t i = 0; i < line.size();) {
        size_t len = (uint8_t(line[i]) < 0x80) ? 1 : (uint8_t(line[i]) < 0xE0) ? 2 : (uint8_t(line[i]) < 0xF0) ? 3 : 4;
        ++column;
        if (column >= first && column <= last) out += line.substr(i, len);
        i += len;
    }
    return out;
}

// A line counts once its newline is reached; text after the last newline is left out.
std::vector<std::string> screenLines(const std::string& path) {
    std::vector<std::string> lines;
    std::string text = readFileBytes(path), line;
    for (char c : text) {
        if (c == '\n') lines.push_back(line), line.clear();
        else line += c;
    }
    return lines;
}

// x and y count from 1 and must lie on the screen. Bytes of the form 10xxxxxx continue a UTF-8
// character, so they are stepped over as part of the same cell.
std::string cellIn(const std::string& screen, int x, int y) {
    size_t at = 0;
    for (int row = 1; row < y; ++row) at = screen.find('\n', at) + 1;
    for (int col = 1; col < x; ++col) {
        ++at;
        while ((uint8_t(screen[at]) & 0xC0) == 0x80) ++at;
    }
    size_t end = at + 1;
    while ((uint8_t(screen[end]) & 0xC0) == 0x80) ++end;
    return screen.substr(at, end - at);
}

uint8_t attrIn(const std::string& attrs, int x, int y) {
    // A row is 80 cells of two hex digits plus a newline, 161 characters. Cell x = 3, y = 2 starts
    // at 161 + 4 = 165.
    return uint8_t(std::stoi(attrs.substr(size_t(y - 1) * 161 + size_t(x - 1) * 2, 2), nullptr, 16));
}

// Walks from the row's first cell even when x1 is larger, since cells differ in their number of
// bytes; x2 is included.
std::string screenSpan(const std::string& screen, int y, int x1, int x2) {
    size_t at = 0;
    for (int row = 1; row < y; ++row) at = screen.find('\n', at) + 1;
    std::string span;
    for (int x = 1; x <= x2; ++x) {
        size_t end = at + 1;
        while ((uint8_t(screen[end]) & 0xC0) == 0x80) ++end;
        if (x >= x1) span += screen.substr(at, end - at);
        at = end;
    }
    return span;
}

// 24 rows of 80 cells at two bytes each, 3840 bytes; the bottom row is left out.
std::vector<uint8_t> rowsAbove25() { return std::vector<uint8_t>(textDisplay.cells, textDisplay.cells + 24 * 80 * 2); }

bool openDrawingScreen(DrawRun& run) {
    run.session.settings.design.params.videoMode = 10;
    openRunScreen(run);
    return graphics.active && run.maxX == 799 && run.maxY == 599 && run.colorOffset == 16 && run.colorCount == 244;
}

int litPixelCount() {
    int n = 0;
    for (uint8_t p : graphics.pixels) n += p != 0;
    return n;
}

void showDesktopWithBothMenus(Session& session, Menu& rootMenu, Menu& optionsMenu) {
    applyDefaultSettings(session.settings);
    selectActiveScheme(session.settings);
    drawDesktop();
    openMenu(rootMenu);
    openMenu(optionsMenu);
}
