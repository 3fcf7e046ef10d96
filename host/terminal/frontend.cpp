// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal front-end. The PC's text screen goes to the terminal's alternate screen as UTF-8
// and SGR colours, only the cells that changed; keys and xterm mouse reports come back as
// keystrokes and mickeys. Whatever ends the program, the terminal is given back as it was found.
#include "host/terminal/frontend.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "host/ansiscreen.h"
#include "host/childprocess.h"
#include "formats/cp437.h"
#include "host/hosttitle.h"
#include "host/paletteblend.h"
#include "host/pckeys.h"
#include "host/snapshot.h"
#include "host/terminal/caps.h"
#include "host/terminal/pictures.h"
#include "host/terminal/imagecodes.h"
#include "host/terminal/input.h"
#include "pc/graphics.h"
#include "pc/mouse.h"
#include "pc/pace.h"
#include "pc/textdisplay.h"

namespace {

constexpr int InFd = 0, OutFd = 1;
constexpr long long LoneEscNs = 50'000'000;  // an Esc with nothing after it for this long is Esc
// Equal counts per inch: a terminal's cell is about twice as tall as it is wide, so it counts
// 8 mickeys across and 16 down. In a graphics mode the cross-hair goes under the pointer
// instead: the picture box maps to the whole graphics screen (pc/mouse.h).
constexpr int MickeysPerCellAcross = 8, MickeysPerCellDown = 16;
constexpr const char* MouseOn = "\x1b[?1003h\x1b[?1006h";  // any motion, SGR coordinates
constexpr const char* MouseOff = "\x1b[?1003l\x1b[?1006l";
// The terminal's title is kept on its own stack while the program sets its own (xterm's
// window operations 22 and 23; terminals without them ignore them).
constexpr const char* SaveTitle = "\x1b[22;0t";
constexpr const char* RestoreTitle = "\x1b[23;0t";
// Where there is no title stack, the title is emptied instead; where there is one, the title
// it gives back replaces the empty one.
constexpr const char* EmptyTitle = "\x1b]2;\x07";
// The PC's scan codes of Ctrl+F11 and Ctrl+F12.
constexpr uint8_t CtrlF11Scan = 0x89, CtrlF12Scan = 0x8A, CtrlF5Scan = 0x62, CtrlF9Scan = 0x66;
constexpr int MarksColour = 15;
constexpr int RepliesWaitMs = 500;  // for the terminal's answers about its graphics (over SSH too)

struct TerminalState {
    bool open = false;
    termios saved{};
    TerminalCaps caps;
    int width = 0, height = 0;
    bool tooSmall = false;
    long long lastFrameNs = 0;
    // What the terminal shows now.
    enum Showing { Nothing, Text, Graphics, SizeMessage } showing = Nothing;
    uint8_t shownCells[TextColumns * TextRows * 2] = {};
    bool shownCursorVisible = false;
    uint8_t shownCursorColumn = 0, shownCursorRow = 0;
    uint64_t shownGeneration = 0;
    // How the graphics screen is shown (the pictures' own thread writes it).
    PictureTarget pictures;
    // Input.
    TerminalInput input;
    long long lastInputNs = 0;
    int lastMouseColumn = 0, lastMouseRow = 0;  // 0: not known yet
    int heldAs[3] = {LeftButton, MiddleButton, RightButton};  // the PC button each host button became
    bool held[3] = {};  // the host buttons pressed
    bool escHeldWithMouse = false;  // GNU screen: an Esc waits for the next key while the mouse is reported
    bool mouseReported = false;     // the terminal was asked to report the mouse
    PaletteView paletteView;  // the calm palette cycle
    std::string shownTitle;  // the title set
};

// The front-end's one record: the functions of a Frontend take no context, as the PC's
// devices they stand beside take none.
TerminalState term;

// Set by signal handlers, acted upon at the next pump.
volatile sig_atomic_t quitSignalled = 0, resized = 0, stopSignalled = 0, continued = 0;
// For the crash handlers, which may only use what is async-signal-safe.
volatile sig_atomic_t terminalTaken = 0;
char leaveBytes[256];
size_t leaveLength = 0;
termios savedForSignals{};


// Text goes out before pictures: the one being written is cut short at its next piece.
void writeAll(const std::string& s) {
    cutPictures();
    writeAllTo(OutFd, s);
}

// ---- Taking and giving back the terminal ----

termios rawMode(const termios& from) {
    termios t = from;
    t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);  // Ctrl-C, Ctrl-S, Ctrl-Z are keys
    t.c_cflag = (t.c_cflag & ~(CSIZE | PARENB)) | CS8;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return t;
}

