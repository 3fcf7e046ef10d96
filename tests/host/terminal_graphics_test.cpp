// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing in a terminal: what the terminal's answers about its graphics mean, the way chosen
// from them, the mosaic's faithfulness to the picture, the pictures' thread sending only what
// changed, and the front-end on a pseudo-terminal that says it has sixel.
#include <gtest/gtest.h>
#include <poll.h>
#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "host/terminal/frontend.h"
#include "host/terminal/imagecodes.h"
#include "host/terminal/picturechanges.h"
#include "host/terminal/pictures.h"
#include "host/terminal/mosaic.h"
#include "pc/frontend.h"
#include "pc/graphics.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "tests/harness.h"

namespace {

// ---- The terminal's answers ----

struct ReplyCase {
    const char* what;
    std::string bytes;
    bool answered, sixel, kitty;
    int cellWidth, cellHeight;
    std::string other;
};

const ReplyCase ReplyCases[] = {
    {"xterm -ti vt340", "\x1b[?63;1;2;4;6;9;15;16;22;28c", true, true, false, 0, 0, ""},
    {"no sixel (64 is not 4)", "\x1b[?64;1;2;6;22c", true, false, false, 0, 0, ""},
    {"kitty, its cell size, then the attributes", "\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1b[?62;22c", true, false, true, 10, 20, ""},
    {"the kitty query refused", "\x1b_Gi=31;ENOENT:no such image\x1b\\\x1b[?62c", true, false, false, 0, 0, ""},
    {"keys typed around the answers", "a\x1b[A\x1b[?1;2cb", true, false, false, 0, 0, "a\x1b[Ab"},
    {"no answer yet", "\x1b[6;20;10t", false, false, false, 10, 20, ""},
    {"an attributes answer cut short", "\x1b[?62;4", false, false, false, 0, 0, "\x1b[?62;4"},
    {"a window size is no cell size", "\x1b[4;500;800t\x1b[?62c", true, false, false, 0, 0, "\x1b[4;500;800t"},
    {"an endless kitty answer is no answer", "\x1b_G" + std::string(300, 'x') + ";OK\x1b\\\x1b[?62c", true, false, false,
     0, 0, "\x1b_G" + std::string(300, 'x') + ";OK\x1b\\"},
};

TEST(TerminalGraphicsReplies, TellSixelKittyAndTheCellAndKeepTheKeys) {
    for (const ReplyCase& c : ReplyCases) {
        TerminalGraphicsReplies r;
        std::string other;
        EXPECT_EQ(parseGraphicsReplies(c.bytes.data(), c.bytes.size(), r, other), c.answered) << c.what;
        EXPECT_EQ(r.sixel, c.sixel) << c.what;
        EXPECT_EQ(r.kitty, c.kitty) << c.what;
        EXPECT_EQ(r.cellWidth, c.cellWidth) << c.what;
        EXPECT_EQ(r.cellHeight, c.cellHeight) << c.what;
        EXPECT_EQ(other, c.other) << c.what;
    }
}

struct WayCase {
    const char* what;
    PictureWay option;
    bool sixel, kitty;
    int cellWidth;
    const char* term;
    PictureWay way;
};

const WayCase WayCases[] = {
    {"sixel with a known cell", PictureWay::Auto, true, false, 6, "xterm", PictureWay::Sixel},
    {"kitty before sixel", PictureWay::Auto, true, true, 9, "xterm-kitty", PictureWay::Kitty},
    {"sixel, but no cell size", PictureWay::Auto, true, false, 0, "xterm", PictureWay::Off},
    {"tmux", PictureWay::Auto, false, false, 0, "tmux-256color", PictureWay::Off},
    {"foot without sixel answered: the finer symbols", PictureWay::Auto, false, false, 0, "foot", PictureWay::Symbols},
    {"forced off on a sixel terminal", PictureWay::Off, true, false, 6, "xterm", PictureWay::Off},
    {"forced sixel", PictureWay::Sixel, false, false, 0, "tmux", PictureWay::Sixel},
    {"forced symbols", PictureWay::Symbols, false, true, 9, "xterm-kitty", PictureWay::Symbols},
};

TEST(TerminalGraphicsReplies, NoKittyQueryInsideTmuxOrScreen) {
    const std::string kitty = "\x1b_G", last = "\x1b[c";
    EXPECT_EQ(graphicsQuery("xterm-256color", nullptr).find(kitty), 0u);
    for (auto [term, tmux] : {std::pair<const char*, const char*>{"tmux-256color", nullptr}, {"screen.xterm-256color", nullptr},
                              {"xterm-256color", "/tmp/tmux-0/default,123,0"}}) {
        std::string q = graphicsQuery(term, tmux);
        EXPECT_EQ(q.find(kitty), std::string::npos) << term;
        EXPECT_EQ(q.substr(q.size() - last.size()), last) << term;
    }
}

TEST(TerminalGraphicsReplies, ChooseTheWay) {
    for (const WayCase& c : WayCases) {
        TerminalGraphicsReplies r;
        r.answered = true;
        r.sixel = c.sixel;
        r.kitty = c.kitty;
        r.cellWidth = c.cellWidth;
        r.cellHeight = c.cellWidth * 2;
        EXPECT_EQ(choosePictureWay(c.option, r, c.term, nullptr), c.way) << c.what;
    }
    PictureWay way = PictureWay::Off;
    EXPECT_TRUE(parsePictureWay("kitty", way));
    EXPECT_EQ(way, PictureWay::Kitty);
    EXPECT_FALSE(parsePictureWay("Sixel", way));
    EXPECT_FALSE(parsePictureWay("", way));
}

// ---- Scaling and the mosaic ----

// An 800 × 600 screen of palette indexes, black but for what is set.
struct Screen800 {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(800 * 600, 0);
    uint8_t palette[256][3] = {};
    Screen800() {
        for (int i = 1; i < 256; ++i) palette[i][0] = uint8_t(i), palette[i][1] = uint8_t(i / 2);
    }
};

TEST(TerminalPictures, TheScaledPictureKeepsDotsWholeInTheirColoursAndMarksTheCellsThatChanged) {
    Screen800 screen;
    screen.pixels[301 * 800 + 403] = 40;  // a dim dot
    screen.pixels[301 * 800 + 404] = 200;  // and a bright one beside it
    ScaledPicture picture;
    // 800 × 600 into 640 × 480, cells of 10 × 20: picture pixel (323, 241) covers the screen's
    // (403, 301) and (404, 301).
    EXPECT_TRUE(takeScaledScreen(picture, screen.pixels.data(), 800, 600, screen.palette, 640, 480, 10, 20));
    ASSERT_EQ(picture.pixels.size(), 640u * 480u);
    int lit = 0;
    for (uint8_t index : picture.pixels) lit += index != 0;
    EXPECT_EQ(lit, 1) << "two neighbouring dots in the pixel they share";
    EXPECT_EQ(picture.pixels[241 * 640 + 323], 200) << "the brighter, in its own colour, not a mean";
    // A new dot: only its cell changes. (0, 599) is picture pixel (0, 479), in cell (0, 23).
    screen.pixels[599 * 800 + 0] = 7;
    EXPECT_FALSE(takeScaledScreen(picture, screen.pixels.data(), 800, 600, screen.palette, 640, 480, 10, 20));
    const std::vector<uint8_t>& changed = picture.changes.changed;
    ASSERT_EQ(changed.size(), 64u * 24u);
    EXPECT_EQ(std::count(changed.begin(), changed.end(), 1), 1);
    EXPECT_EQ(changed[23 * 64 + 0], 1);
    // A dim dot under the bright one changes nothing that shows.
    screen.pixels[301 * 800 + 403] = 41;
    EXPECT_FALSE(takeScaledScreen(picture, screen.pixels.data(), 800, 600, screen.palette, 640, 480, 10, 20));
    EXPECT_EQ(std::count(changed.begin(), changed.end(), 1), 0);
    // A new palette is a new picture.
    screen.palette[7][2] = 99;
    EXPECT_TRUE(takeScaledScreen(picture, screen.pixels.data(), 800, 600, screen.palette, 640, 480, 10, 20));
    // The mosaic's cells: an even split of the screen.
    CellChanges cells;
    EXPECT_TRUE(takeScreen(cells, screen.pixels.data(), 800, 600, screen.palette, 80, 25));
    screen.pixels[599 * 800 + 799] = 3;
    screen.pixels[0] = 3;
    EXPECT_FALSE(takeScreen(cells, screen.pixels.data(), 800, 600, screen.palette, 80, 25));
    EXPECT_EQ(std::count(cells.changed.begin(), cells.changed.end(), 1), 2);
    EXPECT_EQ(cells.changed[0], 1);
    EXPECT_EQ(cells.changed[24 * 80 + 79], 1);
    // Two dots far apart on one line of pixels, with a third between them, in another cell row:
    // the cells between the two are left alone.
    screen.pixels[300 * 800 + 5] = 3;
    screen.pixels[300 * 800 + 795] = 3;
    screen.pixels[300 * 800 + 400] = 3;
    screen.pixels[330 * 800 + 200] = 3;
    EXPECT_FALSE(takeScreen(cells, screen.pixels.data(), 800, 600, screen.palette, 80, 25));
    EXPECT_EQ(std::count(cells.changed.begin(), cells.changed.end(), 1), 4);
    for (int cell : {12 * 80 + 0, 12 * 80 + 79, 12 * 80 + 40, 13 * 80 + 20}) EXPECT_EQ(cells.changed[size_t(cell)], 1) << cell;
    // Cells of 800 / 66 pixels: cell 1 starts at pixel 12 (12.12 rounded down), where the mosaic
    // takes its pixels from; a dot there changes cell 1, not cell 0.
    CellChanges uneven;
    EXPECT_TRUE(takeScreen(uneven, screen.pixels.data(), 800, 600, screen.palette, 66, 25));
    screen.pixels[12] = 9;
    EXPECT_FALSE(takeScreen(uneven, screen.pixels.data(), 800, 600, screen.palette, 66, 25));
    EXPECT_EQ(std::count(uneven.changed.begin(), uneven.changed.end(), 1), 1);
    EXPECT_EQ(uneven.changed[1], 1);
}

// A sixel decoder for the tests: the image as RGB in percent of each colour's register, and the
// registers used.
struct SixelPicture {
    int width = 0, height = 0;
    std::vector<int> rgb;  // percent, -1 where nothing was drawn
    int highestRegister = -1;
};

SixelPicture decodeSixel(const std::string& s) {
    SixelPicture out;
    size_t at = s.find('q');
    EXPECT_EQ(s.substr(0, 2), "\x1bP");
    EXPECT_EQ(s.substr(s.size() - 2), "\x1b\\");
    auto number = [&](size_t& i) {
        int n = 0;
        while (i < s.size() && std::isdigit(uint8_t(s[i]))) n = n * 10 + (s[i++] - '0');
        return n;
    };
    std::map<int, std::array<int, 3>> registers;
    int colour = 0, x = 0, band = 0;
    size_t i = at + 1;
    if (s[i] == '"') {
        ++i;
        number(i), ++i, number(i), ++i;
        out.width = number(i);
        ++i;
        out.height = number(i);
        out.rgb.assign(size_t(out.width) * out.height * 3, -1);
    }
    while (i < s.size() - 2) {
        char c = s[i];
        if (c == '#') {
            ++i;
            colour = number(i);
            out.highestRegister = std::max(out.highestRegister, colour);
            if (s[i] == ';') {
                ++i;
                EXPECT_EQ(number(i), 2) << "RGB";
                std::array<int, 3> v{};
                for (int& k : v) ++i, k = number(i);
                EXPECT_EQ(registers.count(colour), 0u) << "register " << colour << " defined twice";
                registers[colour] = v;
            }
            continue;
        }
        int repeat = 1;
        if (c == '!') {
            ++i;
            repeat = number(i);
            c = s[i];
        }
        ++i;
        if (c == '$') x = 0;
        else if (c == '-') x = 0, band += 6;
        else if (c >= '?' && c <= '~') {
            EXPECT_TRUE(registers.count(colour)) << "register " << colour << " used before it is defined";
            for (int k = 0; k < repeat; ++k, ++x)
                for (int bit = 0; bit < 6; ++bit)
                    if ((c - '?') >> bit & 1) {
                        int y = band + bit;
                        if (x >= out.width || y >= out.height) {
                            ADD_FAILURE() << "a pixel outside the image at " << x << ", " << y;
                            continue;
                        }
                        for (int ch = 0; ch < 3; ++ch) out.rgb[(size_t(y) * out.width + x) * 3 + ch] = registers[colour][ch];
                    }
        } else {
            ADD_FAILURE() << "unexpected byte " << int(c);
        }
    }
    return out;
}

TEST(TerminalPictures, ASixelImageShowsEveryPixelInThePicturesOwnColour) {
    constexpr int Width = 23, Height = 17, Stride = 30;  // a last band of five rows
    std::vector<uint8_t> indexes(size_t(Stride) * Height, 0);
    uint8_t palette[256][3] = {};
    for (int i = 0; i < 256; ++i) palette[i][0] = uint8_t(i), palette[i][1] = uint8_t(255 - i), palette[i][2] = uint8_t(i * 7);
    unsigned seed = 12345;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            seed = seed * 1103515245 + 12345;
            // Runs of one colour (for the repeats) among scattered ones from all 256.
            indexes[size_t(y) * Stride + x] = x < 9 ? uint8_t(y / 3) : uint8_t(seed >> 16);
        }
    SixelPicture shown = decodeSixel(sixelImage(indexes.data(), Stride, Width, Height, palette));
    ASSERT_EQ(shown.width, Width);
    ASSERT_EQ(shown.height, Height);
    EXPECT_LE(shown.highestRegister, 255);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            for (int ch = 0; ch < 3; ++ch) {
                int percent = shown.rgb[(size_t(y) * Width + x) * 3 + ch];
                int wanted = palette[indexes[size_t(y) * Stride + x]][ch];
                // Percent is as near as sixel can say: within half a percent.
                ASSERT_LE(std::abs(percent * 255 - wanted * 100), 128) << x << ", " << y << " channel " << ch;
            }
}

