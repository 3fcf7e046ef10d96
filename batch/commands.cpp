#include "batch/commands.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "archive/archivefile.h"
#include "model/records.h"
#include "pc/dirlock.h"
#include "batch/discover.h"
#include "batch/jsonsystem.h"
#include "batch/render.h"
#include "batch/systempicture.h"
#include "batch/systemsource.h"

namespace {

const char* const RenderUsage =
    "Usage: tav render [SYSTEM] [--steps N] [OPTION]... -o OUT.png\n"
    "Draws a system for N steps without a display, as Redraw draws it, and writes the picture:\n"
    "an indexed PNG at the video mode's resolution that carries its system (tav import reads it).\n"
    "The same system and N give the same picture, byte for byte.\n"
    "\n"
    "SYSTEM, one of (the default: the settings file TAVCO87.DAT here):\n"
    "  --archive FILE --record CODE  a record of an archive (the code \"Load\" shows; the\n"
    "                                archive VUVUVA87.DAT here when only --record is given)\n"
    "  --settings FILE               the current system of a settings file\n"
    "  --from FILE                   a picture (PNG) or text (JSON) file made by T.A.V.;\n"
    "                                a picture also gives N and its view window setting\n"
    "\n"
    "  --steps N            steps of the draw function (needed unless --from names a picture)\n"
    "  --mode A..K          draw in this video mode instead of the system's own\n"
    "  --zoom, --no-zoom    draw only the system's view window, or the whole screen (default:\n"
    "                       the window when the system has one, as a Redraw after the zoom)\n"
    "  --scale K            1 to 8 times larger, each pixel a block of whole pixels; the modes\n"
    "                       whose pixels are not square (320x200, 640x200, 640x350, 640x400)\n"
    "                       get the 4:3 shape of their screen: 320x200 at --scale 2 is 640x480\n"
    "  --frames DIR         also a picture every M steps: DIR/frame000001.png, ...\n"
    "  --every M            steps between frames (default: N / 50, at least 1)\n"
    "  --animate OUT.gif    an animated GIF of the growth, one image every M steps\n"
    "  -o, --output OUT.png the picture after the last step\n"
    "\n"
    "On a terminal it shows the steps done, the steps per second and the time left. Ctrl-C\n"
    "stops it: the frames written stay, the picture and the animation are not written.\n";

const char* const ImportUsage =
    "Usage: tav import FILE [--archive ARCHIVE]\n"
    "Appends the system of a picture (PNG) or text (JSON) file made by T.A.V. to the archive\n"
    "(VUVUVA87.DAT here by default, created when missing) as one whole record, so that \"Load\"\n"
    "lists it; a JSON list of systems (what tav random writes) as one record each. FILE - reads\n"
    "standard input. A damaged or foreign file is refused and nothing is written.\n";

const char* const ExportUsage =
    "Usage: tav export [SYSTEM] [--exact] [-o FILE.json]\n"
    "Writes a system as JSON, to be read and edited by hand: every real as the shortest decimal\n"
    "that reads back to the same 80 bits, the note as its text. tav import gives back the same\n"
    "record, byte for byte (where a decimal or the text cannot, as for a NaN or bytes beyond the\n"
    "note's end, the bits or the bytes are written beside it).\n"
    "\n"
    "  --exact              also every real's 80 bits (\"bits\", hexadecimal) and the note's\n"
    "                       bytes (\"noteBytes\")\n"
    "  -o, --output FILE    the file to write (the default, and -: standard output)\n"
    "\n"
    "Reading it back, a decimal is rounded correctly to the nearest 80-bit real. Where a\n"
    "\"value\" and the \"bits\" beside it disagree, or the \"note\" and its \"noteBytes\", the value\n"
    "and the note win (they are what a person edits) and tav says so, naming the field.\n"
    "SYSTEM as for tav render: --archive FILE --record CODE, --settings FILE (the default:\n"
    "TAVCO87.DAT here) or --from FILE (- for standard input).\n";

void stopOnSignal(int) { stopRender(); }

std::string upperCase(std::string s) {
    for (char& c : s) c = char(std::toupper((unsigned char)c));
    return s;
}

int fail(const char* command, const std::string& message) {
    std::fprintf(stderr, "tav %s: %s\n", command, message.c_str());
    return 1;
}

int usageError(const char* command, const std::string& message) {
    std::fprintf(stderr, "tav %s: %s\nTry 'tav %s --help'.\n", command, message.c_str(), command);
    return 2;
}

// A whole decimal number from min up, nothing else.
bool parseCount(const char* text, unsigned long long min, unsigned long long& out) {
    if (!*text || *text == '-' || *text == '+' || *text == ' ') return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtoull(text, &end, 10);
    return errno == 0 && *end == '\0' && out >= min;
}

// Reads one of the options that name a system; false when argv[i] is none of them. A missing
// value sets error.
bool sourceOption(int argc, char** argv, int& i, SystemSource& source, std::string& error) {
    std::string a = argv[i];
    if (a != "--archive" && a != "--record" && a != "--settings" && a != "--from") return false;
    if (i + 1 >= argc) {
        error = a + " needs a value";
        return true;
    }
    const char* value = argv[++i];
    unsigned long long code;
    if (a == "--archive") source.archive = value;
    else if (a == "--settings") source.settings = value;
    else if (a == "--from") source.from = value;
    else if (!parseCount(value, 0, code) || code > 0x7FFFFFFF) error = std::string("bad record code ") + value;
    else source.record = (long long)code;
    return true;
}

// Loads the system and says on stderr what a text gave in spite of a disagreement; with one
// set, a list of several systems is refused.
bool loadSystemFor(const char* command, const SystemSource& source, bool one, LoadedSystem& loaded,
                   std::string& error) {
    if (!loadSystemFrom(source, loaded, error)) return false;
    std::string name = source.from == "-" ? "standard input" : source.from;
    for (const std::string& n : loaded.notices) std::fprintf(stderr, "tav %s: %s: %s\n", command, name.c_str(), n.c_str());
    if (one && loaded.list.size() > 1) {
        error = name + ": a list of " + std::to_string(loaded.list.size()) + " systems; give one (tav import takes them all)";
        return false;
    }
    return true;
}

bool sourceConsistent(const SystemSource& s, std::string& error) {
    int kinds = (!s.archive.empty() || s.record >= 0) + !s.settings.empty() + !s.from.empty();
    if (kinds > 1) error = "give one system: --archive/--record, --settings or --from";
    return kinds <= 1;
}

int renderCommand(int argc, char** argv) {
    const char* Name = "render";
    SystemSource source;
    RenderRequest request;
    unsigned long long steps = 0, every = 0, scale = 0;
    bool stepsGiven = false;
    int zoom = -1;  // -1: as the system says
    int mode = 0;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i], error;
        if (a == "--help" || a == "-h") {
            std::fputs(RenderUsage, stdout);
            return 0;
        }
        if (sourceOption(argc, argv, i, source, error)) {
            if (!error.empty()) return usageError(Name, error);
            continue;
        }
        if (a == "--zoom" || a == "--no-zoom") {
            zoom = a == "--zoom";
            continue;
        }
        if (i + 1 >= argc) return usageError(Name, "unknown option " + a);
        const char* value = argv[++i];
        if (a == "--steps") {
            if (!parseCount(value, 0, steps)) return usageError(Name, std::string("bad step count ") + value);
            stepsGiven = true;
        } else if (a == "--every") {
            if (!parseCount(value, 1, every)) return usageError(Name, std::string("bad --every ") + value);
        } else if (a == "--scale") {
            if (!parseCount(value, 1, scale) || scale > 8) return usageError(Name, std::string("--scale takes 1 to 8, not ") + value);
        } else if (a == "--mode") {
            char m = value[0] >= 'a' && value[0] <= 'k' ? char(value[0] - 32) : value[0];
            if (m < 'A' || m > 'K' || value[1]) return usageError(Name, std::string("--mode takes a letter A to K, not ") + value);
            mode = m - 'A' + 1;
        } else if (a == "--frames") {
            request.framesDir = value;
        } else if (a == "--animate") {
            request.animation = value;
        } else if (a == "-o" || a == "--output") {
            request.output = value;
        } else {
            return usageError(Name, "unknown option " + a);
        }
    }
    std::string error;
    if (!sourceConsistent(source, error)) return usageError(Name, error);
    if (request.output.empty() && request.framesDir.empty() && request.animation.empty())
        return usageError(Name, "nothing to write: give -o OUT.png, --frames DIR or --animate OUT.gif");
    if (!request.animation.empty()) {
        std::string ext = request.animation.size() >= 4 ? request.animation.substr(request.animation.size() - 4) : "";
        for (char& c : ext) c = char(std::tolower((unsigned char)c));
        if (ext != ".gif")
            return usageError(Name, "--animate writes a GIF (this build's libpng has no animated PNG): name it .gif");
    }
    LoadedSystem loaded;
    if (!loadSystemFor(Name, source, true, loaded, error)) return fail(Name, error);
    if (!stepsGiven && !loaded.fromPicture) return usageError(Name, "--steps N is needed");
    request.design = loaded.design;
    request.steps = stepsGiven ? steps : loaded.steps;
    if (mode) request.design.params.videoMode = uint8_t(mode);
    const ViewWindow& v = request.design.params.view;
    bool hasWindow = v.x1 < v.x2 && v.y1 < v.y2;
    request.zoomed = zoom >= 0 ? zoom == 1 : loaded.fromPicture ? loaded.zoomed : hasWindow;
    if (request.zoomed && !hasWindow) return usageError(Name, "--zoom: the system has no view window");
    request.scale = int(scale);
    request.every = every ? every : (request.steps / 50 ? request.steps / 50 : 1);
    request.progress = isatty(2);
    const SystemDesign& d = request.design;
    if (d.lastBody >= MaxBodies)
        std::fprintf(stderr, "tav render: the system has %d bodies, more than %d slots: nothing is drawn\n",
                     d.lastBody + 1, MaxBodies);
    else if (d.params.drawFunction < 1 || d.params.drawFunction > DrawFunctionCount)
        std::fprintf(stderr, "tav render: draw function %d does not exist: nothing is drawn\n", d.params.drawFunction);

    struct sigaction sa{}, oldInt{}, oldTerm{};
    sa.sa_handler = stopOnSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, &oldInt);
    sigaction(SIGTERM, &sa, &oldTerm);
    RenderResult result = renderSystem(request, error);
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
    if (result == RenderResult::Failed) return fail(Name, error);
    if (result == RenderResult::Stopped) {
        std::fprintf(stderr, "tav render: stopped before the last step; %s written\n",
                     request.framesDir.empty() ? "nothing" : "the frames so far are");
        return 130;
    }
    return 0;
}

