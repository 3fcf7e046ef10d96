// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/terminal/pictures.h"

#include <chafa.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

#include "pc/frontend.h"
#include "pc/graphics.h"
#include "host/terminal/mosaic.h"

namespace {

PictureWay wayOption = PictureWay::Auto;

const char* const WayNames[] = {"auto", "sixel", "kitty", "symbols", "off"};

constexpr size_t LongestReply = 256;
constexpr int TileGapCells = 4;   // unchanged cells between two changed ones that still make one tile
constexpr int PicturesNice = 10;  // the pictures' thread's nice value


std::string cursorTo(int column, int row) {
    return "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(column + 1) + 'H';
}

// The numbers of a CSI sequence's parameters, as written between `from` and `to`.
std::vector<int> parameters(const char* from, const char* to) {
    std::vector<int> numbers(1, 0);
    for (const char* p = from; p < to; ++p) {
        if (*p == ';') numbers.push_back(0);
        else if (*p >= '0' && *p <= '9' && numbers.back() < 100000) numbers.back() = numbers.back() * 10 + (*p - '0');
    }
    return numbers;
}

// Tells whether a terminal is known to draw the sextants and braille patterns itself or with
// fonts that have them.
bool drawsFineSymbols(const char* term, const char* termProgram) {
    std::string t = term ? term : "", p = termProgram ? termProgram : "";
    for (const char* name : {"kitty", "foot", "wezterm", "ghostty"})
        if (t.find(name) != std::string::npos) return true;
    return p == "WezTerm" || p == "ghostty";
}

}  // namespace

// ---- The choice ----

bool parsePictureWay(const std::string& name, PictureWay& way) {
    for (int i = 0; i < 5; ++i)
        if (name == WayNames[i]) {
            way = PictureWay(i);
            return true;
        }
    return false;
}

const char* pictureWayName(PictureWay way) { return WayNames[int(way)]; }

void setPictureWayOption(PictureWay way) { wayOption = way; }

PictureWay pictureWayOption() { return wayOption; }

// ---- What the terminal says about itself ----

const char KittyQuery[] = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
const char CellSizeAndAttributesQuery[] = "\x1b[16t\x1b[c";

std::string graphicsQuery(const char* term, const char* tmux) {
    // tmux and screen take an APC string for a window title.
    std::string t = term ? term : "";
    bool multiplexer = (tmux && *tmux) || t.rfind("screen", 0) == 0 || t.rfind("tmux", 0) == 0;
    return std::string(multiplexer ? "" : KittyQuery) + CellSizeAndAttributesQuery;
}

bool parseGraphicsReplies(const char* bytes, size_t length, TerminalGraphicsReplies& replies, std::string& other) {
    const char* p = bytes;
    const char* end = bytes + length;
    while (p < end) {
        if (*p != '\x1b' || end - p < 2) {
            other += *p++;
            continue;
        }
        const char* limit = end - p > ptrdiff_t(LongestReply) ? p + LongestReply : end;
        if (p[1] == '[') {
            // CSI: parameter bytes, then the final byte.
            const char* q = p + 2;
            bool privateMark = q < limit && *q == '?';
            if (privateMark) ++q;
            const char* digits = q;
            while (q < limit && ((*q >= '0' && *q <= '9') || *q == ';')) ++q;
            if (q < limit && *q == 'c' && privateMark) {
                for (int n : parameters(digits, q))
                    if (n == 4) replies.sixel = true;
                replies.answered = true;
                p = q + 1;
                continue;
            }
            if (q < limit && *q == 't' && !privateMark) {
                std::vector<int> n = parameters(digits, q);
                if (n.size() == 3 && n[0] == 6 && n[1] > 0 && n[2] > 0) {
                    replies.cellHeight = n[1];
                    replies.cellWidth = n[2];
                    p = q + 1;
                    continue;
                }
            }
        } else if (p[1] == '_' && end - p > 2 && p[2] == 'G') {
            // APC G ... ST: the kitty protocol's answer.
            const char* q = p + 3;
            while (q + 1 < limit && !(q[0] == '\x1b' && q[1] == '\\')) ++q;
            if (q + 1 < limit) {
                std::string body(p + 3, q);
                if (body.find(";OK") != std::string::npos) replies.kitty = true;
                p = q + 2;
                continue;
            }
        }
        other += *p++;
    }
    return replies.answered;
}