// GNU screen holds an Esc back while the program has mouse reports (it waits for the rest of a
// report, with no time limit): until the next key, which then comes with it.
bool screenHoldsEsc() {
    const char* t = std::getenv("TERM");
    const char* sty = std::getenv("STY");
    const char* tmux = std::getenv("TMUX");
    return (sty && *sty) || (t && std::strncmp(t, "screen", 6) == 0 && !(tmux && *tmux));
}

// Whether the terminal is to report the mouse now. Inside GNU screen only while the graphics
// screen wants clicks (the designer, a drawing, the zoom selection): menus and dialogs, where
// Esc matters most, get it at once there, and are worked by the keys.
bool wantsMouseReports() {
    if (!mouse.installed) return false;
    if (!term.escHeldWithMouse) return true;
    Activity a = currentActivity();
    return a == Activity::DesignSuns || a == Activity::DesignPlanets || a == Activity::DesignLaunch ||
           a == Activity::Drawing || a == Activity::DrawingZoomed || a == Activity::ZoomSelection;
}

std::string mouseReportsNow() {
    term.mouseReported = wantsMouseReports();
    return term.mouseReported ? MouseOn : "";
}

std::string enterSequence() {
    return SaveTitle + term.caps.enterScreen + term.caps.hideCursor + "\x1b[?7l" + mouseReportsNow();  // no autowrap
}

// The alternate screen is cleared before it is left: where the terminal has none to give back
// (GNU screen unless its altscreen is on), the program's last screen goes, and what is written
// after the end starts at the top.
std::string leaveSequence() {
    return pictureErasure() + "\x1b[0m" + MouseOff + "\x1b[?7h\x1b[H\x1b[2J" + term.caps.showCursor + term.caps.leaveScreen +
           EmptyTitle + RestoreTitle;
}

// What the crash handlers write to give the terminal back (as much of it as leaveBytes holds).
void keepForCrashes(const std::string& leave) {
    leaveLength = leave.size() < sizeof leaveBytes ? leave.size() : sizeof leaveBytes;
    std::memcpy(leaveBytes, leave.data(), leaveLength);
}

void crashed(int sig) {
    if (terminalTaken) {
        ssize_t ignored = write(OutFd, leaveBytes, leaveLength);
        (void)ignored;
        tcsetattr(InFd, TCSANOW, &savedForSignals);
    }
    signal(sig, SIG_DFL);
    raise(sig);
}

void askedToQuit(int) { quitSignalled = 1; }
void windowResized(int) { resized = 1; }
void askedToStop(int) { stopSignalled = 1; }
void continuedAfterStop(int) { continued = 1; }

void handle(int sig, void (*handler)(int)) {
    struct sigaction sa{};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
}