// Writes text beside the path and puts it in place once complete; "-" is standard output.
bool writeTextFile(const std::string& path, const std::string& text, std::string& error) {
    if (path == "-") return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
    std::string partial = path + ".part";
    FILE* f = std::fopen(partial.c_str(), "wb");
    bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    int err = errno;
    if (f && std::fclose(f) != 0 && ok) ok = false, err = errno;
    if (!ok) {
        error = path + ": " + std::strerror(err ? err : EIO);
        unlink(partial.c_str());
        return false;
    }
    return putPartialInPlace(partial, path, error);
}

int exportCommand(int argc, char** argv) {
    const char* Name = "export";
    SystemSource source;
    std::string output = "-";
    bool exact = false;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i], error;
        if (a == "--help" || a == "-h") {
            std::fputs(ExportUsage, stdout);
            return 0;
        }
        if (sourceOption(argc, argv, i, source, error)) {
            if (!error.empty()) return usageError(Name, error);
        } else if (a == "--exact") {
            exact = true;
        } else if ((a == "-o" || a == "--output") && i + 1 < argc) {
            output = argv[++i];
        } else {
            return usageError(Name, "unknown option " + a);
        }
    }
    std::string error;
    if (!sourceConsistent(source, error)) return usageError(Name, error);
    if (output.empty()) return usageError(Name, "-o needs a file name (- for standard output)");
    LoadedSystem loaded;
    if (!loadSystemFor(Name, source, true, loaded, error)) return fail(Name, error);
    if (!writeTextFile(output, systemJson(loaded.design, exact), error)) return fail(Name, error);
    return 0;
}

