// tav in a browser: the page (host/web/page/tav.js) lays out the files and starts the program
// with one of
//   (nothing)              the program on the page, on the settings and archive of this directory
//   --system FILE          the same, with the system of FILE (a record of 6,206 bytes from a
//                          link, a picture or a JSON file) as the working design; one that
//                          cannot be read is named on standard error and left out
//   --script FILE          the headless script FILE, as `tav --headless --script FILE` runs it
#include <cstdio>
#include <cstring>
#include <string>

#include "app/mainprogram.h"
#include "app/settings.h"
#include "batch/systempicture.h"
#include "batch/systemsource.h"
#include "host/headless/frontend.h"
#include "host/snapshot.h"
#include "host/web/frontend.h"
#include "pc/dirlock.h"
#include "pc/dosfiles.h"
#include "pc/frontend.h"
#include "pc/mouse.h"

int main(int argc, char** argv) {
    // Every picture of the graphics screen carries the system that made it.
    setGraphicsShotExtras(shownPictureExtras);
    std::string scriptPath, systemPath;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--script") == 0) scriptPath = argv[i + 1];
        else if (std::strcmp(argv[i], "--system") == 0) systemPath = argv[i + 1];
    }
    const Frontend* frontend = webFrontend();
    if (!scriptPath.empty()) {
        std::string error;
        if (!loadHeadlessScriptFile(scriptPath, error)) {
            std::fprintf(stderr, "tav: %s\n", error.c_str());
            return 2;
        }
        frontend = headlessFrontend();
    }
    SystemDesign arriving;
    bool hasArriving = false;
    if (!systemPath.empty()) {
        SystemSource source;
        LoadedSystem loaded;
        std::string error;
        // A link's record is a one-record archive; a picture or a JSON file is read as `--from` reads it.
        bool record = systemPath.size() > 4 && systemPath.compare(systemPath.size() - 4, 4, ".rec") == 0;
        if (record) source.archive = systemPath, source.record = 0;
        else source.from = systemPath;
        if (loadSystemFrom(source, loaded, error)) {
            arriving = loaded.design;
            hasArriving = true;
        } else {
            // The page shows this line; the program starts as it would without the system.
            std::fprintf(stderr, "tav: %s\n", error.c_str());
        }
    }
    ClaimResult claim = claimCurrentDirectory();
    if (claim.claim == DirectoryClaim::Owned) removeStaleReplacements(SettingsFileName);
    mouse.installed = true;
    std::string error;
    if (!frontend->open(error)) {
        std::fprintf(stderr, "tav: %s\n", error.c_str());
        return 2;
    }
    useFrontend(frontend);
    platformExit(runProgram(hasArriving ? &arriving : nullptr));
}
