// SPDX-License-Identifier: GPL-3.0-or-later
// tav: the T.A.V. program. Chooses a front-end and runs the program on it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/colourreset.h"
#include "app/examples.h"
#include "app/mainprogram.h"
#include "app/settings.h"
#include "batch/commands.h"
#include "batch/systempicture.h"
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
    "  --menu-mouse RULE     how the mouse drives menus and lists: pointing (the item under\n"
    "                        the pointer, a click chooses it, the wheel moves; the default\n"
    "                        in the window and the terminal) or motion (vertical motion\n"
    "                        moves the highlight, a click is Enter; the default headless)\n"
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
    for (const std::string& directory : {std::string("."), settingsDirectory}) {
        ClaimResult claim = claimDirectory(directory);
        if (claim.claim == DirectoryClaim::OwnedByOther) {
            std::fprintf(stderr, "%s\n", ownedByOtherMessage(claim).c_str());
            return false;
        }
        std::string unguarded = unguardedMessage(claim);
        if (!unguarded.empty()) std::fprintf(stderr, "%s\n", unguarded.c_str());
        guarded = guarded && claim.claim == DirectoryClaim::Owned;
    }
    if (guarded) removeStaleReplacements(SettingsFileName);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int batchStatus;
    if (runBatchCommand(argc, argv, batchStatus)) return batchStatus;
    // Every picture of the graphics screen carries the system that made it.
    setGraphicsShotExtras(shownPictureExtras);
    std::string frontendName, scriptPath, screenAtExit;
    bool noMouse = false, mono = false, examples = false;
    std::string menuMouseRule;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        } else if (a == "--version") {
            std::printf("tav %s\n", TavVersion);
            return 0;
        } else if (a == "--window" || a == "--terminal" || a == "--headless") {
            frontendName = a.substr(2);
        } else if (a == "--script" && i + 1 < argc) {
            scriptPath = argv[++i];
        } else if (a == "--screen-at-exit" && i + 1 < argc) {
            screenAtExit = argv[++i];
        } else if (a == "--pace" && i + 1 < argc) {
            long rate;
            if (!parsePace(argv[++i], rate)) {
                std::fprintf(stderr, "tav: --pace takes a number of steps a second from 1 to 10000000, or full\n");
                return 2;
            }
            setDrawingPace(rate);
        } else if (a == "--palette-flashes") {
            setPaletteFlashes(true);
        } else if (a.rfind("--graphics=", 0) == 0) {
            PictureWay way;
            if (!parsePictureWay(a.substr(11), way)) {
                std::fprintf(stderr, "tav: --graphics takes auto, sixel, kitty, symbols or off\nTry 'tav --help'.\n");
                return 2;
            }
            setPictureWayOption(way);
        } else if (a == "--menu-mouse" && i + 1 < argc) {
            menuMouseRule = argv[++i];
            if (menuMouseRule != "pointing" && menuMouseRule != "motion") {
                std::fprintf(stderr, "tav: --menu-mouse takes pointing or motion\nTry 'tav --help'.\n");
                return 2;
            }
        } else if (a == "--no-mouse") {
            noMouse = true;
        } else if (a == "--mono") {
            mono = true;
        } else if (a == "--examples") {
            examples = true;
        } else if (a == "--reset-colours") {
            // A running instance would write its own colours over the reset at its end.
            if (!claimFilesDirectories()) return 1;
            std::string message;
            int status = resetColourSchemes(SettingsFileName, message);
            std::fprintf(status == 0 ? stdout : stderr, "tav: %s\n", message.c_str());
            return status;
        } else {
            std::fprintf(stderr, "tav: unknown option %s\nTry 'tav --help'.\n", a.c_str());
            return 2;
        }
    }
    if (!scriptPath.empty() && frontendName.empty()) frontendName = "headless";

    const Frontend* frontend = nullptr;
    if (frontendName == "headless") {
        std::string error;
        if (!loadHeadlessScriptFile(scriptPath.empty() ? "/dev/null" : scriptPath, error)) {
            std::fprintf(stderr, "tav: %s\n", error.c_str());
            return 2;
        }
        frontend = headlessFrontend();
    } else if (frontendName == "window") {
        frontend = windowFrontend();
    } else if (frontendName == "terminal") {
        frontend = terminalFrontend();
    } else {
        bool display = !os::environmentValue("DISPLAY").empty() || !os::environmentValue("WAYLAND_DISPLAY").empty();
        if (display && windowFrontend()) frontend = windowFrontend();
        else if (os::isTerminal(0) && os::isTerminal(1)) frontend = terminalFrontend();
    }
    if (!frontend) {
        std::fprintf(stderr,
                     "tav: no front-end is available here%s%s. Try 'tav --headless --script FILE'.\n",
                     frontendName.empty() ? "" : " for --", frontendName.c_str());
        return 2;
    }

    if (examples) {
        std::string here = os::currentDirectory();
        if (here != ".") setHostDirectory(here);
        std::string error;
        if (!enterExampleDirectory(error)) {
            std::fprintf(stderr, "tav: %s\n", error.c_str());
            return 2;
        }
        setRunLabel("examples");
    }
    // One instance at a time owns this directory's files: a second one would write its own
    // settings over the first one's at its end. It ends before it touches anything.
    // The settings file may be a link: the directory of the file it leads to is guarded too.
    if (!claimFilesDirectories()) return 1;

    mouse.installed = !noMouse;
    textDisplay.videoMode = mono ? MonoTextMode : ColourTextMode;
    setScreenAtExit(screenAtExit);
    std::string error;
    if (!frontend->open(error)) {
        // A display that is named but cannot be reached: the terminal serves when it can.
        std::string terminalError;
        bool fallBack = frontendName.empty() && frontend == windowFrontend() && terminalFrontend() &&
                        os::isTerminal(0) && os::isTerminal(1);
        if (!fallBack || !terminalFrontend()->open(terminalError)) {
            std::fprintf(stderr, "tav: %s\n", (fallBack ? terminalError : error).c_str());
            return 2;
        }
        frontend = terminalFrontend();
    }
    useFrontend(frontend);
    if (menuMouseRule.empty()) menuMouseRule = frontend == headlessFrontend() ? "motion" : "pointing";
    setMenuMouse(menuMouseRule == "pointing" ? MenuMouse::Pointing : MenuMouse::Motion);
    platformExit(runProgram());
}