// Appends the systems to the archive as whole records; the code of the first, or false with
// the reason. The archive's directory belongs to one running T.A.V. at a time (pc/dirlock.h):
// while another one uses its files the append is refused, as a second start would be.
bool appendToArchive(const std::string& archivePath, const std::vector<SystemDesign>& list, int32_t& firstCode,
                     std::string& error) {
    std::string directory = archivePath.find('/') == std::string::npos ? "." : archivePath.substr(0, archivePath.rfind('/') + 1);
    int here = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (here < 0 || chdir(directory.c_str()) != 0) {
        if (here >= 0) close(here);
        error = directory + ": " + std::strerror(errno);
        return false;
    }
    ClaimResult claim = claimCurrentDirectory();
    bool back = fchdir(here) == 0;
    close(here);
    if (!back) {
        error = std::string("cannot return to the current directory: ") + std::strerror(errno);
        return false;
    }
    if (claim.claim == DirectoryClaim::OwnedByOther) {
        error = ownedByOtherMessage(claim);
        return false;
    }
    // Only a missing archive is created; one that exists but cannot be opened is left alone.
    SystemArchive archive;
    if (!openRecordFile(archive.file, archivePath, SystemDesignBytes, true)) {
        int openError = errno;
        if (access(archivePath.c_str(), F_OK) == 0 || errno != ENOENT) {
            releaseCurrentDirectory();
            error = archivePath + ": cannot open the archive to write (" + std::strerror(openError) + ")";
            return false;
        }
        createRecordFile(archive.file, archivePath, SystemDesignBytes);
    }
    firstCode = countRecords(archive);
    for (const SystemDesign& design : list) appendRecord(archive, design);
    closeArchive(archive);
    releaseCurrentDirectory();
    return true;
}