TerminalGraphicsReplies queryTerminalGraphics(int inFd, int outFd, int timeoutMs, const std::string& query,
                                              std::string& other) {
    writeAllTo(outFd, query);
    std::string heard;
    long long until = platformMonotonicNs() / 1'000'000 + timeoutMs;
    for (;;) {
        long long left = until - platformMonotonicNs() / 1'000'000;
        if (left <= 0 || heard.size() >= 4096) break;
        pollfd p{inFd, POLLIN, 0};
        int ready = poll(&p, 1, int(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || !(p.revents & POLLIN)) break;
        char buffer[512];
        ssize_t n = read(inFd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        heard.append(buffer, size_t(n));
        TerminalGraphicsReplies trial;
        std::string ignored;
        if (parseGraphicsReplies(heard.data(), heard.size(), trial, ignored)) break;
    }
    TerminalGraphicsReplies replies;
    parseGraphicsReplies(heard.data(), heard.size(), replies, other);
    return replies;
}

PictureWay choosePictureWay(PictureWay option, const TerminalGraphicsReplies& replies, const char* term,
                            const char* termProgram) {
    if (option != PictureWay::Auto) return option;
    bool placed = replies.cellWidth > 0 && replies.cellHeight > 0;  // pixels can be put on cells
    if (replies.kitty && placed) return PictureWay::Kitty;
    if (replies.sixel && placed) return PictureWay::Sixel;
    return drawsFineSymbols(term, termProgram) ? PictureWay::Symbols : PictureWay::Off;
}

// ---- Encoding ----

void scaleRgb(const uint8_t* source, int sourceWidth, int sourceHeight, uint8_t* target, int width, int height) {
    // Each axis as a list of (source index, share) per target index: the overlap of the target
    // pixel's span with each source pixel's, in source pixels. One flat list per axis, target
    // i's shares at [begin[i], begin[i + 1]): two allocations, not one per target pixel.
    struct Share {
        int from;
        float weight;
    };
    struct Axis {
        std::vector<Share> shares;
        std::vector<size_t> begin;
    };
    auto spans = [](int sourceLength, int length) {
        Axis axis;
        axis.begin.reserve(size_t(length) + 1);
        double step = double(sourceLength) / length;
        for (int i = 0; i < length; ++i) {
            axis.begin.push_back(axis.shares.size());
            double a = i * step, b = (i + 1) * step;
            for (int s = int(a); s < sourceLength && s < b; ++s) {
                double overlap = std::min(b, double(s + 1)) - std::max(a, double(s));
                if (overlap > 1e-9) axis.shares.push_back({s, float(overlap / step)});
            }
        }
        axis.begin.push_back(axis.shares.size());
        return axis;
    };
    const Axis across = spans(sourceWidth, width), down = spans(sourceHeight, height);
    std::vector<float> row(size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        std::fill(row.begin(), row.end(), 0.0f);
        for (size_t j = down.begin[size_t(y)]; j < down.begin[size_t(y) + 1]; ++j) {
            const Share& dy = down.shares[j];
            const uint8_t* line = source + size_t(dy.from) * sourceWidth * 3;
            for (int x = 0; x < width; ++x) {
                float r = 0, g = 0, b = 0;
                for (size_t i = across.begin[size_t(x)]; i < across.begin[size_t(x) + 1]; ++i) {
                    const Share& dx = across.shares[i];
                    const uint8_t* s = line + size_t(dx.from) * 3;
                    r += dx.weight * s[0];
                    g += dx.weight * s[1];
                    b += dx.weight * s[2];
                }
                row[size_t(x) * 3] += dy.weight * r;
                row[size_t(x) * 3 + 1] += dy.weight * g;
                row[size_t(x) * 3 + 2] += dy.weight * b;
            }
        }
        uint8_t* out = target + size_t(y) * width * 3;
        for (size_t i = 0; i < row.size(); ++i) out[i] = uint8_t(std::min(255.0f, row[i] + 0.5f));
    }
}

std::string sixelImage(const uint8_t* rgb, int width, int height) {
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SIXELS);
    // A fixed palette of 240 colours: a palette made for each image (libchafa's true-colour
    // mode) is a little closer to the picture but costs four times the time and twice the bytes.
    chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_INDEXED_240);
    // One cell the size of the image: libchafa then puts the pixels as they are, unscaled.
    chafa_canvas_config_set_cell_geometry(config, width, height);
    chafa_canvas_config_set_geometry(config, 1, 1);
    chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
    chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
    ChafaCanvas* canvas = chafa_canvas_new(config);
    // libchafa 1.12 reads packed RGB wrongly in its sixel path: hand it RGBA.
    std::vector<uint8_t> rgba(size_t(width) * height * 4, 0xFF);
    for (size_t i = 0, n = size_t(width) * height; i < n; ++i) std::memcpy(&rgba[i * 4], &rgb[i * 3], 3);
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(), width, height, width * 4);
    ChafaTermInfo* info = chafa_term_db_get_fallback_info(chafa_term_db_get_default());
    GString* printed = chafa_canvas_print(canvas, info);
    std::string s(printed->str, printed->len);
    g_string_free(printed, TRUE);
    chafa_term_info_unref(info);
    chafa_canvas_unref(canvas);
    chafa_canvas_config_unref(config);
    return s;
}

