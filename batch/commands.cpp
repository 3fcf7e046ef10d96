// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/commands.h"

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
#include "model/visibletext.h"
#include "pc/os.h"
#include "pc/replacement.h"
#include "batch/discover.h"
#include "batch/framewriter.h"
#include "batch/jsonsystem.h"
#include "batch/outputs.h"
#include "batch/render.h"
#include "batch/sheet.h"
#include "formats/png.h"
#include "tav_version.h"
#include "batch/systempicture.h"
#include "batch/systemsource.h"

namespace {

// The limits quoted in this text are plain words, while the checks stand in RenderOptionTable
// (scale 1 to 8, fps 1 to 120) and in MaxPosterSide and MaxLineWidth. A changed limit has to be
// changed in both places. The text is printed with fputs, so it holds no format specifiers.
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
    "  --video OUT.mp4      a video of the growth, one frame every M steps: H.264 in an MP4,\n"
    "                       or VP9 in a WebM (OUT.webm); with --scale or --size\n"
    "  --fps N              frames a second of the animation and the video, 1 to 120 (25)\n"
    "  --hold S             the picture after the last step shown S seconds more at the end (0)\n"
    "  -o, --output OUT.png the picture after the last step (-: standard output, not a terminal)\n"
    "\n"
    "Fine detail: the same steps drawn onto a canvas of any size, an RGBA PNG that carries its\n"
    "system. Each step is a smooth line from the body's last position to its new one, in its\n"
    "speed colour; the positions map as they do onto the mode's screen (the view window too).\n"
    "  --size WxH           the canvas, up to 16384 a side (not with --scale or --animate);\n"
    "                       the picture, the frames and the video at that size\n"
    "  --line-width W       the lines' width in canvas pixels, 0.25 to 64 (default: 1)\n"
    "  --points             a dot wherever the mode sets a pixel, W pixels square, instead of\n"
    "                       lines: at the mode's own size, the mode's own picture\n"
    "  --glow               a faint halo round the lines\n"
    "  --fit letterbox|crop the screen's 4:3 shape whole inside the canvas with bars (default),\n"
    "                       or filling it with its edges cut off; a canvas of the mode's own\n"
    "                       shape takes the screen as it is\n"
    "  --background COLOUR  black (default), transparent or #rrggbb\n"
    "  --force              replace an output all the same where it is the settings file, the\n"
    "                       archive or the lock file here, the input, or a file of other names\n"
    "\n"
    "On a terminal it shows the steps done, the steps per second and the time left. Ctrl-C\n"
    "stops it: the frames written stay, the picture, the animation and the video are not written.\n";

// The lone "-" mentioned here reaches importCommand as an ordinary FILE argument, although other
// words that begin with a dash are read as options there.
const char* const ImportUsage =
    "Usage: tav import FILE [--archive ARCHIVE]\n"
    "Appends the system of a picture (PNG) or text (JSON) file made by T.A.V. to the archive\n"
    "(VUVUVA87.DAT here by default, created when missing) as one whole record, so that \"Load\"\n"
    "lists it; a JSON list of systems (what tav random writes) as one record each. FILE - reads\n"
    "standard input. A damaged or foreign file is refused and nothing is written.\n";

// The options for SYSTEM are the ones sourceOption reads for tav render as well, so a new way to
// name a system has to be described in both texts.
const char* const ExportUsage =
    "Usage: tav export [SYSTEM] [--exact] [--force] [-o FILE.json]\n"
    "Writes a system as JSON, to be read and edited by hand: every real as the shortest decimal\n"
    "that reads back to the same 80 bits, the note as its text. tav import gives back the same\n"
    "record, byte for byte (where a decimal or the text cannot, as for a NaN or bytes beyond the\n"
    "note's end, the bits or the bytes are written beside it).\n"
    "\n"
    "  --exact              also every real's 80 bits (\"bits\", hexadecimal) and the note's\n"
    "                       bytes (\"noteBytes\")\n"
    "  -o, --output FILE    the file to write (the default, and -: standard output)\n"
    "  --force              replace FILE even where it is the input or has other names\n"
    "\n"
    "Reading it back, a decimal is rounded correctly to the nearest 80-bit real. Where a\n"
    "\"value\" and the \"bits\" beside it disagree, or the \"note\" and its \"noteBytes\", the value\n"
    "and the note win (they are what a person edits) and tav says so, naming the field.\n"
    "SYSTEM as for tav render: --archive FILE --record CODE, --settings FILE (the default:\n"
    "TAVCO87.DAT here) or --from FILE (- for standard input).\n";

std::string upperCase(std::string s) {
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF, and a char above 127 may be negative.
    for (char& c : s) c = char(std::toupper((unsigned char)c));
    return s;
}

// Messages quote file names and what files hold: shown with visibleText, so that nothing of
// them acts on the terminal.
int fail(const char* command, const std::string& message) {
    std::fprintf(stderr, "tav %s: %s\n", command, visibleText(message).c_str());
    // Status 1 means the command line was understood but the work failed. Callers return this
    // value directly as the exit status.
    return 1;
}

int usageError(const char* command, const std::string& message) {
    std::fprintf(stderr, "tav %s: %s\nTry 'tav %s --help'.\n", command, visibleText(message).c_str(), command);
    // Status 2 sets a mistake in the command line apart from the failed work that fail() reports
    // with 1.
    return 2;
}

// The file a system is read from, which an output must not replace.
std::string inputOf(const SystemSource& s) {
    // The empty result means there is no input file to protect. The tests below follow one order:
    // --from first, then the archive, then the settings file. With --record 5 alone the answer is
    // ArchiveFileName, and with no option at all it is SettingsFileName.
    if (s.from == "-") return "";  // standard input: no file to keep
    if (!s.from.empty()) return s.from;
    if (!s.archive.empty() || s.record >= 0) return s.archive.empty() ? ArchiveFileName : s.archive;
    return s.settings.empty() ? SettingsFileName : s.settings;
}

// A whole decimal number from min up, nothing else.
bool parseCount(const char* text, unsigned long long min, unsigned long long& out) {
    // An empty text has to be refused here: strtoull would read nothing, leave end on the
    // terminating zero and pass for 0. The minus sign is refused because strtoull accepts it and
    // wraps, so "-1" would become the largest value.
    if (!*text || *text == '-' || *text == '+' || *text == ' ') return false;
    // strtoull reports overflow only through errno and does not reset it on success, so an older
    // error would otherwise make a good number look bad.
    errno = 0;
    char* end = nullptr;
    out = std::strtoull(text, &end, 10);
    // "12x" fails because end stops on the x, and a number beyond 64 bits fails through errno. out
    // has been written by then even when the result is false, so a caller may use it only after
    // true.
    return errno == 0 && *end == '\0' && out >= min;
}

// Reads one of the options that name a system; false when argv[i] is none of them. A missing
// value sets error.
bool sourceOption(int argc, char** argv, int& i, SystemSource& source, std::string& error) {
    std::string a = argv[i];
    // Returning false here leaves i and error untouched, so the caller can try the same argument
    // against its own options.
    if (a != "--archive" && a != "--record" && a != "--settings" && a != "--from") return false;
    if (i + 1 >= argc) {
        error = a + " needs a value";
        return true;
    }
    // This moves the caller's i onto the value, and the caller's loop then steps past it. The
    // function returns true for a bad value too, so callers must look at error before they go on.
    const char* value = argv[++i];
    unsigned long long code;
    // In the chain below, code is compared only after parseCount has filled it. The bound
    // 0x7FFFFFFF keeps a record code within the int32_t that the archive functions use.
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
    // On failure the reason is left in error for the caller to print; this function itself prints
    // only the notices. These come before the list check, so they appear even when a list is then
    // refused.
    if (!loadSystemFrom(source, loaded, error)) return false;
    std::string name = source.from == "-" ? "standard input" : source.from;
    for (const std::string& n : loaded.notices) std::fprintf(stderr, "tav %s: %s: %s\n", command, visibleText(name).c_str(), visibleText(n).c_str());
    if (one && loaded.list.size() > 1) {
        error = name + ": a list of " + std::to_string(loaded.list.size()) + " systems; give one (tav import takes them all)";
        return false;
    }
    return true;
}

bool sourceConsistent(const SystemSource& s, std::string& error) {
    // Each bracket counts as 0 or 1. --archive and --record together make one kind, because both
    // describe an archive record, so "--archive X --record 3" gives 1, and adding --from gives 2
    // and is refused. No option at all gives 0, which is accepted and means the settings file.
    int kinds = (!s.archive.empty() || s.record >= 0) + !s.settings.empty() + !s.from.empty();
    if (kinds > 1) error = "give one system: --archive/--record, --settings or --from";
    return kinds <= 1;
}

// ---- tav render: the command line read into options, checked into a request, run ----

// What the command line of `tav render` asks for, as given.
struct RenderOptions {
    bool help = false;
    SystemSource source;
    // Zero can stand for "not given" in every and scale because their parsers refuse values below
    // 1. For steps it cannot, since --steps 0 is a valid request, and so stepsGiven records that
    // separately.
    unsigned long long steps = 0, every = 0, scale = 0;  // 0: not given
    bool stepsGiven = false;
    int zoom = -1;  // -1: as the system says
    int mode = 0;   // 1 to 11 for A to K; 0: the system's own
    bool force = false;
    std::string output, framesDir, animation, video;
    AnimationTiming timing;
    bool sized = false;        // --size given
    // Set by the options that mean something only with --size, so that checkRender can refuse them
    // when sized is false, whatever order they were typed in.
    bool posterOption = false;  // one of the options of a poster given
    PosterStyle poster;
};

// "WxH", each from 1 to MaxPosterSide.
bool parseSize(const char* text, int& width, int& height) {
    // The split is at the first x: "640x480" gives "640" and "480". In "640x480x2" the second part
    // is "480x2", which parseCount refuses. A missing number on either side leaves an empty part,
    // which is refused as well.
    const char* x = std::strchr(text, 'x');
    if (!x) return false;
    std::string w(text, x), h(x + 1);
    unsigned long long a, b;
    if (!parseCount(w.c_str(), 1, a) || !parseCount(h.c_str(), 1, b) || a > MaxPosterSide || b > MaxPosterSide) return false;
    // The results are stored only after both numbers have passed, so a refused text leaves the
    // caller's width and height as they were. The casts to int fit because both are at most
    // MaxPosterSide.
    width = int(a);
    height = int(b);
    return true;
}

// black, transparent or #rrggbb.
bool parseBackground(const std::string& text, uint8_t rgba[4]) {
    if (text == "black") {
        rgba[0] = rgba[1] = rgba[2] = 0, rgba[3] = 255;
        return true;
    }
    if (text == "transparent") {
        rgba[0] = rgba[1] = rgba[2] = rgba[3] = 0;
        return true;
    }
    // The whole form is checked before any conversion, because std::stoi throws on a text that
    // does not begin with a number and nothing here catches it.
    if (text.size() != 7 || text[0] != '#' || text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
        return false;
    // Channel c takes the two digits from position 1 + 2c. For "#ff8000" the pairs are "ff", "80"
    // and "00", which gives 255, 128 and 0; the alpha set below makes the colour opaque.
    for (int c = 0; c < 3; ++c) rgba[c] = uint8_t(std::stoi(text.substr(1 + 2 * c, 2), nullptr, 16));
    rgba[3] = 255;
    return true;
}

// One option of `tav render` beside those that name a system: its names, and what it does to
// the options with its value (nullptr for an option without one); a message for a bad value.
struct RenderOption {
    const char* name;
    const char* shortName;  // nullptr for none
    bool takesValue;
    // An empty string means the option was accepted. Anything else is the message that parseRender
    // hands back as a usage error.
    std::string (*take)(RenderOptions& options, const char* value);
};

// The lambdas capture nothing, which is what lets them convert to the plain function pointer in
// RenderOption. In the one-line entries the comma operator makes the assignment first and then
// yields the empty string for success. A new option needs an entry here and a line in RenderUsage.
const RenderOption RenderOptionTable[] = {
    {"--help", "-h", false, [](RenderOptions& o, const char*) { return o.help = true, std::string(); }},
    {"--zoom", nullptr, false, [](RenderOptions& o, const char*) { return o.zoom = 1, std::string(); }},
    {"--no-zoom", nullptr, false, [](RenderOptions& o, const char*) { return o.zoom = 0, std::string(); }},
    {"--steps", nullptr, true,
     [](RenderOptions& o, const char* v) {
         // Set even when the number turns out bad. That does no harm, because the message returned
         // on the next line ends the parsing.
         o.stepsGiven = true;
         return parseCount(v, 0, o.steps) ? std::string() : std::string("bad step count ") + v;
     }},
    {"--every", nullptr, true,
     [](RenderOptions& o, const char* v) {
         // The minimum of 1 keeps 0 free to mean "not given", from which checkRender works out its
         // own interval.
         return parseCount(v, 1, o.every) ? std::string() : std::string("bad --every ") + v;
     }},
    {"--scale", nullptr, true,
     [](RenderOptions& o, const char* v) {
         return parseCount(v, 1, o.scale) && o.scale <= 8 ? std::string() : std::string("--scale takes 1 to 8, not ") + v;
     }},
    {"--mode", nullptr, true,
     [](RenderOptions& o, const char* v) {
         // Subtracting 32 turns an ASCII lower-case letter into its capital, so both "c" and "C"
         // are accepted.
         char m = v[0] >= 'a' && v[0] <= 'k' ? char(v[0] - 32) : v[0];
         // An empty value is refused by the first comparison, as its terminating zero is below
         // 'A', and v[1] is then not read. A second character, as in "AB", is refused by the last
         // test.
         if (m < 'A' || m > 'K' || v[1]) return std::string("--mode takes a letter A to K, not ") + v;
         // Modes are numbered from 1, so C gives 3 and K gives 11, and 0 is left to mean the
         // system's own mode.
         o.mode = m - 'A' + 1;
         return std::string();
     }},
    {"--frames", nullptr, true, [](RenderOptions& o, const char* v) { return o.framesDir = v, std::string(); }},
    {"--animate", nullptr, true, [](RenderOptions& o, const char* v) { return o.animation = v, std::string(); }},
    {"--output", "-o", true, [](RenderOptions& o, const char* v) { return o.output = v, std::string(); }},
    {"--force", nullptr, false, [](RenderOptions& o, const char*) { return o.force = true, std::string(); }},
    {"--video", nullptr, true, [](RenderOptions& o, const char* v) { return o.video = v, std::string(); }},
    {"--fps", nullptr, true,
     [](RenderOptions& o, const char* v) {
         unsigned long long fps;
         if (!parseCount(v, 1, fps) || fps > 120) return std::string("--fps takes 1 to 120, not ") + v;
         o.timing.fps = int(fps);
         return std::string();
     }},
    {"--hold", nullptr, true,
     [](RenderOptions& o, const char* v) {
         char* end = nullptr;
         double s = std::strtod(v, &end);
         // end == v catches a text with no number in it, and *end one with something after the
         // number. The range is written as a negated "inside" test so that NaN, which strtod can
         // return and which fails every comparison, is refused too.
         if (end == v || *end || !(s >= 0 && s <= 600)) return std::string("--hold takes 0 to 600 seconds, not ") + v;
         o.timing.holdSeconds = s;
         return std::string();
     }},
    {"--size", nullptr, true,
     [](RenderOptions& o, const char* v) {
         o.sized = true;
         return parseSize(v, o.poster.width, o.poster.height)
                    ? std::string()
                    : std::string("--size takes WxH, each 1 to ") + std::to_string(MaxPosterSide) + ", not " + v;
     }},
    {"--line-width", nullptr, true,
     [](RenderOptions& o, const char* v) {
         char* end = nullptr;
         double w = std::strtod(v, &end);
         // As with --hold, the negated range also refuses NaN. The lower limit is written out here
         // while the upper one is MaxLineWidth, and the message below repeats both as text.
         if (end == v || *end || !(w >= 0.25 && w <= MaxLineWidth))
             return std::string("--line-width takes 0.25 to 64 pixels, not ") + v;
         o.poster.lineWidth = w;
         o.posterOption = true;
         return std::string();
     }},
    {"--points", nullptr, false,
     [](RenderOptions& o, const char*) { return o.posterOption = o.poster.points = true, std::string(); }},
    {"--glow", nullptr, false, [](RenderOptions& o, const char*) { return o.posterOption = o.poster.glow = true, std::string(); }},
    {"--fit", nullptr, true,
     [](RenderOptions& o, const char* v) {
         std::string fit = v;
         if (fit != "letterbox" && fit != "crop") return std::string("--fit takes letterbox or crop, not ") + v;
         o.poster.crop = fit == "crop";
         o.posterOption = true;
         return std::string();
     }},
    {"--background", nullptr, true,
     [](RenderOptions& o, const char* v) {
         o.posterOption = true;
         return parseBackground(v, o.poster.background)
                    ? std::string()
                    : std::string("--background takes black, transparent or #rrggbb, not ") + v;
     }},
};

const RenderOption* renderOptionNamed(const std::string& name) {
    // Names are compared whole, so abbreviations such as "--out" are not recognised. The short
    // name is tested for null first, because comparing a std::string with a null pointer is
    // undefined.
    for (const RenderOption& option : RenderOptionTable)
        if (name == option.name || (option.shortName && name == option.shortName)) return &option;
    return nullptr;
}

// Reads the command line; false with the message of a usage error. Stops at --help.
bool parseRender(int argc, char** argv, RenderOptions& options, std::string& error) {
    // Arguments 0 and 1 are the program and the command. As reading stops at --help, a mistake
    // after it is not looked at, while one before it is still reported.
    for (int i = 2; i < argc && !options.help; ++i) {
        std::string a = argv[i];
        // The options that name a system are tried first. On true, i already stands on the value,
        // so continue lets the loop move to the next option.
        if (sourceOption(argc, argv, i, options.source, error)) {
            if (!error.empty()) return false;
            continue;
        }
        const RenderOption* option = renderOptionNamed(a);
        bool hasValue = i + 1 < argc;
        if (!option || (option->takesValue && !hasValue)) {
            error = "unknown option " + a;
            return false;
        }
        // An option without a value gets nullptr and must not read it. For the others i moves onto
        // the value here, which the test above has shown to exist.
        error = option->take(options, option->takesValue ? argv[++i] : nullptr);
        if (!error.empty()) return false;
    }
    return true;
}

bool endsWithGif(const std::string& path) {
    // A path shorter than four characters gets an empty extension, since the subtraction would
    // otherwise wrap below zero. Lower-casing the last four characters lets "GROWTH.GIF" pass as
    // well.
    std::string ext = path.size() >= 4 ? path.substr(path.size() - 4) : "";
    for (char& c : ext) c = char(std::tolower((unsigned char)c));
    return ext == ".gif";
}

// Checks the options and reads the system they name into the request: 0, or the exit status
// of the error it said.
int checkRender(const RenderOptions& o, RenderRequest& request) {
    const char* Name = "render";
    std::string error;
    // Everything that can be judged from the options alone is checked before the system is read,
    // so a mistyped command line ends with status 2 without touching a file.
    if (!sourceConsistent(o.source, error)) return usageError(Name, error);
    if (o.output.empty() && o.framesDir.empty() && o.animation.empty() && o.video.empty())
        return usageError(Name, "nothing to write: give -o OUT.png, --frames DIR, --animate OUT.gif or --video OUT.mp4");
    if (!o.video.empty() && videoKindOf(o.video) == VideoKind::None)
        return usageError(Name, "--video writes an MP4 (H.264) or a WebM (VP9): name it .mp4 or .webm");
    if (!o.animation.empty() && !endsWithGif(o.animation))
        return usageError(Name, "--animate writes a GIF (this build's libpng has no animated PNG): name it .gif");
    if (o.sized && o.scale) return usageError(Name, "give --size or --scale, not both");
    if (o.posterOption && !o.sized)
        return usageError(Name, "--points, --line-width, --glow, --fit and --background go with --size WxH");
    if (o.sized && !o.animation.empty())
        return usageError(Name, "--animate draws the mode's own pixels: give --scale, or --size with --frames");
    // Descriptor 1 is standard output. The binary picture is refused on a terminal but allowed
    // into a pipe or a redirected file.
    if (o.output == "-" && os::isTerminal(1))
        return usageError(Name, "will not write a picture to a terminal: redirect standard output, or give -o FILE");
    LoadedSystem loaded;
    if (!loadSystemFor(Name, o.source, true, loaded, error)) return fail(Name, error);
    // This check has to wait until the system is loaded, because only then is it known whether the
    // source was a picture, which brings its own step count.
    if (!o.stepsGiven && !loaded.fromPicture) return usageError(Name, "--steps N is needed");
    request.design = loaded.design;
    request.steps = o.stepsGiven ? o.steps : loaded.steps;
    // The mode is replaced in the request's copy of the design, before anything is drawn from it.
    // Without --mode the value is 0 and the system's own mode stays.
    if (o.mode) request.design.params.videoMode = uint8_t(o.mode);
    const ViewWindow& v = request.design.params.view;
    // A window counts only when it has some width and height: x1 = 10 and x2 = 10 is no window,
    // whatever the y values are.
    bool hasWindow = v.x1 < v.x2 && v.y1 < v.y2;
    // The first source that has an answer decides: --zoom or --no-zoom, then the setting stored in
    // a picture, then whether the system has a window at all. The next line also catches a picture
    // that says zoomed although its system has no usable window.
    request.zoomed = o.zoom >= 0 ? o.zoom == 1 : loaded.fromPicture ? loaded.zoomed : hasWindow;
    if (request.zoomed && !hasWindow) return usageError(Name, "--zoom: the system has no view window");
    request.scale = int(o.scale);
    request.poster = o.sized;
    request.posterStyle = o.poster;
    // With 5000 steps the default is a frame every 100. With 30 steps the whole-number division
    // gives 0, and the interval becomes 1, so that it is never zero.
    request.every = o.every ? o.every : (request.steps / 50 ? request.steps / 50 : 1);
    request.output = o.output;
    request.framesDir = o.framesDir;
    request.animation = o.animation;
    request.video = o.video;
    request.timing = o.timing;
    request.progress = os::isTerminal(2);
    // The input goes into the rules so that an output may not replace the file the system came
    // from unless --force is given. For standard input the name passed is empty.
    request.rules = outputRulesFor({inputOf(o.source)}, o.force);
    const SystemDesign& d = request.design;
    // These two cases are warnings and the status stays 0, so the command still runs and writes
    // its outputs. lastBody is an index counted from 0, hence the + 1 for the number of bodies.
    if (d.lastBody >= MaxBodies)
        std::fprintf(stderr, "tav render: the system has %d bodies, more than %d slots: nothing is drawn\n",
                     d.lastBody + 1, MaxBodies);
    else if (d.params.drawFunction < 1 || d.params.drawFunction > DrawFunctionCount)
        std::fprintf(stderr, "tav render: draw function %d does not exist: nothing is drawn\n", d.params.drawFunction);
    return 0;
}

// Draws and writes the request, Ctrl-C and SIGTERM asking it to stop.
int runRender(const RenderRequest& request) {
    const char* Name = "render";
    std::string error;
    // stopRender is installed just before the drawing and taken away right after it, before the
    // result is examined, so failing and stopped runs restore the handling too.
    os::catchInterrupts(stopRender);
    RenderResult result = renderSystem(request, error);
    os::stopCatchingInterrupts();
    if (result == RenderResult::Failed) return fail(Name, error);
    if (result == RenderResult::Stopped) {
        std::fprintf(stderr, "tav render: stopped before the last step; %s written\n",
                     request.framesDir.empty() ? "nothing" : "the frames so far are");
        // By shell convention 130 is 128 plus signal number 2, the interrupt of Ctrl-C. Scripts
        // can tell a stopped run from a failed one by it. A stop by SIGTERM gives the same status.
        return 130;
    }
    return 0;
}

int renderCommand(int argc, char** argv) {
    RenderOptions options;
    std::string error;
    if (!parseRender(argc, argv, options, error)) return usageError("render", error);
    if (options.help) {
        std::fputs(RenderUsage, stdout);
        return 0;
    }
    RenderRequest request;
    int status = checkRender(options, request);
    // checkRender has already printed its reason when status is not 0, so nothing more is said
    // here and nothing is drawn.
    return status ? status : runRender(request);
}

// Writes text by the safe writer; "-" is standard output.
bool writeTextFile(const std::string& path, const std::string& text, const OutputRules& rules, std::string& error) {
    // Standard output is buffered, so a full disk or a closed pipe may show only when the buffer
    // is flushed. Both the count and the flush must therefore succeed. On this path error stays
    // unset, and the caller's message has no reason in it.
    if (path == "-") return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
    return writeOutputFile(rules, path, text, error);
}

int exportCommand(int argc, char** argv) {
    const char* Name = "export";
    SystemSource source;
    std::string output = "-";
    bool exact = false, force = false;
    for (int i = 2; i < argc; ++i) {
        // error is new for every argument, so it is empty whenever sourceOption is called and a
        // non-empty text can come only from this argument.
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
        } else if (a == "--force") {
            force = true;
        } else {
            return usageError(Name, "unknown option " + a);
        }
    }
    std::string error;
    if (!sourceConsistent(source, error)) return usageError(Name, error);
    if (output.empty()) return usageError(Name, "-o needs a file name (- for standard output)");
    LoadedSystem loaded;
    if (!loadSystemFor(Name, source, true, loaded, error)) return fail(Name, error);
    // The source file is named to the rules here for the same reason as in render: "-o" on the
    // file being read is refused without --force.
    OutputRules rules = outputRulesFor({inputOf(source)}, force);
    if (!writeTextFile(output, systemJson(loaded.design, exact), rules, error)) return fail(Name, error);
    return 0;
}

// How long an import waits for the archive's directory, and after how long it says so.
constexpr int DirectoryWaitMs = 5000, DirectoryWaitSaidMs = 1000;

// Takes the directory's lock, waiting while another process holds it; false when it still does
// after the wait.
bool waitForDirectory(const char* command, const std::string& directory, ClaimResult& claim) {
    // waited adds up the sleeps and not the time spent in claimDirectory, so the real wait can be
    // somewhat longer than DirectoryWaitMs. The first attempt comes before any sleep, and a free
    // directory costs no delay.
    for (int waited = 0;; waited += 20) {
        claim = claimDirectory(directory);
        // Every result but OwnedByOther ends the wait with true, including one where no lock could
        // be had. The caller learns of that case from claim, through unguardedMessage.
        if (claim.claim != DirectoryClaim::OwnedByOther) return true;
        if (waited >= DirectoryWaitMs) return false;
        // Equality makes the message appear once. It works because DirectoryWaitSaidMs is a
        // multiple of the 20 ms step: 1000 is reached after 50 sleeps. A value such as 1010 would
        // be stepped over and the message never shown.
        if (waited == DirectoryWaitSaidMs)
            std::fprintf(stderr, "tav %s: waiting for the files in %s, which another T.A.V. is using\n", command,
                         visibleText(claim.directory).c_str());
        os::sleepMilliseconds(20);
    }
}

// The archive this import created: it goes again when the record cannot be written into it (a
// full disk), so that a failed import leaves nothing behind.
const RecordFile* createdArchive = nullptr;

void removeCreatedArchive(void*) {
    // Before deleting, the open file must still be empty, and the name must still lead to that
    // same file. An archive that already holds data is kept, and so is another file that has
    // meanwhile taken the name. The unused parameter is there for the signature setBeforeFatalEnd
    // expects.
    os::FileInfo open, named;
    if (createdArchive && os::statFile(createdArchive->fd, open) && open.size == 0 &&
        os::statPath(createdArchive->name, named, false) && os::sameFile(open, named))
        os::removeFile(createdArchive->name);
}

// Appends the systems to the archive as whole records; the code of the first, or false with
// the reason. The archive's directory (its links followed) belongs to one running T.A.V. at a
// time (pc/dirlock.h): another import has it for a moment, and this one waits for it.
bool appendToArchive(const char* command, const std::string& archivePath, const std::vector<SystemDesign>& list,
                     int32_t& firstCode, std::string& error) {
    // A new archive is never made through a link (createRecordFile): one that leads nowhere is
    // said at once.
    std::string dangling = danglingLinkAt(archivePath);
    // This is tested before the lock is asked for, so a bad link is reported without waiting up to
    // five seconds for another process.
    if (!dangling.empty()) {
        error = dangling + "; no new archive is made through a link (remove the link, or make the file it leads to)";
        return false;
    }
    ClaimResult claim;
    if (!waitForDirectory(command, directoryOf(replacementTarget(archivePath)), claim)) {
        error = ownedByOtherMessage(claim);
        return false;
    }
    std::string unguarded = unguardedMessage(claim);
    // Missing protection of the directory is reported but does not stop the import. The message
    // goes to stderr, apart from the result line on stdout.
    if (!unguarded.empty()) std::fprintf(stderr, "%s\n", unguarded.c_str());
    // Only a missing archive is created, and removed again when the record cannot be written.
    SystemArchive archive;
    if (!openRecordFile(archive.file, archivePath, SystemDesignBytes, true)) {
        // errno is saved at once, because the statPath call below may overwrite it before the
        // message is put together.
        int openError = errno;
        os::FileInfo info;
        // A new archive is made only when the name is known to be missing. If the file exists but
        // could not be opened, or cannot even be examined, the import ends here, and the directory
        // is given back first because this return skips the end of the function.
        if (!os::statPath(archivePath, info, false) || info.kind != os::FileKind::Missing) {
            releaseCurrentDirectory();
            error = archivePath + ": cannot open the archive to write (" + std::strerror(openError) + ")";
            return false;
        }
        createRecordFile(archive.file, archivePath, SystemDesignBytes);
        // The pointer is set before the handler is registered, so removeCreatedArchive finds the
        // file as soon as it can be called. An archive that already existed never gets here, and
        // so is never removed by it.
        createdArchive = &archive.file;
        setBeforeFatalEnd(removeCreatedArchive, nullptr);
    }
    for (size_t k = 0; k < list.size(); ++k) {
        int32_t code = appendRecord(archive, list[k]);
        // Only the first code is passed back. Callers work out the last one as first + size - 1,
        // so three systems starting at record 7 are reported as 7 to 9; this relies on the records
        // being appended one after another under the lock.
        if (k == 0) firstCode = code;
    }
    // The handler is withdrawn before the archive is closed. createdArchive points into the local
    // variable archive, so leaving either set would let a later fatal end use a file that no
    // longer exists. The directory is released last, after the close, so that the next process
    // finds the archive complete.
    setBeforeFatalEnd(nullptr, nullptr);
    createdArchive = nullptr;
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
        // --archive names the destination here and not a source, which is why this command does
        // not use sourceOption. The next line takes the first word without a leading dash, or "-"
        // itself, as FILE; a second one falls through to the usage error.
        if (a == "--archive" && i + 1 < argc) archivePath = argv[++i];
        else if (!a.empty() && (a[0] != '-' || a == "-") && source.from.empty()) source.from = a;
        else return usageError(Name, "unknown option " + a);
    }
    if (source.from.empty()) return usageError(Name, "which file? Give a picture or a JSON file");
    LoadedSystem loaded;
    std::string error;
    if (!loadSystemFor(Name, source, false, loaded, error)) return fail(Name, error);
    // A source with one system leaves the list empty, so the design is put into it here. From this
    // point a single system and a list take the same path, and the list has at least one entry.
    if (loaded.list.empty()) loaded.list.push_back(loaded.design);
    int32_t code = 0;
    if (!appendToArchive(Name, archivePath, loaded.list, code, error)) return fail(Name, error);
    std::string name = visibleText(source.from == "-" ? "standard input" : source.from);
    if (loaded.list.size() == 1)
        std::printf("tav import: %s added to %s as record %d\n", name.c_str(), visibleText(archivePath).c_str(), int(code));
    else
        std::printf("tav import: %zu systems of %s added to %s as records %d to %d\n", loaded.list.size(), name.c_str(),
                    visibleText(archivePath).c_str(), int(code), int(code + int32_t(loaded.list.size()) - 1));
    return 0;
}