// The share of a cell a block symbol lights, from its definition in Unicode.
double blockCoverage(uint32_t c) {
    if (c == ' ') return 0;
    if (c == 0x2588) return 1;
    if (c >= 0x2581 && c <= 0x2587) return (c - 0x2580) / 8.0;
    if (c >= 0x2589 && c <= 0x258F) return (0x2590 - c) / 8.0;
    if (c == 0x2580 || c == 0x2584 || c == 0x258C || c == 0x2590 || c == 0x259A || c == 0x259E) return 0.5;
    if (c == 0x2594 || c == 0x2595) return 1 / 8.0;
    if (c == 0x2596 || c == 0x2597 || c == 0x2598 || c == 0x259D) return 0.25;
    if (c == 0x2599 || c == 0x259B || c == 0x259C || c == 0x259F) return 0.75;
    return -1;
}

double luma(uint32_t rgb) { return 0.299 * (rgb >> 16) + 0.587 * ((rgb >> 8) & 0xFF) + 0.114 * (rgb & 0xFF); }

// The mean brightness of each cell as the mosaic shows it.
std::vector<double> shownBrightness(const Mosaic& m) {
    std::vector<double> out;
    for (const MosaicCell& cell : m.cells) {
        double share = blockCoverage(cell.symbol);
        EXPECT_GE(share, 0) << "not a block symbol: U+" << std::hex << cell.symbol;
        out.push_back(share * luma(cell.foreground) + (1 - share) * luma(cell.background));
    }
    return out;
}