int importCommand(int argc, char** argv) {
    const char* Name = "import";
    SystemSource source;
    std::string archivePath = ArchiveFileName;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(ImportUsage, stdout);
            return 0;
        }
        if (a == "--archive" && i + 1 < argc) archivePath = argv[++i];
        else if (!a.empty() && (a[0] != '-' || a == "-") && source.from.empty()) source.from = a;
        else return usageError(Name, "unknown option " + a);
    }
    if (source.from.empty()) return usageError(Name, "which file? Give a picture or a JSON file");
    LoadedSystem loaded;
    std::string error;
    if (!loadSystemFor(Name, source, false, loaded, error)) return fail(Name, error);
    if (loaded.list.empty()) loaded.list.push_back(loaded.design);
    int32_t code = 0;
    if (!appendToArchive(archivePath, loaded.list, code, error)) return fail(Name, error);
    std::string name = source.from == "-" ? "standard input" : source.from;
    if (loaded.list.size() == 1)
        std::printf("tav import: %s added to %s as record %d\n", name.c_str(), archivePath.c_str(), int(code));
    else
        std::printf("tav import: %zu systems of %s added to %s as records %d to %d\n", loaded.list.size(), name.c_str(),
                    archivePath.c_str(), int(code), int(code + int32_t(loaded.list.size()) - 1));
    return 0;
}

const char* const RandomUsage =
    "Usage: tav random [--seed S] [--function F] [--count K] [--archive FILE | -o FILE.json]\n"
    "Makes systems at random as the designer makes them (suns placed on the screen, planets\n"
    "launched with a drag) and keeps those whose drawing is worth a look: after 50,000 steps\n"
    "between 1 % and 45 % of the screen lit, in 8 colours or more, with at most 5 % of the lit\n"
    "pixels alone (speckle), the planets neither collapsed into a sun nor all gone off the\n"
    "screen. The same seed gives the same systems on every machine.\n"
    "\n"
    "  --seed S             a whole number (the default: one from the clock, said on stderr)\n"
    "  --function F         only this draw function, A to F as \"Change parameters\" lists them\n"
    "                       (A Real, B Easy, C Tricky real, D Tricky easy, E and F the Quick\n"
    "                       versions; the default: any)\n"
    "  --count K            systems to keep, 1 to 1000 (the default: 10)\n"
    "  --archive FILE       append them to this archive (created when missing)\n"
    "  -o, --output FILE    write them as JSON, one system or a list of them (the default, and\n"
    "                       -: standard output); tav import reads either\n";