std::string kittyImage(const uint8_t* rgb, int width, int height, int columns, int rows, uint32_t imageId) {
    uLong rawBytes = uLong(width) * height * 3;
    std::vector<Bytef> packed(compressBound(rawBytes));
    uLongf packedBytes = packed.size();
    compress2(packed.data(), &packedBytes, rgb, rawBytes, 1);
    static const char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string base64;
    base64.reserve((packedBytes + 2) / 3 * 4);
    for (uLongf i = 0; i < packedBytes; i += 3) {
        uint32_t v = uint32_t(packed[i]) << 16;
        if (i + 1 < packedBytes) v |= uint32_t(packed[i + 1]) << 8;
        if (i + 2 < packedBytes) v |= packed[i + 2];
        base64 += Digits[v >> 18];
        base64 += Digits[(v >> 12) & 63];
        base64 += i + 1 < packedBytes ? Digits[(v >> 6) & 63] : '=';
        base64 += i + 2 < packedBytes ? Digits[v & 63] : '=';
    }
    std::string id = std::to_string(imageId);
    // The old image of that id goes first, with its data; then the new one in chunks of 4096.
    std::string s = "\x1b_Ga=d,d=I,i=" + id + ",q=2\x1b\\";
    constexpr size_t Chunk = 4096;
    for (size_t at = 0; at < base64.size() || at == 0; at += Chunk) {
        bool more = at + Chunk < base64.size();
        s += "\x1b_G";
        if (at == 0)
            s += "a=T,f=24,o=z,s=" + std::to_string(width) + ",v=" + std::to_string(height) + ",c=" +
                 std::to_string(columns) + ",r=" + std::to_string(rows) + ",i=" + id + ",C=1,q=2,";
        s += more ? "m=1;" : "m=0;";
        s.append(base64, at, Chunk);
        s += "\x1b\\";
        if (base64.empty()) break;
    }
    return s;
}

// ---- Showing ----

void writeAllTo(int fd, const std::string& s) {
    size_t done = 0;
    while (done < s.size()) {
        ssize_t n = write(fd, s.data() + done, s.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // the terminal is gone: nothing more to show
        done += size_t(n);
    }
}

const char KittyEraseAll[] = "\x1b_Ga=d,d=A,q=2\x1b\\";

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
};

struct Pictures {
    std::thread thread;
    std::mutex lock;
    std::condition_variable changed;
    bool running = false, stopping = false;
    bool busy = false;  // a frame is waiting or being written
    int fd = 1;
    PictureTarget target;
    Frame next;
    // The thread's own (touched by others only while it is idle).
    bool shownValid = false, kittyShown = false;
    Mosaic shownMosaic;
    std::vector<uint8_t> shownImage;  // sixel, kitty: the scaled picture on the terminal
    PictureBox shownBox;
    PictureStats stats;
    // The thread's working buffers, kept from frame to frame: the frame in colours (RGB for the
    // pixels, RGBA for the mosaic), the scaled picture, and the last picture but one.
    std::vector<uint8_t> colours, scaled, spareImage;
    // Set when a picture could not be made (no memory for it): no more are, and the end says so.
    std::string failure;
};