// The mean brightness of the picture under each cell of columns × rows.
std::vector<double> pictureBrightness(const std::vector<uint8_t>& rgba, int width, int height, int columns, int rows) {
    std::vector<double> sum(size_t(columns) * rows, 0), count(sum.size(), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            size_t cell = size_t(y * rows / height) * columns + size_t(x * columns / width);
            const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
            sum[cell] += luma(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
            count[cell] += 1;
        }
    for (size_t i = 0; i < sum.size(); ++i) sum[i] /= count[i];
    return sum;
}

struct Picture800 {
    std::vector<uint8_t> rgba;
    Picture800() : rgba(800 * 600 * 4, 0) {
        for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 0xFF;  // opaque black
    }
    void set(int x, int y, uint32_t rgb) {
        uint8_t* p = &rgba[(size_t(y) * 800 + x) * 4];
        p[0] = uint8_t(rgb >> 16), p[1] = uint8_t(rgb >> 8), p[2] = uint8_t(rgb), p[3] = 0xFF;
    }
};

TEST(TerminalPictures, TheMosaicKeepsSparseDotsDimLinesThinAndColoursTrue) {
    constexpr int Columns = 66, Rows = 25;  // the box of an 80 × 25 terminal
    Picture800 sparse;  // one white pixel in every block of 50 × 50: a sparse speckle
    for (int y = 7; y < 600; y += 50)
        for (int x = 3; x < 800; x += 50) sparse.set(x, y, 0xFFFFFF);
    for (int x = 0; x < 800; ++x) sparse.set(x, 300, 0x00FF00);  // a thin green line across
    for (int y = 480; y < 600; ++y)
        for (int x = 0; x < 200; ++x) sparse.set(x, y, 0xAA0000);  // a red field
    Mosaic m;
    buildMosaic(sparse.rgba.data(), 800, 600, Columns, Rows, MosaicSymbols::Blocks, ColourDepth::TrueColour, m);
    ASSERT_EQ(m.cells.size(), size_t(Columns * Rows));
    std::vector<double> shown = shownBrightness(m), wanted = pictureBrightness(sparse.rgba, 800, 600, Columns, Rows);
    double error = 0, brightestDot = 0;
    for (size_t i = 0; i < shown.size(); ++i) error += std::abs(shown[i] - wanted[i]);
    error /= double(shown.size());
    EXPECT_LT(error, 3.0) << "mean brightness difference per cell";
    // No cell with only a dot in it is shown brighter than a twentieth of white.
    for (int row = 0; row < 10; ++row)
        for (int col = 20; col < Columns; ++col) brightestDot = std::max(brightestDot, shown[size_t(row) * Columns + col]);
    EXPECT_LT(brightestDot, 255 / 20.0);
    // The line's row shows green (a symbol with green on black), the rows around it none.
    int lineRow = 300 * Rows / 600;
    const MosaicCell& onLine = m.cells[size_t(lineRow) * Columns + 40];
    uint32_t green = luma(onLine.foreground) > luma(onLine.background) ? onLine.foreground : onLine.background;
    EXPECT_EQ(green & 0xFF00FF, 0u) << std::hex << green;
    EXPECT_GT((green >> 8) & 0xFF, 0u);
    EXPECT_LT(shown[size_t(lineRow - 2) * Columns + 40], 255 / 20.0);
    // The red field is red.
    const MosaicCell& inField = m.cells[size_t(Rows - 1) * Columns + 5];
    EXPECT_EQ(inField.symbol == ' ' ? inField.background : inField.foreground, 0xAA0000u);
}

TEST(TerminalPictures, MosaicChangesRewriteOnlyTheCellsThatChanged) {
    Mosaic shown;
    shown.columns = 3;
    shown.rows = 2;
    shown.cells.assign(6, MosaicCell{' ', 0, 0});
    Mosaic now = shown;
    now.cells[4] = MosaicCell{0x2580, 0xFF0000, 0x000000};  // ▀ red over black at (1, 1)
    std::string out;
    appendMosaicChanges(out, &shown, now, 10, 5, ColourDepth::TrueColour);
    EXPECT_EQ(out, "\x1b[7;12H\x1b[38;2;255;0;0;48;2;0;0;0m\xe2\x96\x80");
    out.clear();
    now.cells[4].foreground = 9;   // bright red in 16 colours
    now.cells[4].background = 4;   // blue
    appendMosaicChanges(out, &shown, now, 0, 0, ColourDepth::Ansi16);
    EXPECT_EQ(out, "\x1b[2;2H\x1b[91;44m\xe2\x96\x80");
    out.clear();
    appendMosaicChanges(out, nullptr, now, 0, 0, ColourDepth::Ansi16);
    EXPECT_EQ(std::count(out.begin(), out.end(), 'H'), 2) << "a whole mosaic: one cursor move a row";
}

// ---- The pictures' thread ----

// Takes what the pictures' thread writes: a pipe large enough for the frames of a test, read
// once the thread is idle.
struct PipeReader {
    int fds[2] = {-1, -1};
    std::string all;
    PipeReader() {
        EXPECT_EQ(pipe2(fds, O_NONBLOCK), 0);
        EXPECT_GT(fcntl(fds[1], F_SETPIPE_SZ, 1 << 20), 0);
    }
    ~PipeReader() {
        close(fds[0]);
        close(fds[1]);
    }
    // What was written since the last call.
    std::string take() {
        std::string got;
        char buffer[65536];
        ssize_t n;
        while ((n = read(fds[0], buffer, sizeof buffer)) > 0) got.append(buffer, size_t(n));
        all += got;
        return got;
    }
};

size_t countOf(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
}

void openBlackScreen() {
    resetMachine();
    initGraphics(1, 4);  // 800 × 600 × 16
    clearGraphics();
}

struct FrameCase {
    PictureWay way;
    const char* image;   // what starts one image of a whole frame
    size_t wholeImages;  // in a whole frame of 80 × 25 cells of 10 × 20 pixels
    std::string change;  // how the frame of one changed spot starts
};

TEST(TerminalPictures, AFrameSendsOnlyTheCellsThatChangedAndNeverMoreThanAWholeOne) {
    const FrameCase cases[] = {
        // 24 rows of 20 pixels (the last row stays free) in images of three rows; the spot at
        // (400, 300) is cell (32, 12) of the 640 × 480 picture, right of 8 free columns.
        {PictureWay::Sixel, "\x1bP", 8, "\x1b[13;41H\x1bP"},
        // One image of 666 × 500; the spot is on its cells (33, 12) and (34, 12).
        {PictureWay::Kitty, "\x1b_Ga=T", 1, "\x1b_Ga=f,r=1,i=1,x=330,y=240,f=24,o=z,s=20,v=20,"},
        // The mosaic's cell (33, 12) of 66 × 25, after the 7 columns left of the box.
        {PictureWay::Off, "\x1b[", 0, "\x1b[13;41H"},
    };
    for (const FrameCase& c : cases) {
        openBlackScreen();
        PipeReader pipe;
        PictureTarget target;
        target.way = c.way;
        target.cellWidth = 10;
        target.cellHeight = 20;
        startPictures(pipe.fds[1], target);
        ASSERT_TRUE(showPicture(true, "(before)"));
        waitForPictures();
        std::string first = pipe.take();
        for (int y = 300; y < 310; ++y)
            for (int x = 400; x < 410; ++x) putPixel(x, y, 15);
        ASSERT_TRUE(showPicture(false, ""));
        waitForPictures();
        std::string second = pipe.take();
        // Every pixel changed: the whole picture, and not larger than the first.
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) putPixel(x, y, 1);
        ASSERT_TRUE(showPicture(false, ""));
        waitForPictures();
        std::string third = pipe.take();
        PictureStats stats = pictureStats();
        stopPictures();
        ASSERT_EQ(first.find("(before)"), 0u) << pictureWayName(c.way);
        EXPECT_EQ(second.substr(0, c.change.size()), c.change) << pictureWayName(c.way);
        EXPECT_LT(second.size() * 4, first.size()) << pictureWayName(c.way);
        EXPECT_EQ(stats.frames, 3);
        if (c.way == PictureWay::Off) {
            EXPECT_EQ(countOf(first, "H"), 25u) << "a whole mosaic: one cursor move a row";
            EXPECT_EQ(countOf(second, "H"), 1u);
            continue;
        }
        EXPECT_EQ(countOf(first, c.image), c.wholeImages) << pictureWayName(c.way);
        EXPECT_EQ(countOf(second, c.image), c.way == PictureWay::Sixel ? 1u : 0u) << pictureWayName(c.way);
        EXPECT_EQ(countOf(third, c.image), c.wholeImages) << pictureWayName(c.way);
        EXPECT_EQ(stats.wholeFrames, 2) << pictureWayName(c.way);
        EXPECT_EQ(stats.largestFrameBytes, (long long)std::max(first.size(), third.size()));
    }
}