// This text contains plain percent signs ("1 %"), so it has to be printed with fputs. As a printf
// format they would be taken for conversions.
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
    // 0 leaves the choice of draw function open, and the letters A to F are stored as 1 to 6.
    uint8_t function = 0;
    std::string archivePath, output;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(RandomUsage, stdout);
            return 0;
        }
        // Apart from --help, every option of this command takes a value, so the value is fetched
        // once here, before the option's name is looked at.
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
        // The remainder keeps the seed to nine digits at most, short enough to retype. It is
        // printed so that a run started without --seed can be repeated. seeded is a flag of its
        // own because 0 is a valid seed.
        seed = (unsigned long long)std::chrono::system_clock::now().time_since_epoch().count() % 1000000000ull;
        std::fprintf(stderr, "tav random: seed %llu\n", seed);
    }
    PortableRandom random{seed};
    std::vector<SystemDesign> kept;
    // Most designs are kept within a few tries; a function that seldom draws well still ends.
    const uint64_t MaxTries = 200 * count;
    bool progress = os::isTerminal(2);
    uint64_t tried = 0;
    while (kept.size() < count && tried < MaxTries) {
        ++tried;
        // The note carries the seed and the number of the try, not of the kept system, so the
        // numbers in an archive have gaps where designs were dropped. "RANDOM 42/7" is the seventh
        // try with seed 42.
        std::string note = "RANDOM " + std::to_string(seed) + "/" + std::to_string(tried);
        SystemDesign d = randomDesign(random, function, note);
        // The note is written again once the design exists, because without --function the draw
        // function is known only then. Its name follows the colon in capitals.
        d.params.note.assign(note + ": " + upperCase(drawFunctionName(d.params.drawFunction)));
        if (worthALook(judgeDrawing(d, JudgedSteps))) kept.push_back(d);
        // The carriage return and the escape sequence that clears to the end of the line let each
        // count overwrite the one before. That makes sense only on a terminal, hence progress.
        if (progress) std::fprintf(stderr, "\r\033[Ktav random: kept %zu of %llu tried", kept.size(), (unsigned long long)tried);
    }
    if (progress) std::fputs("\r\033[K", stderr);
    // Keeping fewer systems than asked for is still a success, and the line below states how many
    // there are. Only an empty result is a failure, and it returns before an output file or
    // archive is touched.
    if (kept.empty()) return fail(Name, "none of " + std::to_string(tried) + " systems drew well; nothing written");
    std::fprintf(stderr, "tav random: kept %zu of %llu systems tried\n", kept.size(), (unsigned long long)tried);
    std::string error;
    if (!archivePath.empty()) {
        int32_t code = 0;
        if (!appendToArchive(Name, archivePath, kept, code, error)) return fail(Name, error);
        std::printf("tav random: %zu systems added to %s as records %d to %d\n", kept.size(), visibleText(archivePath).c_str(),
                    int(code), int(code + int32_t(kept.size()) - 1));
        return 0;
    }
    // One system is written as a single object and several as a list. No input file is involved,
    // so the rules on the next lines are made with no protected input, and without force, since
    // this command has no such option.
    std::string text = kept.size() == 1 ? systemJson(kept[0]) : systemsJson(kept);
    if (!writeTextFile(output.empty() ? "-" : output, text, outputRulesFor({}, false), error)) return fail(Name, error);
    return 0;
}

