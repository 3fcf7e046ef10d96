// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/terminal/pictures.h"

#include <chafa.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "host/terminal/imagecodes.h"
#include "host/terminal/mosaic.h"
#include "host/terminal/picturechanges.h"
#include "host/workerthread.h"
#include "pc/frontend.h"
#include "pc/graphics.h"

namespace {

constexpr int TileGapCells = 4;   // unchanged cells between two changed ones that still make one tile
constexpr int StripRows = 3;      // cell rows of each sixel image of a whole picture
constexpr int PicturesNice = 10;  // the pictures' thread's nice value
constexpr size_t WriteBytes = 4096;  // written at a time: text cuts in between
// Where the terminal reports its status, what may be on its way to it: what it reads in a
// tenth of a second, as measured from its answers.
constexpr double InFlightSeconds = 0.1;
constexpr long long FirstWindow = 32768, SmallestWindow = 8192, LargestWindow = 1 << 20;
constexpr long long AnswerWaitNs = 1'000'000'000;  // an answer later than this is taken as lost
constexpr size_t MadeCellsKept = 16384;  // mosaic cells remembered by their samples
constexpr int MosaicBatchCells = 64;     // changed mosaic cells made together, at most
const char StatusQuery[] = "\x1b[5n";

std::string cursorTo(int column, int row) {
    return "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(column + 1) + 'H';
}

}  // namespace

PictureBox pictureBoxFor(const PictureTarget& target) {
    PictureBox box;
    if (target.way == PictureWay::Sixel || target.way == PictureWay::Kitty) {
        int cw = target.cellWidth, ch = target.cellHeight;
        // After a sixel image the cursor moves to the row below it: an image on the last row
        // would scroll the screen (xterm does so whatever mode 8452 says), so sixels keep off it.
        int rows = target.way == PictureWay::Sixel ? target.rows - 1 : target.rows;
        int width = std::min(target.columns * cw, MaxPictureWidth), height = width * 3 / 4;
        if (height > rows * ch) height = rows * ch, width = height * 4 / 3;
        box.width = width;
        box.height = height;
        box.columns = (width + cw - 1) / cw;
        box.rows = (height + ch - 1) / ch;
    } else {
        // Cells are about twice as tall as wide: two picture rows a cell keep the 4:3 shape.
        int halfRows = target.columns * 3 / 4;
        int columns = target.columns;
        if (halfRows > target.rows * 2) halfRows = target.rows * 2, columns = halfRows * 4 / 3;
        box.columns = columns;
        box.rows = halfRows / 2;
    }
    box.left = (target.columns - box.columns) / 2;
    box.top = (target.rows - box.rows) / 2;
    return box;
}