// Never destroyed: a process that ends without stopping the thread (exit() on some path) must
// not meet a joinable std::thread among its static destructors.
Pictures& pictures = *new Pictures;

// The parts of the scaled picture (box.columns × box.rows whole cells of pixels) that changed
// since `shown`, as images put on their cells. A sixel image is drawn in bands of six pixel rows
// (and libchafa leaves out a last band that is not whole), so sixel tiles span as many cell rows
// as make a multiple of six pixels, the last one ending at the bottom of the box; where tiles
// overlap they draw the same pixels. The kitty protocol takes one image a cell row.
void appendImageChanges(std::string& out, const PictureTarget& target, const PictureBox& box,
                        const std::vector<uint8_t>& image, const std::vector<uint8_t>* shown) {
    int cw = target.cellWidth, ch = target.cellHeight;
    int width = box.columns * cw;
    bool kitty = target.way == PictureWay::Kitty;
    int group = kitty ? 1 : 6 / std::gcd(ch, 6);
    std::vector<uint8_t> tile;
    for (int from = 0; from < box.rows; from += group) {
        int first = std::max(0, std::min(from, box.rows - group)), rows = std::min(group, box.rows - first);
        int y0 = first * ch, y1 = (first + rows) * ch;
        // The changed cells of these rows as runs; runs closer than a few cells are one tile,
        // since every tile costs a cursor move and a sixel header. Kitty replaces a row whole.
        std::vector<std::pair<int, int>> runs;
        for (int col = 0; col < box.columns; ++col) {
            bool same = shown != nullptr;
            for (int y = y0; same && y < y1; ++y) {
                size_t at = (size_t(y) * width + size_t(col) * cw) * 3;
                same = std::memcmp(&image[at], &(*shown)[at], size_t(cw) * 3) == 0;
            }
            if (same) continue;
            if (!runs.empty() && col - runs.back().second <= TileGapCells) runs.back().second = col;
            else runs.push_back({col, col});
        }
        if (kitty && !runs.empty()) runs = {{0, box.columns - 1}};
        for (auto [firstColumn, lastColumn] : runs) {
            int x0 = firstColumn * cw, tileWidth = (lastColumn + 1 - firstColumn) * cw;
            tile.resize(size_t(tileWidth) * (y1 - y0) * 3);
            for (int y = y0; y < y1; ++y)
                std::memcpy(&tile[size_t(y - y0) * tileWidth * 3], &image[(size_t(y) * width + x0) * 3],
                            size_t(tileWidth) * 3);
            out += cursorTo(box.left + firstColumn, box.top + first);
            if (kitty)
                out += kittyImage(tile.data(), tileWidth, y1 - y0, lastColumn + 1 - firstColumn, rows, uint32_t(first + 1));
            else
                out += sixelImage(tile.data(), tileWidth, y1 - y0);
        }
    }
}