// The cells a terminal shows after the mosaic's output: symbol, foreground (not for a space,
// which shows its background only) and background, as the SGR parameters that set them.
struct ShownCell {
    uint32_t symbol = 0;
    std::string foreground, background;
    bool operator==(const ShownCell&) const = default;
};
using ShownCells = std::map<std::pair<int, int>, ShownCell>;

void replayMosaic(const std::string& s, ShownCells& cells) {
    int row = 0, column = 0;
    std::string foreground, background;
    for (size_t i = 0; i < s.size();) {
        if (s[i] == '\x1b' && i + 1 < s.size() && s[i + 1] == '[') {
            size_t end = s.find_first_of("ABCDEFGHJKSTfmnhlrt", i + 2);
            ASSERT_NE(end, std::string::npos);
            std::string params = s.substr(i + 2, end - i - 2);
            std::vector<std::string> p;
            for (size_t at = 0;; ) {
                size_t semi = params.find(';', at);
                p.push_back(params.substr(at, semi - at));
                if (semi == std::string::npos) break;
                at = semi + 1;
            }
            if (s[end] == 'H') row = std::stoi(p[0]), column = std::stoi(p[1]);
            if (s[end] == 'm')
                for (size_t k = 0; k < p.size(); ++k) {
                    if (p[k] != "38" && p[k] != "48") continue;
                    size_t n = p[k + 1] == "2" ? 3 : 1;
                    std::string colour;
                    for (size_t j = 0; j < n; ++j) colour += p[k + 2 + j] + ',';
                    (p[k] == "38" ? foreground : background) = colour;
                    k += 1 + n;
                }
            i = end + 1;
            continue;
        }
        uint8_t lead = uint8_t(s[i]);
        size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        uint32_t symbol = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t j = 1; j < length; ++j) symbol = symbol << 6 | (uint8_t(s[i + j]) & 0x3F);
        cells[{row, column++}] = ShownCell{symbol, symbol == ' ' ? "" : foreground, background};
        i += length;
    }
}