namespace {

// A copy of the graphics screen, as handed to the thread.
struct Frame {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    uint8_t palette[256][3] = {};
    std::string before;  // written ahead of the picture
    bool whole = false;
    int marks = -1;  // the colour of marks drawn bright over the mosaic, or -1
};

struct Pictures {
    std::thread thread;
    std::mutex lock;
    std::condition_variable changed;
    bool running = false, stopping = false;
    bool busy = false;     // a frame is waiting, being written or not yet read
    bool cutting = false;  // text waits: the frame is cut at its next piece
    std::string between;   // short text (a title, a bell) to write at the next piece
    int waiting = 0;       // callers of waitForPictures: the frame is written without waiting for answers
    int fd = 1;
    PictureTarget target;
    Frame next;
    // The pace (under the lock): bytes written, the status queries on their way (at which byte,
    // when), what the terminal has answered for, and how fast it reads.
    long long sent = 0, answered = 0, lastAnswerNs = 0;
    bool windowFull = false;  // the writer waited for answers since the last one
    std::deque<long long> asked;
    double bytesPerSecond = 0;
    PictureStats stats;
    // The thread's own (touched by others only while it is idle).
    bool shownValid = false, kittyShown = false;
    PictureBox shownBox;
    ScaledPicture scaled;  // sixel, kitty
    CellChanges cells;     // the mosaic
    Mosaic shownMosaic;
    // The mosaic cells made so far, by their samples (without the marks), for the way and depth.
    std::unordered_map<std::string, MosaicCell> madeCells;
    PictureWay madeWay = PictureWay::Off;
    ColourDepth madeDepth = ColourDepth::TrueColour;
    long long lastWholeBytes = 0;
    bool sentWhole = false;  // the last frame rendered is the whole picture
    std::vector<uint8_t> colours;  // a working buffer: RGB or RGBA
    // Set when a picture could not be made (no memory for it): no more are, and the end says so.
    std::string failure;
};

// Never destroyed: a process that ends without stopping the thread (exit() on some path) must
// not meet a joinable std::thread among its static destructors.
Pictures& pictures = *new Pictures;

long long windowBytes(const Pictures& p) {
    if (p.bytesPerSecond <= 0) return FirstWindow;
    return std::clamp((long long)(p.bytesPerSecond * InFlightSeconds), SmallestWindow, LargestWindow);
}

// Appends s to pieces in pieces of at least `least` bytes, each ending where an image string
// ends or before a sequence outside one: where text and status queries may come between.
void appendInPieces(std::vector<std::string>& pieces, const std::string& s, size_t least) {
    size_t start = 0;
    bool inString = false;
    for (size_t i = 0; i + 1 < s.size(); ++i) {
        if (s[i] != '\x1b') continue;
        char next = s[i + 1];
        if (inString) {
            if (next == '\\') inString = false, ++i;
            if (!inString && i + 1 - start >= least) pieces.push_back(s.substr(start, i + 1 - start)), start = i + 1;
            continue;
        }
        if (i - start >= least) pieces.push_back(s.substr(start, i - start)), start = i;
        inString = next == 'P' || next == '_';
    }
    if (start < s.size()) pieces.push_back(s.substr(start));
}

size_t totalSize(const std::vector<std::string>& pieces) {
    size_t n = 0;
    for (const std::string& s : pieces) n += s.size();
    return n;
}

// ---- Frames of pixels ----

// The picture's pixels from (x, y), width × height, in RGB.
const uint8_t* rgbOf(Pictures& p, const ScaledPicture& s, const uint8_t (*palette)[3], int x, int y, int width, int height) {
    p.colours.resize(size_t(width) * height * 3);
    uint8_t* out = p.colours.data();
    for (int row = y; row < y + height; ++row) {
        const uint8_t* in = &s.pixels[size_t(row) * s.width + x];
        for (int i = 0; i < width; ++i, out += 3) std::memcpy(out, palette[in[i]], 3);
    }
    return p.colours.data();
}

// The whole picture: sixel images of a few cell rows each (pieces text can cut in between),
// or one kitty protocol image.
std::vector<std::string> wholePicture(Pictures& p, const PictureTarget& target, const PictureBox& box,
                                      const uint8_t (*palette)[3]) {
    const ScaledPicture& s = p.scaled;
    std::vector<std::string> pieces;
    if (target.way == PictureWay::Kitty) {
        appendInPieces(pieces,
                       cursorTo(box.left, box.top) + kittyImage(rgbOf(p, s, palette, 0, 0, s.width, s.height), s.width, s.height, 1),
                       WriteBytes);
        return pieces;
    }
    for (int row = 0; row < box.rows; row += StripRows) {
        int y0 = row * target.cellHeight, y1 = std::min(s.height, (row + StripRows) * target.cellHeight);
        pieces.push_back(cursorTo(box.left, box.top + row) +
                         sixelImage(&s.pixels[size_t(y0) * s.width], s.width, s.width, y1 - y0, palette));
    }
    return pieces;
}

// The changed cells of each cell row as tiles; tiles closer than a few cells are one, since
// every tile costs a cursor move or a header. Sixel tiles are images at their cells; kitty's
// change the pixels of the one image.
std::vector<std::string> changedTiles(Pictures& p, const PictureTarget& target, const PictureBox& box,
                                      const uint8_t (*palette)[3]) {
    const ScaledPicture& s = p.scaled;
    const CellChanges& c = s.changes;
    int cw = target.cellWidth, ch = target.cellHeight;
    std::vector<std::string> pieces;
    for (int row = 0; row < c.rows; ++row) {
        const uint8_t* changed = &c.changed[size_t(row) * c.columns];
        for (int col = 0; col < c.columns; ++col) {
            if (!changed[col]) continue;
            int last = col;
            for (int k = col + 1; k < c.columns && k - last <= TileGapCells + 1; ++k)
                if (changed[k]) last = k;
            int x0 = col * cw, x1 = std::min(s.width, (last + 1) * cw);
            int y0 = row * ch, y1 = std::min(s.height, (row + 1) * ch);
            if (target.way == PictureWay::Kitty)
                pieces.push_back(kittyImageChange(rgbOf(p, s, palette, x0, y0, x1 - x0, y1 - y0), x1 - x0, y1 - y0, x0, y0, 1));
            else
                pieces.push_back(cursorTo(box.left + col, box.top + row) +
                                 sixelImage(&s.pixels[size_t(y0) * s.width + x0], s.width, x1 - x0, y1 - y0, palette));
            col = last;
        }
    }
    return pieces;
}

// ---- Frames of symbols ----

// Marks (a cross-hair, a rubber band, a zoom frame) are lines a pixel wide, which a cell's
// mean colour all but hides: a cell with a pixel of the marks' colour shows the quadrants that
// hold one in that colour, on black.
void drawMarks(const Frame& frame, const PictureBox& box, int c0, int r0, ColourDepth depth, Mosaic& part) {
    static const uint32_t Quadrants[16] = {' ',    0x2598, 0x259D, 0x2580, 0x2596, 0x258C, 0x259E, 0x259B,
                                           0x2597, 0x259A, 0x2590, 0x259C, 0x2584, 0x2599, 0x259F, 0x2588};
    const uint8_t* rgb = frame.palette[frame.marks];
    uint32_t colour = uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
    uint32_t black = 0;
    if (depth == ColourDepth::Ansi256) colour = uint32_t(nearestXterm256Colour(colour)), black = 16;
    else if (depth == ColourDepth::Ansi16) colour = uint32_t(ansiOfVga(nearestVgaColour(colour)));
    for (int r = 0; r < part.rows; ++r)
        for (int c = 0; c < part.columns; ++c) {
            int x0 = int((long long)(c0 + c) * frame.width / box.columns), x1 = int((long long)(c0 + c + 1) * frame.width / box.columns);
            int y0 = int((long long)(r0 + r) * frame.height / box.rows), y1 = int((long long)(r0 + r + 1) * frame.height / box.rows);
            int xm = (x0 + x1) / 2, ym = (y0 + y1) / 2, quadrants = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    if (frame.pixels[size_t(y) * frame.width + x] == frame.marks) quadrants |= (x < xm ? 1 : 2) << (y < ym ? 0 : 2);
            if (quadrants) part.cells[size_t(r) * part.columns + c] = MosaicCell{Quadrants[quadrants], colour, black};
        }
}

// The screen's pixels under cell c of n along a side of `length` pixels: from cellEdge(c) up
// to cellEdge(c + 1), and at least one.
int cellEdge(int c, int length, int n) { return int((long long)c * length / n); }

// A cell as its symbol is matched (MosaicCellPixels × MosaicCellPixels, RGBA): each of its
// pixels is the mean of the screen's pixels it covers, weighted by how much of it they cover.
// Made from the cell's own pixels only, so that a cell shows the same whether it is made alone,
// in a run of changed cells or in the whole picture.
void sampleCell(const Frame& frame, int x0, int x1, int y0, int y1, uint8_t* out, size_t stride) {
    constexpr int N = MosaicCellPixels;
    int w = x1 - x0, h = y1 - y0;  // in the units of a sample, each screen pixel is N long
    uint32_t total = uint32_t(w * h);
    for (int j = 0; j < N; ++j)
        for (int i = 0; i < N; ++i) {
            uint32_t sum[3] = {};
            for (int sy = j * h / N; sy * N < (j + 1) * h; ++sy) {
                int wy = std::min(sy * N + N, (j + 1) * h) - std::max(sy * N, j * h);
                const uint8_t* line = &frame.pixels[size_t(y0 + sy) * frame.width + x0];
                for (int sx = i * w / N; sx * N < (i + 1) * w; ++sx) {
                    uint32_t weight = uint32_t(wy * (std::min(sx * N + N, (i + 1) * w) - std::max(sx * N, i * w)));
                    const uint8_t* rgb = frame.palette[line[sx]];
                    sum[0] += rgb[0] * weight, sum[1] += rgb[1] * weight, sum[2] += rgb[2] * weight;
                }
            }
            uint8_t* pixel = out + size_t(j) * stride + size_t(i) * 4;
            for (int k = 0; k < 3; ++k) pixel[k] = uint8_t((sum[k] + total / 2) / total);
            pixel[3] = 0xFF;
        }
}

// The mosaic's cells from column c0 to c1 and row r0 to r1 made anew from the screen.
void rebuildMosaic(Pictures& p, const Frame& frame, const PictureTarget& target, const PictureBox& box, int c0, int c1,
                   int r0, int r1, Mosaic& mosaic) {
    constexpr int N = MosaicCellPixels;
    int w = (c1 - c0 + 1) * N, h = (r1 - r0 + 1) * N;
    p.colours.resize(size_t(w) * h * 4);
    for (int r = r0; r <= r1; ++r) {
        int y0 = cellEdge(r, frame.height, box.rows), y1 = std::max(cellEdge(r + 1, frame.height, box.rows), y0 + 1);
        for (int c = c0; c <= c1; ++c) {
            int x0 = cellEdge(c, frame.width, box.columns), x1 = std::max(cellEdge(c + 1, frame.width, box.columns), x0 + 1);
            sampleCell(frame, x0, x1, y0, y1, &p.colours[(size_t(r - r0) * N * w + size_t(c - c0) * N) * 4], size_t(w) * 4);
        }
    }
    Mosaic part;
    buildMosaic(p.colours.data(), w, h, c1 - c0 + 1, r1 - r0 + 1,
                target.way == PictureWay::Symbols ? MosaicSymbols::Fine : MosaicSymbols::Blocks, target.depth, part);
    if (frame.marks >= 0) drawMarks(frame, box, c0, r0, target.depth, part);
    for (int r = r0; r <= r1; ++r)
        std::copy_n(&part.cells[size_t(r - r0) * part.columns], part.columns, &mosaic.cells[size_t(r) * mosaic.columns + c0]);
}

// In 16 colours the error diffusion carries over from cell to cell: each row's runs of changed
// cells are made together, as neighbours.
void rebuildChangedRuns(Pictures& p, const Frame& frame, const PictureTarget& target, const PictureBox& box, Mosaic& now) {
    const std::vector<uint8_t>& changed = p.cells.changed;
    for (int r = 0; r < box.rows; ++r) {
        const uint8_t* row = &changed[size_t(r) * box.columns];
        for (int c = 0; c < box.columns; ++c) {
            if (!row[c]) continue;
            int last = c;
            while (last + 1 < box.columns && row[last + 1]) ++last;
            rebuildMosaic(p, frame, target, box, c, last, r, r, now);
            c = last;
        }
    }
}

// Elsewhere a cell's symbol and colours follow from its own samples alone: a cell whose samples
// were met before (trails, a blank screen) is taken from those made, and the others are made
// together, side by side in one canvas row, a batch at a time.
void rebuildChangedCells(Pictures& p, const Frame& frame, const PictureTarget& target, const PictureBox& box, Mosaic& now) {
    constexpr int N = MosaicCellPixels;
    constexpr size_t SampleBytes = N * N * 4;
    if (p.madeWay != target.way || p.madeDepth != target.depth || p.madeCells.size() > MadeCellsKept) {
        p.madeCells.clear();
        p.madeWay = target.way;
        p.madeDepth = target.depth;
    }
    MosaicSymbols symbols = target.way == PictureWay::Symbols ? MosaicSymbols::Fine : MosaicSymbols::Blocks;
    std::vector<int> missing;       // cell indexes waiting to be made
    std::vector<std::string> keys;  // their samples
    std::string sample(SampleBytes, '\0');
    std::vector<uint8_t> batch;
    auto makeMissing = [&] {
        int count = int(missing.size()), width = count * N;
        batch.resize(size_t(width) * N * 4);
        for (int k = 0; k < count; ++k)
            for (int j = 0; j < N; ++j)
                std::memcpy(&batch[(size_t(j) * width + size_t(k) * N) * 4], &keys[size_t(k)][size_t(j) * N * 4], N * 4);
        Mosaic part;
        buildMosaic(batch.data(), width, N, count, 1, symbols, target.depth, part);
        for (int k = 0; k < count; ++k) {
            now.cells[size_t(missing[size_t(k)])] = part.cells[size_t(k)];
            p.madeCells.emplace(std::move(keys[size_t(k)]), part.cells[size_t(k)]);
        }
        missing.clear();
        keys.clear();
    };
    const std::vector<uint8_t>& changed = p.cells.changed;
    for (int r = 0; r < box.rows; ++r) {
        int y0 = cellEdge(r, frame.height, box.rows), y1 = std::max(cellEdge(r + 1, frame.height, box.rows), y0 + 1);
        for (int c = 0; c < box.columns; ++c) {
            int i = r * box.columns + c;
            if (!changed[size_t(i)]) continue;
            int x0 = cellEdge(c, frame.width, box.columns), x1 = std::max(cellEdge(c + 1, frame.width, box.columns), x0 + 1);
            sampleCell(frame, x0, x1, y0, y1, reinterpret_cast<uint8_t*>(sample.data()), N * 4);
            auto made = p.madeCells.find(sample);
            if (made != p.madeCells.end()) {
                now.cells[size_t(i)] = made->second;
                continue;
            }
            missing.push_back(i);
            keys.push_back(sample);
            if (int(missing.size()) == MosaicBatchCells) makeMissing();
        }
    }
    if (!missing.empty()) makeMissing();
    if (frame.marks < 0) return;
    for (int i = 0; i < box.columns * box.rows; ++i) {
        if (!changed[size_t(i)]) continue;
        Mosaic one{1, 1, {now.cells[size_t(i)]}};
        drawMarks(frame, box, i % box.columns, i / box.columns, target.depth, one);
        now.cells[size_t(i)] = one.cells[0];
    }
}

std::string mosaicFrame(Pictures& p, const Frame& frame, const PictureTarget& target, const PictureBox& box, bool whole) {
    whole = takeScreen(p.cells, frame.pixels.data(), frame.width, frame.height, frame.palette, box.columns, box.rows) || whole;
    Mosaic now = whole ? Mosaic{box.columns, box.rows, std::vector<MosaicCell>(size_t(box.columns) * box.rows)} : p.shownMosaic;
    if (whole) {
        rebuildMosaic(p, frame, target, box, 0, box.columns - 1, 0, box.rows - 1, now);
        std::fill(p.cells.changed.begin(), p.cells.changed.end(), 0);
    }
    if (target.depth != ColourDepth::Ansi16) {
        rebuildChangedCells(p, frame, target, box, now);
    } else {
        rebuildChangedRuns(p, frame, target, box, now);
    }
    std::string out;
    appendMosaicChanges(out, whole ? nullptr : &p.shownMosaic, now, box.left, box.top, target.depth);
    p.shownMosaic = std::move(now);
    return out;
}

// ---- A frame ----

// The pieces that bring the terminal from what it shows to the frame.
std::vector<std::string> render(Frame& frame, const PictureTarget& target) {
    Pictures& p = pictures;
    std::vector<std::string> pieces{frame.before};
    PictureBox box = pictureBoxFor(target);
    p.sentWhole = false;
    bool whole = frame.whole || !p.shownValid || box.columns != p.shownBox.columns || box.rows != p.shownBox.rows ||
                 box.width != p.shownBox.width || box.left != p.shownBox.left || box.top != p.shownBox.top;
    if (box.columns <= 0 || box.rows <= 0 || frame.width <= 0 || frame.height <= 0) return pieces;
    p.shownBox = box;
    p.shownValid = true;
    if (target.way != PictureWay::Sixel && target.way != PictureWay::Kitty) {
        appendInPieces(pieces, mosaicFrame(p, frame, target, box, whole), WriteBytes);
        return pieces;
    }
    whole = takeScaledScreen(p.scaled, frame.pixels.data(), frame.width, frame.height, frame.palette, box.width,
                             box.height, target.cellWidth, target.cellHeight) ||
            whole;
    std::vector<std::string> drawn;
    if (!whole) {
        drawn = changedTiles(p, target, box, frame.palette);
        // Never more than the whole picture: where the tiles come to as much as the last whole
        // picture did, the whole one is made too, and the smaller sent.
        if ((long long)totalSize(drawn) >= p.lastWholeBytes) whole = true;
    }
    if (whole) {
        std::vector<std::string> all = wholePicture(p, target, box, frame.palette);
        p.lastWholeBytes = (long long)totalSize(all);
        if (drawn.empty() || totalSize(all) < totalSize(drawn)) {
            drawn = std::move(all);
            p.sentWhole = true;
        }
        if (target.way == PictureWay::Kitty) p.kittyShown = true;
    }
    pieces.insert(pieces.end(), drawn.begin(), drawn.end());
    return pieces;
}

// ---- Writing at the terminal's pace ----

long long nowNs() { return platformMonotonicNs(); }

// Writes the text handed over to go between pieces (holding `hold`, let go meanwhile).
void writeBetween(Pictures& p, std::unique_lock<std::mutex>& hold) {
    while (!p.between.empty()) {
        std::string text = std::move(p.between);
        p.between.clear();
        hold.unlock();
        writeAllTo(p.fd, text);
        hold.lock();
    }
}

// Waits (holding `hold`) until fewer than a window of bytes is unanswered; false when text
// cuts in or the thread stops. Between two pieces the short text waiting goes first.
bool waitForRoom(Pictures& p, std::unique_lock<std::mutex>& hold, long long window, bool betweenPieces) {
    for (;;) {
        if (betweenPieces) writeBetween(p, hold);
        if (p.cutting || p.stopping) return false;
        if (p.sent - p.answered <= window || p.asked.empty() || p.waiting > 0) return true;
        p.windowFull = true;
        if (nowNs() - p.lastAnswerNs > AnswerWaitNs) {  // the answers were lost: start afresh
            p.answered = p.sent;
            p.asked.clear();
            return true;
        }
        p.changed.wait_for(hold, std::chrono::milliseconds(20));
    }
}

// Writes the pieces, a few kilobytes at a time; where the terminal reports its status, a
// status query follows each piece and no more than a window is on the way unanswered, and the
// frame is done once all of it is answered for. False when text cut it short.
bool writePaced(Pictures& p, const std::vector<std::string>& pieces, bool paced) {
    for (const std::string& piece : pieces) {
        for (size_t at = 0; at < piece.size(); at += WriteBytes) {
            {
                std::unique_lock<std::mutex> hold(p.lock);
                if (!waitForRoom(p, hold, paced ? windowBytes(p) : LargestWindow * 1024, at == 0)) {
                    hold.unlock();
                    if (at > 0) writeAllTo(p.fd, "\x1b\\");  // ends an image cut short
                    return false;
                }

            }
            size_t n = std::min(WriteBytes, piece.size() - at);
            writeAllTo(p.fd, piece.substr(at, n));
            std::lock_guard<std::mutex> hold(p.lock);
            p.sent += (long long)n;
        }
        if (paced && !piece.empty()) {
            writeAllTo(p.fd, StatusQuery);
            std::lock_guard<std::mutex> hold(p.lock);
            if (p.asked.empty()) p.lastAnswerNs = nowNs();
            p.asked.push_back(p.sent);
        }
    }
    if (paced) {  // the frame is on the screen once all of it is answered for
        std::unique_lock<std::mutex> hold(p.lock);
        waitForRoom(p, hold, 0, true);
    }
    return true;
}

void work() {
    // The drawing comes first: where the two must share a processor, the pictures take what is
    // left (nice 10 weighs about a tenth of the drawing's share), and frames come less often.
    setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), PicturesNice);
    Pictures& p = pictures;
    Frame frame;
    for (;;) {
        PictureTarget target;
        {
            std::unique_lock<std::mutex> hold(p.lock);
            p.changed.wait(hold, [&] { return p.stopping || (p.busy && !p.next.pixels.empty()); });
            if (p.stopping) return;
            std::swap(frame, p.next);
            p.next.pixels.clear();
            target = p.target;
        }
        std::vector<std::string> pieces;
        if (p.failure.empty()) {
            try {
                pieces = render(frame, target);
            } catch (const std::exception& e) {  // std::bad_alloc, std::length_error
                pieces = {frame.before};
                std::lock_guard<std::mutex> hold(p.lock);
                p.failure = "T.A.V.: the drawings could not be shown in this terminal (" + std::string(e.what()) +
                            " for a picture of " + std::to_string(target.columns) + " x " + std::to_string(target.rows) +
                            " cells of " + std::to_string(target.cellWidth) + " x " +
                            std::to_string(target.cellHeight) + " pixels); the program went on without them";
            }
        } else {
            pieces = {frame.before};
        }
        bool whole = writePaced(p, pieces, target.reportsStatus);
        {
            std::unique_lock<std::mutex> hold(p.lock);
            writeBetween(p, hold);
            if (!whole) p.shownValid = false;  // drawn whole next time
            p.busy = false;
            long long bytes = (long long)totalSize(pieces);
            ++p.stats.frames;
            if (p.sentWhole) ++p.stats.wholeFrames;
            p.stats.bytes += bytes;
            p.stats.largestFrameBytes = std::max(p.stats.largestFrameBytes, bytes);
        }
        p.changed.notify_all();
    }
}

}  // namespace