// What brings the terminal from what it shows to the frame.
std::string render(Frame& frame, const PictureTarget& target) {
    Pictures& p = pictures;
    std::string out = frame.before;
    PictureBox box = pictureBoxFor(target);
    bool whole = frame.whole || !p.shownValid || box.columns != p.shownBox.columns || box.rows != p.shownBox.rows ||
                 box.width != p.shownBox.width;
    if (box.columns <= 0 || box.rows <= 0 || frame.width <= 0 || frame.height <= 0) return out;
    size_t count = size_t(frame.width) * frame.height;
    if (target.way == PictureWay::Sixel || target.way == PictureWay::Kitty) {
        std::vector<uint8_t>& rgb = p.colours;
        rgb.resize(count * 3);
        for (size_t i = 0; i < count; ++i) std::memcpy(&rgb[i * 3], frame.palette[frame.pixels[i]], 3);
        // The picture scaled to its pixels, in whole cells (black beyond its right and bottom edge).
        p.scaled.resize(size_t(box.width) * box.height * 3);
        scaleRgb(rgb.data(), frame.width, frame.height, p.scaled.data(), box.width, box.height);
        int width = box.columns * target.cellWidth;
        std::vector<uint8_t> image = std::move(p.spareImage);
        image.assign(size_t(width) * box.rows * target.cellHeight * 3, 0);
        for (int y = 0; y < box.height; ++y)
            std::memcpy(&image[size_t(y) * width * 3], &p.scaled[size_t(y) * box.width * 3], size_t(box.width) * 3);
        appendImageChanges(out, target, box, image, whole ? nullptr : &p.shownImage);
        p.spareImage = std::move(p.shownImage);
        p.shownImage = std::move(image);
        if (target.way == PictureWay::Kitty) p.kittyShown = true;
    } else {
        std::vector<uint8_t>& rgba = p.colours;
        rgba.resize(count * 4);
        for (size_t i = 0; i < count; ++i) {
            std::memcpy(&rgba[i * 4], frame.palette[frame.pixels[i]], 3);
            rgba[i * 4 + 3] = 0xFF;
        }
        Mosaic mosaic;
        buildMosaic(rgba.data(), frame.width, frame.height, box.columns, box.rows,
                    target.way == PictureWay::Symbols ? MosaicSymbols::Fine : MosaicSymbols::Blocks, target.depth,
                    mosaic);
        appendMosaicChanges(out, whole ? nullptr : &p.shownMosaic, mosaic, box.left, box.top, target.depth);
        p.shownMosaic = std::move(mosaic);
    }
    p.shownBox = box;
    p.shownValid = true;
    return out;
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
            if (p.busy && !p.next.pixels.empty()) {
                std::swap(frame, p.next);
                p.next.pixels.clear();
                target = p.target;
            } else {
                return;
            }
        }
        std::string out;
        bool made = p.failure.empty();
        if (made) {
            try {
                out = render(frame, target);
            } catch (const std::exception& e) {  // std::bad_alloc, std::length_error
                made = false;
                out = frame.before;
                std::lock_guard<std::mutex> hold(p.lock);
                p.failure = "T.A.V.: the drawings could not be shown in this terminal (" + std::string(e.what()) +
                            " for a picture of " + std::to_string(target.columns) + " x " + std::to_string(target.rows) +
                            " cells of " + std::to_string(target.cellWidth) + " x " +
                            std::to_string(target.cellHeight) + " pixels); the program went on without them";
            }
        }
        writeAllTo(p.fd, out);
        {
            std::lock_guard<std::mutex> hold(p.lock);
            p.busy = false;
            ++p.stats.frames;
            p.stats.bytes += (long long)out.size();
            p.stats.largestFrameBytes = std::max(p.stats.largestFrameBytes, (long long)out.size());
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
    p.stopping = false;
    p.busy = false;
    p.shownValid = p.kittyShown = false;
    p.stats = PictureStats{};
    chafa_set_n_threads(1);  // the drawing keeps the other cores
    // Signals are for the main thread, whose handlers give the terminal back.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    p.thread = std::thread(work);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    p.running = true;
}

void stopPictures() {
    Pictures& p = pictures;
    if (!p.running) return;
    {
        std::unique_lock<std::mutex> hold(p.lock);
        p.changed.wait(hold, [&] { return !p.busy; });
        p.stopping = true;
    }
    p.changed.notify_all();
    p.thread.join();
    p.running = false;
    if (!p.failure.empty()) addExitNote(p.failure);
}

void retargetPictures(const PictureTarget& target) {
    waitForPictures();
    std::lock_guard<std::mutex> hold(pictures.lock);
    pictures.target = withPlausibleCells(target);
    pictures.shownValid = false;
}

bool showPicture(bool whole, const std::string& before, const uint8_t (*palette)[3]) {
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
        p.busy = true;
    }
    p.changed.notify_all();
    return true;
}

void waitForPictures() {
    Pictures& p = pictures;
    if (!p.running) return;
    std::unique_lock<std::mutex> hold(p.lock);
    p.changed.wait(hold, [&] { return !p.busy; });
}

std::string pictureErasure() {
    waitForPictures();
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