TEST(TerminalPictures, AMosaicMadeOfChangedCellsShowsWhatAWholeOneDoes) {
    for (ColourDepth depth : {ColourDepth::TrueColour, ColourDepth::Ansi256}) {
        openBlackScreen();
        PipeReader pipe;
        PictureTarget target;
        target.depth = depth;
        for (PictureWay way : {PictureWay::Off, PictureWay::Symbols}) {
            target.way = way;
            startPictures(pipe.fds[1], target);
            ASSERT_TRUE(showPicture(true, ""));
            waitForPictures();
            // Frames of a few changes each: a slanting line drawn on, dots in every colour at
            // cell edges that fall between pixels (800 / 66), some of them taken away again.
            for (int frame = 0; frame < 40; ++frame) {
                for (int i = 0; i < 15; ++i) putPixel(frame * 15 + i, 100 + (frame * 15 + i) / 3, 1 + frame % 15);
                putPixel((frame * 97) % 800, (frame * 53) % 600, frame % 16);
                putPixel(12 * (frame + 1), 300, 15);
                if (frame % 3 == 2) putPixel(12 * (frame - 1), 300, 0);
                ASSERT_TRUE(showPicture(false, ""));
                waitForPictures();
            }
            ShownCells made, whole;
            replayMosaic(pipe.take(), made);
            ASSERT_TRUE(showPicture(true, ""));
            waitForPictures();
            replayMosaic(pipe.take(), whole);
            stopPictures();
            ASSERT_EQ(whole.size(), 66u * 25u);
            int differ = 0;
            for (const auto& [at, cell] : whole) differ += !(made[at] == cell);
            EXPECT_EQ(differ, 0) << pictureWayName(way) << " in " << int(depth);
        }
    }
}