bool plausibleCells(int width, int height) {
    return width >= MinCellWidth && width <= MaxCellWidth && height >= MinCellHeight && height <= MaxCellHeight;
}

PictureTarget withPlausibleCells(PictureTarget target) {
    if (!plausibleCells(target.cellWidth, target.cellHeight)) {
        target.cellWidth = GuessedCellWidth;
        target.cellHeight = GuessedCellHeight;
    }
    return target;
}

void startPictures(int fd, const PictureTarget& target) {
    Pictures& p = pictures;
    if (p.running) stopPictures();
    p.fd = fd;
    p.target = withPlausibleCells(target);
    p.failure.clear();
    p.stopping = p.cutting = false;
    p.busy = false;
    p.shownValid = p.kittyShown = false;
    p.sent = p.answered = 0;
    p.asked.clear();
    p.bytesPerSecond = 0;
    p.lastWholeBytes = 0;
    p.stats = PictureStats{};
    chafa_set_n_threads(1);  // the drawing keeps the other cores
    p.thread = startWorkerThread(work);
    p.running = true;
}

void stopPictures() {
    Pictures& p = pictures;
    if (!p.running) return;
    cutPictures();
    {
        std::lock_guard<std::mutex> hold(p.lock);
        p.stopping = true;
    }
    p.changed.notify_all();
    p.thread.join();
    p.running = false;
    if (!p.failure.empty()) addExitNote(p.failure);
}