const int CrashSignals[] = {SIGINT, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void installSignalHandlers() {
    for (int sig : CrashSignals) handle(sig, crashed);
    handle(SIGTERM, askedToQuit);
    handle(SIGHUP, askedToQuit);
    handle(SIGWINCH, windowResized);
    handle(SIGTSTP, askedToStop);
    handle(SIGCONT, continuedAfterStop);
}

void readSize() {
    winsize ws{};
    if (ioctl(OutFd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        term.width = ws.ws_col;
        term.height = ws.ws_row;
    } else {
        term.width = TextColumns;
        term.height = TextRows;
    }
    term.tooSmall = term.width < TextColumns || term.height < TextRows;
    term.pictures.columns = term.width;
    term.pictures.rows = term.height;
    if (ws.ws_xpixel > 0 && ws.ws_ypixel > 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        int width = ws.ws_xpixel / ws.ws_col, height = ws.ws_ypixel / ws.ws_row;
        // A size no terminal has is not believed: the one known before stays (or the guess).
        if (plausibleCells(width, height)) {
            term.pictures.cellWidth = width;
            term.pictures.cellHeight = height;
        }
    }
    retargetPictures(term.pictures);  // a new size (also after a stop) draws the next picture whole
}

std::string sizeMessage() {
    return "\x1b[0m\x1b[H\x1b[2J\x1b[?7hT.A.V. needs a terminal of at least 80 x 25.\r\nThis one is " +
           std::to_string(term.width) + " x " + std::to_string(term.height) +
           ".\r\nMake it larger, or press Ctrl-C to end.\x1b[?7l";
}

// The text screen as it was left, written into the host's ordinary screen: the farewell line
// (or whatever the program left) stays readable after the program has ended.
std::string finalScreen() {
    std::vector<std::string> rows;
    for (int row = 0; row < TextRows; ++row) {
        std::string line;
        size_t end = 0;
        for (int col = 0; col < TextColumns; ++col) {
            uint8_t c = textDisplay.cells[(row * TextColumns + col) * 2];
            line += cp437ToUtf8(c);
            if (c != ' ' && c != 0 && c != 0xFF) end = line.size();
        }
        rows.push_back(line.substr(0, end));
    }
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    std::string s;
    for (const std::string& r : rows) s += r + '\n';  // the terminal is in its normal mode again
    return s;
}

// ---- Showing the devices ----

// Clears the terminal to black, not to its own background: the cells beyond the 80 × 25 screen
// (and around a picture) stay black. A terminal whose erasing takes the current background (bce)
// is cleared with it; any other gets spaces beyond the text screen (everywhere for a picture).
std::string clearToBlack(bool forPicture) {
    std::string s = "\x1b[0;" + sgrColour(0, true, term.caps.depth) + "m\x1b[2J";
    if (!term.caps.backgroundErase) {
        for (int row = 0; row < term.height; ++row) {
            int from = row < TextRows && !forPicture ? TextColumns : 0;
            if (from >= term.width) continue;
            s += "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(from + 1) + 'H' +
                 std::string(size_t(term.width - from), ' ');
        }
    }
    return s + "\x1b[0m";
}

void presentText(std::string& out) {
    bool mono = textDisplay.videoMode == MonoTextMode;
    ColourDepth depth = term.caps.depth;
    bool full = term.showing != TerminalState::Text;
    if (full) out += pictureErasure() + clearToBlack(false);
    size_t before = out.size();
    appendTextChanges(out, full ? nullptr : term.shownCells, textDisplay.cells, mono, depth);
    bool wrote = out.size() != before;
    bool cursorMoved = textDisplay.cursorColumn != term.shownCursorColumn || textDisplay.cursorRow != term.shownCursorRow;
    bool visible = textDisplay.cursorVisible && textDisplay.cursorColumn < TextColumns && textDisplay.cursorRow < TextRows;
    if (visible && (wrote || cursorMoved || !term.shownCursorVisible || full))
        out += "\x1b[" + std::to_string(textDisplay.cursorRow + 1) + ';' +
               std::to_string(textDisplay.cursorColumn + 1) + 'H' + term.caps.showCursor;
    if (!visible && (term.shownCursorVisible || full)) out += term.caps.hideCursor;
    std::memcpy(term.shownCells, textDisplay.cells, sizeof term.shownCells);
    term.shownCursorVisible = visible;
    term.shownCursorColumn = textDisplay.cursorColumn;
    term.shownCursorRow = textDisplay.cursorRow;
    term.showing = TerminalState::Text;
}

// The graphics screen in the 4:3 box, as pixels or as a mosaic (host/terminal/pictures.h); its
// thread writes it, so a frame that finds the last one still being written is skipped.
void presentGraphics() {
    bool full = term.showing != TerminalState::Graphics;
    bool cycling = currentActivity() == Activity::PaletteCycle;
    if (!full && graphics.generation == term.shownGeneration && !cycling && !picturesOwed()) return;
    const PaletteColours& palette = presentedPalette(term.paletteView, graphics.palette, cycling, platformMonotonicNs() / 1'000'000);
    std::string before = full ? clearToBlack(true) + term.caps.hideCursor : "";
    // The designer and the zoom selection draw their cross-hair, rubber band, bodies and frame
    // in colour 15.
    Activity a = currentActivity();
    bool marking = a == Activity::DesignSuns || a == Activity::DesignPlanets || a == Activity::DesignLaunch ||
                   a == Activity::ZoomSelection;
    if (!showPicture(full, before, palette, marking ? MarksColour : -1)) return;
    term.shownGeneration = graphics.generation;
    term.showing = TerminalState::Graphics;
}

void showNow() {
    if (resized) {
        resized = 0;
        readSize();
        term.showing = TerminalState::Nothing;  // redraw everything
    }
    std::string out;
    if (term.tooSmall) {
        if (term.showing != TerminalState::SizeMessage) out = sizeMessage();
        term.showing = TerminalState::SizeMessage;
    } else if (graphics.active) {
        presentGraphics();
    } else {
        presentText(out);
    }
    if (!out.empty()) writeAll(out);
}

void present() {
    if (!term.open) return;
    long long now = platformMonotonicNs();
    if (now - term.lastFrameNs < FrameIntervalNs) return;  // at most one frame a refresh
    term.lastFrameNs = now;
    showNow();
}

// ---- The title ----

// What just happened, what the mouse and the keys do now, and the pace, in the terminal's title
// (OSC 2); the 80 × 25 screen is not touched.
void updateTitle() {
    TitleFacts facts = programTitleFacts();
    facts.middle = "Ctrl+Alt+left";  // works in xterm too, which keeps Ctrl + left for its menu
    std::string title = hostTitle(facts);
    if (title == term.shownTitle) return;
    term.shownTitle = title;
    writeBesidePictures("\x1b]2;" + title + "\x07");
}

// ---- Input ----

// Ctrl+F5 belongs to the host, as in the window: a PNG of the screen in the current directory,
// and the terminal's title says where it went (until what the title shows changes).
void saveScreenshot() {
    std::string name = writeNumberedScreenShot();
    setTitleMessage(name.empty() ? "no picture could be written" : "the screen is in " + name);
    if (name.empty()) writeBesidePictures("\a");
}

// Where the cell (column, row), from 1, is on the graphics picture, in fractions of it: the
// centre of the cell's part of the picture box.
void cellFraction(int column, int row, double& fx, double& fy) {
    PictureBox box = pictureBoxFor(term.pictures);
    double x = column - 1 - box.left + 0.5, y = row - 1 - box.top + 0.5;
    if (box.width > 0 && box.height > 0) {  // an image: its pixels, from the cell size
        fx = x * term.pictures.cellWidth / box.width;
        fy = y * term.pictures.cellHeight / box.height;
    } else {
        fx = box.columns > 0 ? x / box.columns : 0.5;
        fy = box.rows > 0 ? y / box.rows : 0.5;
    }
}

// Ctrl+F11 and Ctrl+F12 belong to the host: they change the pace; Ctrl+F5 saves the screen;
// Ctrl+F9 pauses a drawing run and lets it go on.
bool hostKey(const Keystroke& k) {
    if (k.character != 0) return false;
    if (k.scanCode == CtrlF11Scan) slowerPace();
    else if (k.scanCode == CtrlF12Scan) fasterPace();
    else if (k.scanCode == CtrlF5Scan) saveScreenshot();
    else if (k.scanCode == CtrlF9Scan) togglePause();
    else return false;
    return true;
}

void deliver(const TerminalEvent& e) {
    if (e.kind == TerminalEvent::StatusOk) {
        pictureStatusReported();
        return;
    }
    if (e.kind == TerminalEvent::Key) {
        if (term.tooSmall) {
            if (e.key.character == 3) requestQuit();  // nothing can be seen: only Ctrl-C counts
            return;
        }
        if (!hostKey(e.key)) pushKeystroke(e.key);
        return;
    }
    int dx = 0, dy = 0;
    if (term.lastMouseColumn > 0)
        dx = (e.column - term.lastMouseColumn) * MickeysPerCellAcross, dy = (e.row - term.lastMouseRow) * MickeysPerCellDown;
    term.lastMouseColumn = e.column;
    term.lastMouseRow = e.row;
    double fx, fy;
    cellFraction(e.column, e.row, fx, fy);
    pointerMoved(fx, fy, dx, dy);
    // The text screen stands at the terminal's top left.
    bool overText = !graphics.active && e.column <= 80 && e.row <= 25;
    pointerOverCell(overText ? e.column : 0, overText ? e.row : 0);
    if (e.wheel != 0) addWheelSteps(e.wheel);
    if (e.button < 0) return;
    if (e.down) {
        // Ctrl or Alt (or both) with the left button stands in for a middle button: xterm keeps
        // Ctrl + left for its menu but passes Ctrl + Alt + left on, and window managers that
        // move windows with Alt + drag leave Ctrl + Alt alone.
        int pc = e.button == 0 ? (e.ctrl || e.alt ? MiddleButton : LeftButton) : e.button == 1 ? MiddleButton : RightButton;
        term.heldAs[e.button] = pc;
        term.held[e.button] = true;
        setMouseButton(pc, true);
    } else if (!term.held[e.button] && e.button == 1) {
        // Some terminals (xfce4-terminal) report the middle button's release only: a click.
        setMouseButton(MiddleButton, true);
        setMouseButton(MiddleButton, false);
    } else {
        term.held[e.button] = false;
        setMouseButton(term.heldAs[e.button], false);
    }
}

// ---- Stop and continue ----

// After someone else had the terminal: no half-read input, no known mouse position, and
// everything drawn anew at the next present.
void forgetShown() {
    term.input = TerminalInput{};
    term.lastMouseColumn = 0;
    term.shownTitle.clear();  // whoever had the terminal may have set a title of their own
    term.showing = TerminalState::Nothing;
    term.lastFrameNs = 0;
}

// Raw mode, the alternate screen and mouse reports again, and everything drawn anew: the
// screen may hold anything after the shell has had it.
void retakeTerminal() {
    continued = 0;
    termios raw = rawMode(term.saved);
    tcsetattr(InFd, TCSAFLUSH, &raw);  // in the background this waits (SIGTTOU) until fg
    terminalTaken = 1;
    writeAll(enterSequence());
    readSize();
    forgetShown();
}

// SIGTSTP (a shell's suspend, kill -TSTP): the terminal goes back as the program found it,
// the process stops as the signal would stop it, and takes the terminal again when continued.
void stopForTheShell() {
    stopSignalled = 0;
    writeAll(leaveSequence());
    tcsetattr(InFd, TCSADRAIN, &term.saved);
    terminalTaken = 0;
    signal(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);  // stops here until SIGCONT
    handle(SIGTSTP, askedToStop);
    retakeTerminal();
}

void pumpEvents() {
    if (!term.open) return;
    if (stopSignalled) stopForTheShell();
    // Continued after a stop the program could not see coming (SIGSTOP): the terminal may
    // have been changed meanwhile.
    if (continued) retakeTerminal();
    if (quitSignalled) {
        quitSignalled = 0;
        requestQuit();
    }
    if (resized) showNow();
    std::vector<TerminalEvent> events;
    char buffer[4096];
    pollfd p{InFd, POLLIN, 0};
    bool hungUp = false;
    while (poll(&p, 1, 0) > 0) {
        if (!(p.revents & POLLIN)) {
            hungUp = (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
            break;
        }
        ssize_t n = read(InFd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            hungUp = n == 0 || errno != EAGAIN;  // in raw mode a read after POLLIN ends only at a hang-up
            break;
        }
        const char* bytes = buffer;
        if (term.escHeldWithMouse && term.mouseReported && n >= 2 && bytes[0] == '\x1b' && term.input.pending.empty() &&
            bytes[1] != '[' && bytes[1] != 'O') {
            // An Esc screen held back, and the key that let it go (one Esc for two).
            decodeTerminalInput(term.input, "\x1b", 1, events);
            flushTerminalInput(term.input, events);
            bool twoEscs = bytes[1] == '\x1b' && !(n >= 3 && (bytes[2] == '[' || bytes[2] == 'O'));
            bytes += twoEscs ? 2 : 1;
            n -= bytes - buffer;
        }
        decodeTerminalInput(term.input, bytes, size_t(n), events);
        term.lastInputNs = platformMonotonicNs();
    }
    bool unfinished = !term.input.pending.empty() || term.input.droppingString;
    if (unfinished && platformMonotonicNs() - term.lastInputNs >= LoneEscNs)
        flushTerminalInput(term.input, events);
    for (const TerminalEvent& e : events) deliver(e);
    // A new mode or terminal size moves the picture under the pointer: the cross-hair follows.
    if (graphics.active && term.lastMouseColumn > 0) {
        double fx, fy;
        cellFraction(term.lastMouseColumn, term.lastMouseRow, fx, fy);
        pointerMoved(fx, fy, 0, 0);
    }
    updateTitle();
    if (wantsMouseReports() != term.mouseReported) {
        term.mouseReported = !term.mouseReported;
        writeBesidePictures(term.mouseReported ? MouseOn : MouseOff);
    }
    // The terminal went away without a SIGHUP reaching the program (its shell ignores the signal,
    // or the terminal's window closed under it): the same end as a closed window.
    if (hungUp) requestQuit();
}

void waitForEvent(int timeoutMs) {
    if (!term.open) return;
    if (!term.input.pending.empty() || term.input.droppingString) {
        long long leftMs = (LoneEscNs - (platformMonotonicNs() - term.lastInputNs)) / 1'000'000 + 1;
        if (leftMs < timeoutMs) timeoutMs = leftMs < 0 ? 0 : int(leftMs);
    }
    pollfd p{InFd, POLLIN, 0};
    poll(&p, 1, timeoutMs);
}

// Asks the terminal what it can show (unless the option has chosen a way that needs nothing
// from it) and starts the pictures' thread. Keys typed meanwhile are kept.
void choosePictures() {
    PictureWay option = pictureWayOption();
    TerminalGraphicsReplies replies;
    std::string typed;
    if (option == PictureWay::Auto || option == PictureWay::Sixel || option == PictureWay::Kitty)
        replies = queryTerminalGraphics(InFd, OutFd, RepliesWaitMs,
                                        graphicsQuery(std::getenv("TERM"), std::getenv("TMUX")), typed);
    // The cell size: from the window size in pixels where the terminal gives it, else as said.
    if (term.pictures.cellWidth > 0 && term.pictures.cellHeight > 0) {
        replies.cellWidth = term.pictures.cellWidth;
        replies.cellHeight = term.pictures.cellHeight;
    }
    term.pictures.cellWidth = replies.cellWidth;
    term.pictures.cellHeight = replies.cellHeight;
    PictureWay way = choosePictureWay(option, replies, std::getenv("TERM"), std::getenv("TERM_PROGRAM"));
    bool pixels = way == PictureWay::Sixel || way == PictureWay::Kitty;
    // Not said, or not plausible (999,999 pixels): the guessed size.
    if (pixels) term.pictures = withPlausibleCells(term.pictures);
    term.pictures.way = way;
    term.pictures.depth = term.caps.depth;
    term.pictures.reportsStatus = replies.reportsStatus;
    startPictures(OutFd, term.pictures);
    // A fatal signal may cut an image short: its string terminator ends it before the terminal
    // is given back, and the kitty protocol's images go with the screen.
    if (pixels) {
        keepForCrashes(std::string("\x1b\\") + (way == PictureWay::Kitty ? KittyEraseAll : "") + leaveSequence());
    }
    std::vector<TerminalEvent> events;
    decodeTerminalInput(term.input, typed.data(), typed.size(), events);
    for (const TerminalEvent& e : events) deliver(e);
}

bool openTerminal(std::string& error) {
    if (!isatty(InFd) || !isatty(OutFd)) {
        error = "the terminal front-end needs a terminal on standard input and output";
        return false;
    }
    if (tcgetattr(InFd, &term.saved) != 0) {
        error = std::string("cannot set up the terminal: ") + std::strerror(errno);
        return false;
    }
    term.caps = readTerminalCaps(OutFd);
    term.escHeldWithMouse = screenHoldsEsc();
    keepForCrashes(leaveSequence());
    savedForSignals = term.saved;
    installSignalHandlers();
    termios raw = rawMode(term.saved);
    tcsetattr(InFd, TCSAFLUSH, &raw);
    terminalTaken = 1;
    term.open = true;
    writeAll(enterSequence());
    readSize();
    choosePictures();
    // Too small to start: say so and wait for a larger terminal, or for the user to give up.
    while (term.tooSmall) {
        writeAll(sizeMessage());
        pollfd p{InFd, POLLIN, 0};
        if (poll(&p, 1, 1000) > 0) {
            char c = 0;
            if (read(InFd, &c, 1) == 1 && (c == 3 || c == 'q' || c == 'Q' || c == 27)) {
                error = "the terminal is " + std::to_string(term.width) + " x " + std::to_string(term.height) +
                        "; T.A.V. needs at least 80 x 25";
                terminalFrontend()->close();
                return false;
            }
        }
        if (quitSignalled) {
            error = "ended before it could start";
            terminalFrontend()->close();
            return false;
        }
        resized = 0;
        readSize();
    }
    term.showing = TerminalState::Nothing;
    return true;
}

void closeTerminal() {
    if (!term.open) return;
    term.open = false;
    writeAll(leaveSequence());
    stopPictures();
    tcsetattr(InFd, TCSADRAIN, &term.saved);
    terminalTaken = 0;
    if (!graphics.active) writeAll(finalScreen());
}

// The child gets the terminal in its normal mode, on the screen as the program left it.
int runChild(const char* path, char* const* environment) {
    if (term.open) {
        showNow();
        writeAll(std::string("\x1b[0m") + MouseOff + "\x1b[?7h");
        tcsetattr(InFd, TCSADRAIN, &term.saved);
    }
    // While the child has the terminal, Ctrl-C and Ctrl-\ are for it alone.
    struct sigaction ignore{}, oldInt{}, oldQuit{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &oldInt);
    sigaction(SIGQUIT, &ignore, &oldQuit);
    // A stop while the child has the terminal leaves it as the child has it.
    struct sigaction stopAsUsual{}, oldStop{};
    stopAsUsual.sa_handler = SIG_DFL;
    sigemptyset(&stopAsUsual.sa_mask);
    sigaction(SIGTSTP, &stopAsUsual, &oldStop);

    pid_t pid = startChildProgram(path, ChildFiles::Inherited, environment);
    int status = pid < 0 ? pid : waitChildProgram(pid);
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
    sigaction(SIGTSTP, &oldStop, nullptr);
    continued = 0;  // the terminal is taken back below in any case

    if (term.open) {
        // A shell with job control may have left the terminal to another process group.
        struct sigaction oldTtou{};
        sigaction(SIGTTOU, &ignore, &oldTtou);
        tcsetpgrp(InFd, getpgrp());
        sigaction(SIGTTOU, &oldTtou, nullptr);
        termios raw = rawMode(term.saved);
        tcsetattr(InFd, TCSAFLUSH, &raw);
        writeAll(term.caps.hideCursor + "\x1b[?7l" + mouseReportsNow());
        forgetShown();
    }
    return status;
}

void tone(int, int durationMs) {
    // A terminal has no speaker of its own: its bell, for as long as the tone lasts.
    if (term.open) writeBesidePictures("\a");
    timespec t{durationMs / 1000, long(durationMs % 1000) * 1'000'000L};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

void bell() {
    if (term.open) writeBesidePictures("\a");
}

const Frontend Terminal = {"terminal", openTerminal, pumpEvents, present, waitForEvent, runChild,
                           tone, bell, closeTerminal, nullptr, false, false, true};

}  // namespace

const Frontend* terminalFrontend() { return &Terminal; }