// ---- The front-end on a terminal that has sixel ----

// Reads from master into all until `until` appears after `from` or nothing comes for 5 s.
size_t readUntil(int master, const std::string& until, std::string& all, size_t from = 0) {
    char buffer[65536];
    while (all.find(until, from) == std::string::npos) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0) break;
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        all.append(buffer, size_t(n));
    }
    size_t at = all.find(until, from);
    return at == std::string::npos ? all.size() : at + until.size();
}

TEST(TerminalPictures, ASixelTerminalGetsSixelsAndTheKeysTypedWhileItWasAsked) {
    int master = -1;
    winsize size{25, 80, 800, 500};  // cells of 10 × 20 pixels
    pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) {
        resetMachine();
        mouse.installed = true;
        std::string error;
        if (!terminalFrontend()->open(error)) _exit(90);
        useFrontend(terminalFrontend());
        if (!keyWaiting()) _exit(91);  // the x typed before the terminal's answer
        if (initGraphics(1, 4) != GraphicsOk) _exit(92);
        for (int x = 100; x < 700; ++x) putPixel(x, 300, 14);
        for (int i = 0; i < 50; ++i) {
            terminalFrontend()->present();
            usleep(2000);
        }
        closeGraphics();
        terminalFrontend()->close();
        _exit(0);
    }
    ASSERT_GT(pid, 0);
    std::string all;
    size_t at = readUntil(master, "\x1b[c", all);  // the query ends with the device attributes
    ASSERT_LT(at, all.size() + 1);
    const char answer[] = "x\x1b[?63;1;2;4;6;9;15;16;22;28c";
    ASSERT_EQ(write(master, answer, sizeof answer - 1), ssize_t(sizeof answer - 1));
    readUntil(master, "(the child's end)", all, at);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    close(master);
    ASSERT_TRUE(WIFEXITED(wstatus));
    EXPECT_EQ(WEXITSTATUS(wstatus), 0);
    size_t sixel = all.find("\x1bP", at), left = all.find("\x1b[?1049l", at);
    ASSERT_NE(sixel, std::string::npos) << "no sixel image";
    ASSERT_NE(left, std::string::npos);
    EXPECT_LT(sixel, left);
    EXPECT_EQ(all.find("\x1bP", left), std::string::npos) << "a picture after the terminal was given back";
    EXPECT_EQ(all.find("\x1b_G", at), std::string::npos) << "kitty images on a sixel terminal";
}

}  // namespace