void retargetPictures(const PictureTarget& target) {
    cutPictures();
    std::lock_guard<std::mutex> hold(pictures.lock);
    pictures.target = withPlausibleCells(target);
    pictures.shownValid = false;
}

bool showPicture(bool whole, const std::string& before, const uint8_t (*palette)[3], int marks) {
    Pictures& p = pictures;
    if (!p.running) return false;
    {
        std::lock_guard<std::mutex> hold(p.lock);
        if (p.busy) return false;
        Frame& f = p.next;
        f.width = graphics.width;
        f.height = graphics.height;
        f.pixels.assign(graphics.pixels.begin(), graphics.pixels.end());
        if (f.pixels.empty()) return true;
        std::memcpy(f.palette, palette ? palette : graphics.palette, sizeof f.palette);
        f.before = before;
        f.whole = whole;
        f.marks = marks;
        p.busy = true;
    }
    p.changed.notify_all();
    return true;
}

void waitForPictures() {
    Pictures& p = pictures;
    if (!p.running) return;
    std::unique_lock<std::mutex> hold(p.lock);
    ++p.waiting;
    p.changed.notify_all();
    p.changed.wait(hold, [&] { return !p.busy; });
    --p.waiting;
}

void cutPictures() {
    Pictures& p = pictures;
    if (!p.running) return;
    std::unique_lock<std::mutex> hold(p.lock);
    if (!p.busy) return;
    p.cutting = true;
    p.changed.notify_all();
    p.changed.wait(hold, [&] { return !p.busy; });
    p.cutting = false;
}

