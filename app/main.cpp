// SPDX-License-Identifier: GPL-3.0-or-later
// tav: the T.A.V. program. Chooses a front-end and runs the program on it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/colourreset.h"
#include "app/examples.h"
#include "app/mainprogram.h"
#include "app/places.h"
#include "app/settings.h"
#include "batch/commands.h"
#include "batch/systempicture.h"
#include "model/visibletext.h"
#include "host/headless/frontend.h"
#include "host/terminal/frontend.h"
#include "host/window/frontend.h"
#include "host/paletteblend.h"
#include "host/snapshot.h"
#include "host/terminal/pictures.h"
#include "pc/dirlock.h"
#include "pc/dosfiles.h"
#include "pc/frontend.h"
#include "pc/mouse.h"
#include "pc/os.h"
#include "pc/pace.h"
#include "pc/replacement.h"
#include "pc/textdisplay.h"
#include "tav_version.h"
#include "tui/input.h"

namespace {

const char* const Usage =
    "Usage: tav [OPTION]...\n"
    "T.A.V. designs small planetary systems and draws the orbits they trace.\n"
    "\n"
    "Front-ends (the window where a display is available, else the terminal):\n"
    "  --window              an SDL2 window\n"
    "  --terminal            the terminal it runs in (at least 80 x 25)\n"
    "  --headless            no display; input from --script\n"
    "  --script FILE         headless input script (- for standard input)\n"
    "  --screen-at-exit FILE write the text screen as the program ends\n"
    "  --graphics=WAY        how the terminal shows a drawing: auto (sixel or the kitty\n"
    "                        protocol where the terminal has them, else symbols), sixel,\n"
    "                        kitty, symbols (with sextants and braille), off (no terminal\n"
    "                        graphics: half blocks and quadrants, which every font has)\n"
    "\n"
    "Watching it:\n"
    "  --pace N|full         drawing steps a second a run starts at (default 2000);\n"
    "                        Ctrl+F11 and Ctrl+F12 change it while it runs\n"
    "  --palette-flashes     show every palette of the palette cycling as it comes\n"
    "                        (full-screen flashes, dozens a second)\n"
    "\n"
    "  --menu-mouse RULE     how the mouse drives menus, lists and dialogs: pointing (the\n"
    "                        item under the pointer, a click chooses it or goes to the\n"
    "                        field clicked, the wheel moves; the default in the window\n"
    "                        and the terminal) or motion (vertical motion moves the\n"
    "                        highlight, a click is Enter; the default headless)\n"
    "\n"
    "The PC it runs on:\n"
    "  --no-mouse            no mouse is installed\n"
    "  --mono                a monochrome text display\n"
    "\n"
    "Its files:\n"
    "  --examples            browse the example systems under \"Load\": the program runs on a\n"
    "                        private copy of them, and your own files are not touched; at\n"
    "                        the end the systems saved there are added to this directory's\n"
    "                        archive (standard error says how many)\n"
    "  --reset-colours       give TAVCO87.DAT in this directory its default colours back\n"
    "                        (the stored system stays) and end\n"
    "  --data-dir DIR        keep the settings and the archive in DIR (made if missing)\n"
    "                        instead of the current directory\n"
    "  --pictures-dir DIR    save the Ctrl+F5 pictures in DIR instead (made if missing)\n"
    "  --desktop             the desktop's places, as the menu entry starts it: the files in\n"
    "                        $XDG_DATA_HOME/tav (~/.local/share/tav), the pictures in the\n"
    "                        XDG pictures directory (XDG_PICTURES_DIR of user-dirs.dirs,\n"
    "                        else ~/Pictures)\n"
    "\n"
    "Keys of the window and the terminal (the program never sees them):\n"
    "  Ctrl+F5 a picture of the screen, Pause or Ctrl+F9 holds a drawing run and lets it\n"
    "  go on, Ctrl+F11 and Ctrl+F12 the pace; in the window Alt+Enter full screen and\n"
    "  Ctrl+F10 captures the mouse. The title says what just happened.\n"
    "\n"
    "The headless script (--script), one command a line, # starts a comment:\n"
    "  key NAME              one keystroke: a character, Enter, Esc, Tab, Backspace, Space,\n"
    "                        Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del, F1..F12,\n"
    "                        Ctrl-A..Ctrl-Z (any case; Return, Escape, PageUp, PageDown,\n"
    "                        Insert and Delete too)\n"
    "  type TEXT             the characters of TEXT, one keystroke each\n"
    "  mouse DX DY           motion in mickeys, positive right and down\n"
    "  press B | release B | click B   B is left, right or middle; a press waits until\n"
    "                        the program has taken the one before\n"
    "  point COLUMN ROW      the pointer over a text cell (0 0: off it), for --menu-mouse\n"
    "                        pointing\n"
    "  wheel N               the wheel turns N steps, positive towards you\n"
    "  shift HEX             the keyboard's shift state\n"
    "  date YYYY-MM-DD | time HH:MM:SS   fixes the clock\n"
    "  wait                  until the program has taken everything and waits again\n"
    "  polls N               until the program has polled the keyboard N more times\n"
    "  screen FILE | attrs FILE | shot FILE   the text screen, its attributes, a PNG\n"
    "\n"
    "  --help                this text\n"
    "  --version             the program's name and version\n"
    "\n"
    "Batch commands (no display needed; 'tav COMMAND --help' for each):\n"
    "  tav render [SYSTEM] --steps N -o OUT.png   draw a system to a picture\n"
    "  tav import FILE [--archive FILE]           add a picture's or JSON file's system to the archive\n"
    "  tav export [SYSTEM] -o FILE.json           write a system as JSON\n";

// Takes the locks of the current directory and of the directory the settings file (its links
// followed) is in, and removes what killed runs left there; false, said, when another instance
// owns one of them. A directory without a lock is said and used as it is.
bool claimFilesDirectories() {
    std::string settingsDirectory = directoryOf(replacementTarget(SettingsFileName));
    bool guarded = true;
    std::string said;
    for (const std::string& directory : {std::string("."), settingsDirectory}) {
        ClaimResult claim = claimDirectory(directory);
        if (claim.claim == DirectoryClaim::OwnedByOther) {
            std::fprintf(stderr, "%s\n", ownedByOtherMessage(claim).c_str());
            return false;
        }
        std::string unguarded = unguardedMessage(claim);
        if (!unguarded.empty() && unguarded != said) std::fprintf(stderr, "%s\n", unguarded.c_str());
        said = unguarded;  // the settings file's directory is most often this one
        guarded = guarded && claim.claim == DirectoryClaim::Owned;
    }
    if (guarded) removeStaleReplacements(SettingsFileName);
    return true;
}


// ---- The command line read into options, checked into a front-end, run ----

// What the command line asks for, as given.
struct StartOptions {
    enum class Action { Run, Help, Version, ResetColours } action = Action::Run;
    std::string frontendName;  // window, terminal, headless; "" to choose
    std::string scriptPath, screenAtExit;
    std::string menuMouseRule;  // pointing, motion; "" for the front-end's default
    bool paceGiven = false;
    long pace = 0;
    bool paletteFlashes = false;
    bool pictureWayGiven = false;
    PictureWay pictureWay = PictureWay::Auto;
    bool noMouse = false, mono = false, examples = false;
    std::string dataDir, picturesDir;  // "" for the current directory
    bool desktop = false;              // the desktop's places where the two are not given
};

// Reads the command line; false with the message of a usage error. Stops at --help, --version
// and --reset-colours, which are done at once.
bool parseStart(int argc, char** argv, StartOptions& o, std::string& error) {
    using Action = StartOptions::Action;
    for (int i = 1; i < argc && o.action == Action::Run; ++i) {
        std::string a = argv[i];
        bool hasValue = i + 1 < argc;
        if (a == "--help" || a == "-h") {
            o.action = Action::Help;
        } else if (a == "--version") {
            o.action = Action::Version;
        } else if (a == "--reset-colours") {
            o.action = Action::ResetColours;
        } else if (a == "--window" || a == "--terminal" || a == "--headless") {
            o.frontendName = a.substr(2);
        } else if (a == "--script" && hasValue) {
            o.scriptPath = argv[++i];
        } else if (a == "--screen-at-exit" && hasValue) {
            o.screenAtExit = argv[++i];
        } else if (a == "--pace" && hasValue) {
            if (!parsePace(argv[++i], o.pace)) {
                error = "--pace takes a number of steps a second from 1 to 10000000, or full";
                return false;
            }
            o.paceGiven = true;
        } else if (a == "--palette-flashes") {
            o.paletteFlashes = true;
        } else if (a.rfind("--graphics=", 0) == 0) {
            if (!parsePictureWay(a.substr(11), o.pictureWay)) {
                error = "--graphics takes auto, sixel, kitty, symbols or off\nTry 'tav --help'.";
                return false;
            }
            o.pictureWayGiven = true;
        } else if (a == "--menu-mouse" && hasValue) {
            o.menuMouseRule = argv[++i];
            if (o.menuMouseRule != "pointing" && o.menuMouseRule != "motion") {
                error = "--menu-mouse takes pointing or motion\nTry 'tav --help'.";
                return false;
            }
        } else if (a == "--no-mouse") {
            o.noMouse = true;
        } else if (a == "--mono") {
            o.mono = true;
        } else if (a == "--examples") {
            o.examples = true;
        } else if ((a == "--data-dir" || a == "--pictures-dir") && hasValue) {
            (a == "--data-dir" ? o.dataDir : o.picturesDir) = argv[++i];
            if (argv[i][0] == '\0') {
                error = a + " needs a directory";
                return false;
            }
        } else if (a == "--desktop") {
            o.desktop = true;
        } else {
            error = "unknown option " + a + "\nTry 'tav --help'.";
            return false;
        }
    }
    if (!o.scriptPath.empty() && o.frontendName.empty()) o.frontendName = "headless";
    return true;
}

// The front-end the options ask for, or the one this place has (the window where a display is
// named, else the terminal); null, said, when there is none or the headless script cannot be read.
const Frontend* checkStart(const StartOptions& o) {
    const Frontend* frontend = nullptr;
    if (o.frontendName == "headless") {
        std::string error;
        if (!loadHeadlessScriptFile(o.scriptPath.empty() ? "/dev/null" : o.scriptPath, error)) {
            std::fprintf(stderr, "tav: %s\n", visibleText(error).c_str());
            return nullptr;
        }
        frontend = headlessFrontend();
    } else if (o.frontendName == "window") {
        frontend = windowFrontend();
    } else if (o.frontendName == "terminal") {
        frontend = terminalFrontend();
    } else {
        bool display = !os::environmentValue("DISPLAY").empty() || !os::environmentValue("WAYLAND_DISPLAY").empty();
        if (display && windowFrontend()) frontend = windowFrontend();
        else if (os::isTerminal(0) && os::isTerminal(1)) frontend = terminalFrontend();
    }
    if (!frontend)
        std::fprintf(stderr, "tav: no front-end is available here%s%s. Try 'tav --headless --script FILE'.\n",
                     o.frontendName.empty() ? "" : " for --", o.frontendName.c_str());
    return frontend;
}

// --data-dir, --pictures-dir and --desktop: the program works in the data directory and saves
// its pictures in the pictures directory; names the user gives on the command line and in a
// script stay relative to the directory it was started in. False, said, when the data
// directory cannot be made or entered.
bool enterPlaces(const StartOptions& o) {
    std::string dataDir = o.dataDir, pictures = o.picturesDir;
    if (o.desktop && dataDir.empty()) dataDir = desktopDataDirectory();
    if (o.desktop && pictures.empty()) pictures = desktopPicturesDirectory();
    std::string here = os::currentDirectory();
    if (!pictures.empty() && pictures[0] != '/' && here != ".") pictures = here + "/" + pictures;
    if (!pictures.empty()) setPicturesDirectory(pictures);
    if (o.desktop && dataDir.empty()) {
        std::fprintf(stderr, "tav: the desktop's data directory is not known (HOME is not set)\n");
        return false;
    }
    if (dataDir.empty()) return true;
    if (here != ".") setHostDirectory(here);
    std::string error;
    if (!enterDataDirectory(dataDir, error)) {
        std::fprintf(stderr, "tav: %s\n", visibleText(error).c_str());
        return false;
    }
    return true;
}

// Gives the PC and the front-end what the options say, takes this directory's files and runs
// the program on the front-end: the exit status when it cannot start.
int runStart(const StartOptions& o, const Frontend* frontend) {
    if (o.paceGiven) setDrawingPace(o.pace);
    if (o.paletteFlashes) setPaletteFlashes(true);
    if (o.pictureWayGiven) setPictureWayOption(o.pictureWay);
    if (!enterPlaces(o)) return 2;
    if (o.examples) {
        std::string here = os::currentDirectory();
        if (here != "." && o.dataDir.empty() && !o.desktop) setHostDirectory(here);
        std::string error;
        if (!enterExampleDirectory(error)) {
            std::fprintf(stderr, "tav: %s\n", visibleText(error).c_str());
            return 2;
        }
        setRunLabel("examples");
    }
    // One instance at a time owns this directory's files: a second one would write its own
    // settings over the first one's at its end. It ends before it touches anything.
    // The settings file may be a link: the directory of the file it leads to is guarded too.
    if (!claimFilesDirectories()) return 1;

    mouse.installed = !o.noMouse;
    textDisplay.videoMode = o.mono ? MonoTextMode : ColourTextMode;
    setScreenAtExit(o.screenAtExit);
    std::string error;
    if (!frontend->open(error)) {
        // A display that is named but cannot be reached: the terminal serves when it can.
        std::string terminalError;
        bool fallBack = o.frontendName.empty() && frontend == windowFrontend() && terminalFrontend() &&
                        os::isTerminal(0) && os::isTerminal(1);
        if (!fallBack || !terminalFrontend()->open(terminalError)) {
            std::fprintf(stderr, "tav: %s\n", visibleText(fallBack ? terminalError : error).c_str());
            return 2;
        }
        frontend = terminalFrontend();
    }
    useFrontend(frontend);
    std::string menuMouseRule = o.menuMouseRule;
    if (menuMouseRule.empty()) menuMouseRule = frontend == headlessFrontend() ? "motion" : "pointing";
    setMenuMouse(menuMouseRule == "pointing" ? MenuMouse::Pointing : MenuMouse::Motion);
    platformExit(runProgram());
}

// Gives TAVCO87.DAT its default colours; a running instance would write its own over them at
// its end, so the directory must be this one's.
int resetColours(const StartOptions& o) {
    if (!enterPlaces(o)) return 2;
    if (!claimFilesDirectories()) return 1;
    std::string message;
    int status = resetColourSchemes(SettingsFileName, message);
    std::fprintf(status == 0 ? stdout : stderr, "tav: %s\n", message.c_str());
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    int batchStatus;
    if (runBatchCommand(argc, argv, batchStatus)) return batchStatus;
    // Every picture of the graphics screen carries the system that made it.
    setGraphicsShotExtras(shownPictureExtras);
    StartOptions options;
    std::string error;
    if (!parseStart(argc, argv, options, error)) {
        std::fprintf(stderr, "tav: %s\n", visibleText(error).c_str());
        return 2;
    }
    switch (options.action) {
        case StartOptions::Action::Help: std::fputs(Usage, stdout); return 0;
        case StartOptions::Action::Version: std::printf("tav %s\n", TavVersion); return 0;
        case StartOptions::Action::ResetColours: return resetColours(options);
        case StartOptions::Action::Run: break;
    }
    const Frontend* frontend = checkStart(options);
    return frontend ? runStart(options, frontend) : 2;
}
