#include "tests/harness.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/mainprogram.h"
#include "app/model.h"
#include "platform/frontend.h"
#include "platform/frontend_headless.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/snapshot.h"
#include "platform/textdisplay.h"
#include "tui/desktop.h"
#include "tui/menu.h"
#include "tui/textscreen.h"

namespace {

struct ProgramEnded {
    int status;
};

void throwOnExit(int status) { throw ProgramEnded{status}; }

}  // namespace

void resetMachine() {
    textDisplay = TextDisplay{};
    keyboard = Keyboard{};
    mouse = Mouse{};
    graphics = GraphicsDevice{};
    settings = Settings{};
    workDesign = SystemDesign{};
    systemExists = redrawRequested = zoomed = false;
    rootChoice = 0;
    rootMenu.current = 1;
    optionsMenu.current = 1;
    rootMenu.saved.clear();
    optionsMenu.saved.clear();
    shownDay = 0;
    activeScheme = DefaultColorScheme;
    initTextScreen();
    setScreenAtExit("");
    useFrontend(nullptr);
    // A test that makes the program end gets an exception instead of a vanished test binary.
    setExitHook(throwOnExit);
}

void useScript(const std::string& script) {
    std::string error;
    ASSERT_TRUE(loadHeadlessScript(script, error)) << error;
    useFrontend(headlessFrontend());
}

bool noMouseForNextRun = false;

int runWholeProgram(const std::string& script, const Frontend* frontend) {
    resetMachine();
    mouse.installed = !noMouseForNextRun;
    noMouseForNextRun = false;
    useScript(script);
    if (frontend) useFrontend(frontend);
    int status;
    try {
        status = runProgram();
    } catch (const ProgramEnded& end) {
        status = end.status;
    }
    useFrontend(nullptr);
    return status;
}

ScratchDirectory::ScratchDirectory() {
    char pattern[] = "/tmp/tav-test-XXXXXX";
    path = mkdtemp(pattern);
    previous = std::filesystem::current_path();
    std::filesystem::current_path(path);
}

ScratchDirectory::~ScratchDirectory() {
    std::filesystem::current_path(previous);
    std::error_code ignored;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path, ignored);
}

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