void writeBesidePictures(const std::string& text) {
    Pictures& p = pictures;
    {
        std::lock_guard<std::mutex> hold(p.lock);
        if (p.running && p.busy) {
            p.between += text;
            p.changed.notify_all();
            return;
        }
    }
    writeAllTo(p.fd, text);
}

bool picturesOwed() {
    Pictures& p = pictures;
    std::lock_guard<std::mutex> hold(p.lock);
    return p.running && !p.busy && !p.shownValid;
}

void pictureStatusReported() {
    Pictures& p = pictures;
    std::lock_guard<std::mutex> hold(p.lock);
    if (p.asked.empty()) return;
    long long at = p.asked.front(), now = nowNs();
    p.asked.pop_front();
    // How fast the terminal reads, from the bytes between two answers while the writer had to
    // wait for them (the link was the narrow part).
    if (p.windowFull && now > p.lastAnswerNs && at > p.answered) {
        double rate = double(at - p.answered) * 1e9 / double(now - p.lastAnswerNs);
        p.bytesPerSecond = p.bytesPerSecond <= 0 ? rate : 0.7 * p.bytesPerSecond + 0.3 * rate;
    }
    p.windowFull = false;
    p.answered = at;
    p.lastAnswerNs = now;
    p.changed.notify_all();
}

std::string pictureErasure() {
    cutPictures();
    Pictures& p = pictures;
    std::lock_guard<std::mutex> hold(p.lock);
    p.shownValid = false;
    std::string erasure = p.kittyShown ? KittyEraseAll : "";
    p.kittyShown = false;
    return erasure;
}

PictureStats pictureStats() {
    std::lock_guard<std::mutex> hold(pictures.lock);
    return pictures.stats;
}