int randomCommand(int argc, char** argv) {
    const char* Name = "random";
    unsigned long long seed = 0, count = 10;
    bool seeded = false;
    uint8_t function = 0;
    std::string archivePath, output;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(RandomUsage, stdout);
            return 0;
        }
        if (i + 1 >= argc) return usageError(Name, "unknown option " + a);
        const char* value = argv[++i];
        if (a == "--seed") {
            if (!parseCount(value, 0, seed)) return usageError(Name, std::string("bad seed ") + value);
            seeded = true;
        } else if (a == "--count") {
            if (!parseCount(value, 1, count) || count > 1000)
                return usageError(Name, std::string("--count takes 1 to 1000, not ") + value);
        } else if (a == "--function") {
            char f = value[0] >= 'a' && value[0] <= 'f' ? char(value[0] - 32) : value[0];
            if (f < 'A' || f > 'F' || value[1]) return usageError(Name, std::string("--function takes a letter A to F, not ") + value);
            function = uint8_t(f - 'A' + 1);
        } else if (a == "--archive") {
            archivePath = value;
        } else if (a == "-o" || a == "--output") {
            output = value;
        } else {
            return usageError(Name, "unknown option " + a);
        }
    }
    if (!archivePath.empty() && !output.empty()) return usageError(Name, "give --archive or -o, not both");
    if (!seeded) {
        seed = (unsigned long long)std::chrono::system_clock::now().time_since_epoch().count() % 1000000000ull;
        std::fprintf(stderr, "tav random: seed %llu\n", seed);
    }
    PortableRandom random{seed};
    std::vector<SystemDesign> kept;
    // Most designs are kept within a few tries; a function that seldom draws well still ends.
    const uint64_t MaxTries = 200 * count;
    bool progress = isatty(2);
    uint64_t tried = 0;
    while (kept.size() < count && tried < MaxTries) {
        ++tried;
        std::string note = "RANDOM " + std::to_string(seed) + "/" + std::to_string(tried);
        SystemDesign d = randomDesign(random, function, note);
        d.params.note.assign(note + ": " + upperCase(drawFunctionName(d.params.drawFunction)));
        if (worthALook(judgeDrawing(d, JudgedSteps))) kept.push_back(d);
        if (progress) std::fprintf(stderr, "\r\033[Ktav random: kept %zu of %llu tried", kept.size(), (unsigned long long)tried);
    }
    if (progress) std::fputs("\r\033[K", stderr);
    if (kept.empty()) return fail(Name, "none of " + std::to_string(tried) + " systems drew well; nothing written");
    std::fprintf(stderr, "tav random: kept %zu of %llu systems tried\n", kept.size(), (unsigned long long)tried);
    std::string error;
    if (!archivePath.empty()) {
        int32_t code = 0;
        if (!appendToArchive(archivePath, kept, code, error)) return fail(Name, error);
        std::printf("tav random: %zu systems added to %s as records %d to %d\n", kept.size(), archivePath.c_str(),
                    int(code), int(code + int32_t(kept.size()) - 1));
        return 0;
    }
    std::string text = kept.size() == 1 ? systemJson(kept[0]) : systemsJson(kept);
    if (!writeTextFile(output.empty() ? "-" : output, text, error)) return fail(Name, error);
    return 0;
}

}  // namespace

bool runBatchCommand(int argc, char** argv, int& status) {
    if (argc < 2) return false;
    std::string command = argv[1];
    if (command == "render") status = renderCommand(argc, argv);
    else if (command == "import") status = importCommand(argc, argv);
    else if (command == "export") status = exportCommand(argc, argv);
    else if (command == "random") status = randomCommand(argc, argv);
    else return false;
    return true;
}