// The %d for the number of processors makes this text a printf format. Any other percent sign
// added to it must be doubled.
const char* const SheetUsage =
    "Usage: tav sheet [--archive FILE] [--records LIST] --steps N [OPTION]... -o OUT.png\n"
    "Draws the systems of an archive side by side on one picture, each for N steps in fine\n"
    "detail (as tav render --size draws), with its code and note beneath it in the program's\n"
    "own font. Each drawing is made in a process of its own, as many at once as there are\n"
    "processors; the picture is the same whatever their number.\n"
    "\n"
    "  --archive FILE       the archive (the default: VUVUVA87.DAT here)\n"
    "  --records LIST       the codes to show, as 0,2,5-9 (the default: every record)\n"
    "  --steps N            steps of each drawing\n"
    "  --columns C          drawings side by side (the default: 4, fewer for fewer records)\n"
    "  --size WxH           each drawing's size in pixels (the default: 320x240)\n"
    "  --jobs J             drawings made at once (the default: the processors, here %d)\n"
    "  -o, --output FILE    the picture, an RGBA PNG (-: standard output, not a terminal)\n"
    "  --force              replace FILE even where it is the archive or has other names\n";

// "0,2,5-9" into codes below count, in that order.
bool parseRecordList(const std::string& text, int32_t count, std::vector<int>& codes, std::string& error) {
    size_t at = 0;
    // The test is <= so that a trailing comma is noticed: for "0,2," the last round starts at the
    // end of the text, finds an empty part and refuses it.
    while (at <= text.size()) {
        size_t comma = text.find(',', at);
        std::string part = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        size_t dash = part.find('-');
        unsigned long long first, last;
        // A single code is treated as a range of one by copying first into last. A part such as
        // "-5" or "5-" has an empty side, which parseCount refuses, and "9-5" fails the order
        // test.
        bool ok = dash == std::string::npos ? parseCount(part.c_str(), 0, first) && (last = first, true)
                                            : parseCount(part.substr(0, dash).c_str(), 0, first) &&
                                                  parseCount(part.substr(dash + 1).c_str(), 0, last) && first <= last;
        if (!ok) {
            error = "--records: \"" + part + "\" is not a code or a range of codes (0,2,5-9)";
            return false;
        }
        // Testing last is enough, since first is not above it. The test comes before the loop
        // below, so a huge range cannot fill memory: no part adds more than count codes.
        if (last >= (unsigned long long)count) {
            error = "--records: the archive has no record " + std::to_string(last) + " (it holds " + std::to_string(count) +
                    ")";
            return false;
        }
        // Codes keep the order in which they were typed and repeats are not removed, so "5,2,2"
        // gives three drawings. "0,2,5-9" becomes 0, 2, 5, 6, 7, 8, 9.
        for (unsigned long long c = first; c <= last; ++c) codes.push_back(int(c));
        if (codes.size() > 10000) {
            error = "--records: more than 10000 records";
            return false;
        }
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    return true;
}

int sheetCommand(int argc, char** argv) {
    const char* Name = "sheet";
    std::string archivePath = ArchiveFileName, records, output;
    // columns stays 0 when the option is missing and goes into the request like that, while jobs
    // starts from the processor count and is replaced by --jobs.
    unsigned long long steps = 0, columns = 0, jobs = (unsigned long long)os::processorCount();
    bool stepsGiven = false, force = false;
    SheetRequest request;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::printf(SheetUsage, os::processorCount());
            return 0;
        }
        // --force is handled before the test for a following value, because it takes none and may
        // be the last argument.
        if (a == "--force") {
            force = true;
            continue;
        }
        if (i + 1 >= argc) return usageError(Name, "unknown option " + a);
        const char* value = argv[++i];
        if (a == "--archive") {
            archivePath = value;
        } else if (a == "--records") {
            records = value;
        } else if (a == "--steps") {
            if (!parseCount(value, 0, steps)) return usageError(Name, std::string("bad step count ") + value);
            stepsGiven = true;
        } else if (a == "--columns") {
            if (!parseCount(value, 1, columns) || columns > 100)
                return usageError(Name, std::string("--columns takes 1 to 100, not ") + value);
        } else if (a == "--size") {
            // parseSize has to come first, as it fills the tile sizes that the other conditions
            // compare. If it fails, the rest is skipped.
            if (!parseSize(value, request.tileWidth, request.tileHeight) || request.tileWidth > 4096 ||
                request.tileHeight > 4096 || request.tileWidth < 64 || request.tileHeight < 48)
                return usageError(Name, std::string("--size takes WxH, from 64x48 to 4096x4096, not ") + value);
        } else if (a == "--jobs") {
            if (!parseCount(value, 1, jobs) || jobs > 1024) return usageError(Name, std::string("--jobs takes 1 to 1024, not ") + value);
        } else if (a == "-o" || a == "--output") {
            output = value;
        } else {
            return usageError(Name, "unknown option " + a);
        }
    }
    if (!stepsGiven) return usageError(Name, "--steps N is needed");
    if (output.empty()) return usageError(Name, "give -o OUT.png (- for standard output)");
    if (output == "-" && os::isTerminal(1))
        return usageError(Name, "will not write a picture to a terminal: redirect standard output, or give -o FILE");
    os::FileInfo info;
    std::string error;
    int archiveFd = openInputFile(archivePath, info, error);
    // A missing file gets a shorter message of its own. errno is read here before any other call
    // can change it; every other failure keeps the reason openInputFile gave.
    if (archiveFd < 0) return fail(Name, info.kind == os::FileKind::Missing && errno == ENOENT ? archivePath + ": no such archive" : error);
    // The file was opened just to be checked and to learn its size in info. The records themselves
    // are read further down through loadSystemFrom.
    os::closeFile(archiveFd);
    // The division drops an incomplete record at the end of the file. The quotient is capped in 64
    // bits before the cast, so a very large file cannot turn into a negative count.
    int32_t count = int32_t(std::min<int64_t>(info.size / SystemDesignBytes, 0x7FFFFFFF));
    std::vector<int> codes;
    // Without --records the first 10000 codes are taken at most, the same limit that
    // parseRecordList enforces with an error.
    if (records.empty())
        for (int c = 0; c < count && c < 10000; ++c) codes.push_back(c);
    else if (!parseRecordList(records, count, codes, error))
        return usageError(Name, error);
    if (codes.empty()) return fail(Name, archivePath + ": no records to show");
    // All the systems are read before any drawing starts, so one unreadable record ends the
    // command before time is spent on the others.
    for (int code : codes) {
        SystemSource source;
        source.archive = archivePath;
        source.record = code;
        LoadedSystem loaded;
        if (!loadSystemFrom(source, loaded, error)) return fail(Name, error);
        request.tiles.push_back({loaded.design, code});
    }
    request.steps = steps;
    request.columns = int(columns);
    request.processes = int(jobs);
    int width, height;
    // The size is worked out from the tiles, columns and tile size before drawing, so a sheet that
    // is too large is refused at once with its measurements.
    sheetSize(request, width, height);
    if (width > MaxPosterSide || height > MaxPosterSide)
        return usageError(Name, "the sheet would be " + std::to_string(width) + "x" + std::to_string(height) +
                                    ", more than 16384 a side: fewer records, columns or a smaller --size");
    OutputRules rules = outputRulesFor({archivePath}, force);
    // Asking now whether the output may be replaced avoids drawing a whole sheet that could not be
    // stored. Standard output replaces no file and skips the question.
    if (output != "-" && !mayReplace(rules, output, error)) return fail(Name, error);
    SheetPicture sheet;
    if (!drawSheet(request, sheet, error)) return fail(Name, error);
    PngExtras extras;
    extras.texts.push_back({"Software", std::string("T.A.V. ") + TavVersion});
    extras.texts.push_back({"Title", "Systems of " + archivePath});
    // The lambda holds references to sheet and extras, which live until this function returns, and
    // is handed the stream to write the PNG to. The same rules go along for the replacement
    // itself.
    if (!writePictureStream(
            output,
            [&](std::FILE* f) { return writeRgbaPng(f, sheet.width, sheet.height, sheet.rgba.data(), extras); }, rules,
            error))
        return fail(Name, error);
    return 0;
}

}  // namespace

// false means that no batch command was named, and status is then left unset, so the caller may
// read it only after true. A command that failed still returns true, with its error in status.
bool runBatchCommand(int argc, char** argv, int& status) {
    if (argc < 2) return false;
    std::string command = argv[1];
    if (command == "render") status = renderCommand(argc, argv);
    else if (command == "import") status = importCommand(argc, argv);
    else if (command == "export") status = exportCommand(argc, argv);
    else if (command == "random") status = randomCommand(argc, argv);
    else if (command == "sheet") status = sheetCommand(argc, argv);
    else return false;
    return true;
}
