// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing in a terminal: what a frame costs and how much the terminal is sent, for sixel,
// the kitty protocol and the mosaic; and a drawing run on a pseudo-terminal whose reader takes
// the output at a given rate, against the same run headless.
//
// TerminalFrame/WAY/whole: a whole frame of 800 × 600 × 256 in 80 × 25 cells of 10 × 20 pixels;
// TerminalFrame/WAY/drawing: the frame after 1,500 more steps of a ten-body drawing (about one
// frame of a drawing run). TerminalFrame/WAY/paced: the frame after 33 more steps, what a
// frame holds at the default pace (2,000 steps a second, 60 frames); a fixed count of frames, so
// that a run under callgrind counts the same work each time. Counters: bytes a frame. Times are
// the pictures' thread's, not the drawing's.
//
// DrawingSteps/terminal_WAY/RATE: steps a second of the drawing loop with the terminal front-end
// on a pty whose reader takes RATE kB/s (0: as fast as it can); compare with
// DrawingSteps/headless (at least 90 %). Counters: behindBytes, what the terminal still had to
// read when the drawing stopped, against largestFrameBytes; framesPerSecond; escMs, how long
// after the drawing ends the terminal has read the whole text screen that follows it (the menu
// after Esc).
//
// PacedDrawing/WAY/RATE: the drawing at the default pace (2,000 steps a second) for three
// seconds, the terminal reading RATE kB/s (0: as fast as it can); cpu% is the process's
// processor time over the time (the drawing's own share is PacedDrawing/headless's); frames/s.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <chrono>
#include <cmath>
#include <ctime>
#include <cstring>
#include <string>
#include <thread>

#include "bench/fake_drawing.h"
#include "host/terminal/frontend.h"
#include "host/terminal/pictures.h"
#include "pc/frontend.h"
#include "pc/graphics.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/pace.h"
#include "pc/textdisplay.h"

namespace {

void openGraphics(int width, int height) {
    graphics = GraphicsDevice{};
    openFakeGraphics(width, height);
}

// ---- A frame ----

// Reads and throws away what is written into a pipe (the pictures count their own bytes).
struct Drain {
    int fds[2] = {-1, -1};
    std::thread reader;
    Drain() {
        if (pipe(fds) != 0) return;
        reader = std::thread([this] {
            char buffer[65536];
            while (read(fds[0], buffer, sizeof buffer) > 0) {
            }
        });
    }
    ~Drain() {
        if (fds[1] >= 0) close(fds[1]);
        if (reader.joinable()) reader.join();
        if (fds[0] >= 0) close(fds[0]);
    }
};

void terminalFrame(benchmark::State& state, PictureWay way, int stepsAFrame) {
    openGraphics(800, 600);
    FakeBodies b;
    for (int i = 0; i < 20000; ++i) fakeStep(b);  // a picture with something in it
    Drain drain;
    PictureTarget target;
    target.way = way;
    target.cellWidth = 10;
    target.cellHeight = 20;
    startPictures(drain.fds[1], target);
    showPicture(true, "");
    waitForPictures();
    long long before = pictureStats().bytes;  // counted as each frame is written
    for (auto _ : state) {
        if (stepsAFrame > 0) {
            state.PauseTiming();
            for (int i = 0; i < stepsAFrame; ++i) fakeStep(b);
            state.ResumeTiming();
        }
        showPicture(stepsAFrame == 0, "");
        waitForPictures();
    }
    long long written = pictureStats().bytes - before;
    stopPictures();
    state.counters["bytes"] = benchmark::Counter(double(written) / double(state.iterations()));
    graphics = GraphicsDevice{};
}

void TerminalFrame_sixel_whole(benchmark::State& s) { terminalFrame(s, PictureWay::Sixel, 0); }
void TerminalFrame_sixel_drawing(benchmark::State& s) { terminalFrame(s, PictureWay::Sixel, 1500); }
void TerminalFrame_sixel_paced(benchmark::State& s) { terminalFrame(s, PictureWay::Sixel, 33); }
void TerminalFrame_kitty_whole(benchmark::State& s) { terminalFrame(s, PictureWay::Kitty, 0); }
void TerminalFrame_kitty_drawing(benchmark::State& s) { terminalFrame(s, PictureWay::Kitty, 1500); }
void TerminalFrame_kitty_paced(benchmark::State& s) { terminalFrame(s, PictureWay::Kitty, 33); }
void TerminalFrame_symbols_whole(benchmark::State& s) { terminalFrame(s, PictureWay::Symbols, 0); }
void TerminalFrame_symbols_drawing(benchmark::State& s) { terminalFrame(s, PictureWay::Symbols, 1500); }
void TerminalFrame_symbols_paced(benchmark::State& s) { terminalFrame(s, PictureWay::Symbols, 33); }
void TerminalFrame_off_whole(benchmark::State& s) { terminalFrame(s, PictureWay::Off, 0); }
void TerminalFrame_off_drawing(benchmark::State& s) { terminalFrame(s, PictureWay::Off, 1500); }
void TerminalFrame_off_paced(benchmark::State& s) { terminalFrame(s, PictureWay::Off, 33); }
BENCHMARK(TerminalFrame_sixel_whole)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TerminalFrame_sixel_drawing)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TerminalFrame_sixel_paced)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TerminalFrame_kitty_whole)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TerminalFrame_kitty_drawing)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TerminalFrame_kitty_paced)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TerminalFrame_symbols_whole)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TerminalFrame_symbols_drawing)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TerminalFrame_symbols_paced)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TerminalFrame_off_whole)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TerminalFrame_off_drawing)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TerminalFrame_off_paced)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- A drawing run on a pseudo-terminal ----

// The far side of the pty: answers the graphics query as a terminal with `way` would, and reads
// at most kBps kilobytes a second (0: as fast as it can).
// It answers status queries as it reads them; it notes when it has read `awaited`.
struct FakeTerminal {
    int master = -1, slave = -1;
    std::atomic<long long> bytes{0};
    std::atomic<long long> awaitedSeenNs{0};
    // ☺☻ in UTF-8: in no image, base64 or mosaic; no longer than 9 bytes (what is kept from one
    // read to the next, and one).
    std::string awaited = "\xe2\x98\xba\xe2\x98\xbb";
    std::atomic<bool> stop{false};
    std::thread reader;
    FakeTerminal(PictureWay way, int kBps) {
        winsize size{25, 80, 800, 500};
        if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return;
        reader = std::thread([this, way, kBps] {
            std::string heard, tail;
            bool answered = false;
            char buffer[16384];
            auto start = std::chrono::steady_clock::now();
            while (!stop) {
                pollfd p{master, POLLIN, 0};
                if (poll(&p, 1, 10) <= 0) continue;
                ssize_t n = read(master, buffer, kBps > 0 ? std::min<size_t>(sizeof buffer, size_t(kBps) * 10) : sizeof buffer);
                if (n <= 0) break;
                bytes += n;
                // What was read with the end of what came before (too short to hold either whole).
                size_t kept = tail.size();
                tail.append(buffer, size_t(n));
                for (size_t at = tail.find("\x1b[5n", kept > 3 ? kept - 3 : 0); at != std::string::npos;
                     at = tail.find("\x1b[5n", at + 1))
                    if (write(master, "\x1b[0n", 4) < 0) break;
                if (awaitedSeenNs == 0 && tail.find(awaited) != std::string::npos)
                    awaitedSeenNs = std::chrono::steady_clock::now().time_since_epoch().count();
                tail.erase(0, tail.size() > 8 ? tail.size() - 8 : 0);
                if (!answered) {
                    heard.append(buffer, size_t(n));
                    if (heard.find("\x1b[c") != std::string::npos) {
                        std::string reply = way == PictureWay::Kitty ? "\x1b_Gi=31;OK\x1b\\\x1b[?62;22c"
                                            : way == PictureWay::Sixel ? "\x1b[?62;4;22c"
                                                                       : "\x1b[?62;22c";
                        if (write(master, reply.data(), reply.size()) < 0) break;
                        answered = true;
                    }
                }
                if (kBps > 0) {  // keep to the rate
                    double due = double(bytes) / (kBps * 1000.0);
                    std::this_thread::sleep_until(start + std::chrono::duration<double>(due));
                }
            }
        });
    }
    ~FakeTerminal() {
        stop = true;
        if (reader.joinable()) reader.join();
        close(master);
        close(slave);
    }
};

// The drawing loop as the draw functions run it, on an 800 × 600 graphics screen: a step, then
// the mouse and the keyboard.
void drawOn(benchmark::State& state) {
    openGraphics(800, 600);
    fakeDrawingSteps(state);
}

void drawingSteps(benchmark::State& state, PictureWay way) {
    if (way == PictureWay::Auto) {  // headless: no front-end
        drawOn(state);
        graphics = GraphicsDevice{};
        return;
    }
    FakeTerminal terminal(way, int(state.range(0)));
    int savedIn = dup(0), savedOut = dup(1);
    dup2(terminal.slave, 0);
    dup2(terminal.slave, 1);
    setPictureWayOption(way == PictureWay::Off ? PictureWay::Auto : way);
    std::string error;
    bool opened = terminalFrontend()->open(error);
    if (opened) useFrontend(terminalFrontend());
    drawOn(state);
    // What the terminal has yet to read when the drawing stops: the frame being written and
    // whatever waits in the pty.
    long long atStop = terminal.bytes;
    graphics.active = false;
    if (opened) {
        // The menu after Esc: a whole text screen (the desktop's pattern, a menu of ten items on
        // it), its last cells the awaited text.
        for (int i = 0; i < TextColumns * TextRows; ++i) {
            int row = i / TextColumns, column = i % TextColumns;
            bool menu = row >= 5 && row < 15 && column >= 30 && column < 50;
            textDisplay.cells[i * 2] = menu ? uint8_t('A' + row) : 0xB0;
            textDisplay.cells[i * 2 + 1] = menu ? (row == 5 ? 0x2A : 0x1F) : 0x17;
        }
        textDisplay.cells[(TextColumns * TextRows - 2) * 2] = 1;  // ☺
        textDisplay.cells[(TextColumns * TextRows - 1) * 2] = 2;  // ☻
        textDisplay.cells[(TextColumns * TextRows - 1) * 2 + 1] = textDisplay.cells[(TextColumns * TextRows - 2) * 2 + 1];
        auto escAt = std::chrono::steady_clock::now();
        terminalFrontend()->present();
        while (terminal.awaitedSeenNs == 0 && std::chrono::steady_clock::now() < escAt + std::chrono::seconds(10)) {
            terminalFrontend()->pumpEvents();
            terminalFrontend()->present();
            usleep(1000);
        }
        state.counters["escMs"] = double(terminal.awaitedSeenNs - escAt.time_since_epoch().count()) / 1e6;
        waitForPictures();
        auto settled = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        long long seen = -1;
        while (std::chrono::steady_clock::now() < settled && seen != terminal.bytes) {
            seen = terminal.bytes;
            usleep(100000);
        }
        state.counters["behindBytes"] = double(terminal.bytes - atStop);
        PictureStats stats = pictureStats();
        state.counters["largestFrameBytes"] = double(stats.largestFrameBytes);
        state.counters["framesPerSecond"] =
            benchmark::Counter(double(stats.frames), benchmark::Counter::kIsRate);
        terminalFrontend()->close();
        useFrontend(nullptr);
    }
    dup2(savedIn, 0);
    dup2(savedOut, 1);
    close(savedIn);
    close(savedOut);
    setPictureWayOption(PictureWay::Auto);
    graphics = GraphicsDevice{};
    if (!opened) state.SkipWithError(error.c_str());
}

void DrawingSteps_headless(benchmark::State& s) { drawingSteps(s, PictureWay::Auto); }
void DrawingSteps_terminal_sixel(benchmark::State& s) { drawingSteps(s, PictureWay::Sixel); }
void DrawingSteps_terminal_kitty(benchmark::State& s) { drawingSteps(s, PictureWay::Kitty); }
void DrawingSteps_terminal_mosaic(benchmark::State& s) { drawingSteps(s, PictureWay::Off); }
// A fixed number of steps, so that whole runs can be timed against each other from outside too
// (`time taskset -c 0,1 BENCH --benchmark_filter=DrawingSteps_terminal_sixel/0` against the same
// with `--benchmark_filter=DrawingSteps_headless`).
constexpr int RunSteps = 400'000;
BENCHMARK(DrawingSteps_headless)->Iterations(RunSteps)->UseRealTime();
BENCHMARK(DrawingSteps_terminal_sixel)->Arg(0)->Arg(1000)->Arg(100)->Iterations(RunSteps)->UseRealTime();
BENCHMARK(DrawingSteps_terminal_kitty)->Arg(0)->Arg(1000)->Arg(100)->Iterations(RunSteps)->UseRealTime();
BENCHMARK(DrawingSteps_terminal_mosaic)->Arg(0)->Arg(1000)->Arg(100)->Iterations(RunSteps)->UseRealTime();

// ---- At the default pace ----

double seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The stand-in drawing at the default pace: each step waits for its time, polling the keyboard
// (which runs the platform tick, and so the front-end) as a paced run does.
void pacedDrawing(benchmark::State& state, PictureWay way) {
    std::unique_ptr<FakeTerminal> terminal;
    int savedIn = dup(0), savedOut = dup(1);
    bool opened = false;
    std::string error;
    if (way != PictureWay::Auto) {
        terminal = std::make_unique<FakeTerminal>(way, int(state.range(0)));
        dup2(terminal->slave, 0);
        dup2(terminal->slave, 1);
        setPictureWayOption(way == PictureWay::Off ? PictureWay::Auto : way);
        opened = terminalFrontend()->open(error);
        if (opened) useFrontend(terminalFrontend());
    }
    openGraphics(800, 600);
    FakeBodies b;
    constexpr double RunSeconds = 3;
    for (auto _ : state) {
        double wall0 = seconds(CLOCK_MONOTONIC), cpu0 = seconds(CLOCK_PROCESS_CPUTIME_ID), wall = 0;
        long long steps = 0;
        do {
            fakeStep(b);
            ++steps;
            while (seconds(CLOCK_MONOTONIC) - wall0 < double(steps) / DefaultPace) {
                benchmark::DoNotOptimize(keyWaiting());
                timespec pause{0, 200'000};
                nanosleep(&pause, nullptr);
            }
            wall = seconds(CLOCK_MONOTONIC) - wall0;
        } while (wall < RunSeconds);
        state.counters["steps/s"] = double(steps) / wall;
        state.counters["cpu%"] = 100.0 * (seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0) / wall;
    }
    graphics.active = false;
    if (opened) {
        state.counters["frames/s"] = double(pictureStats().frames) / RunSeconds;
        state.counters["wholeFrames"] = double(pictureStats().wholeFrames);
        state.counters["kB/s"] = double(pictureStats().bytes) / RunSeconds / 1000;
        terminalFrontend()->close();
        useFrontend(nullptr);
    }
    dup2(savedIn, 0);
    dup2(savedOut, 1);
    close(savedIn);
    close(savedOut);
    setPictureWayOption(PictureWay::Auto);
    graphics = GraphicsDevice{};
    if (way != PictureWay::Auto && !opened) state.SkipWithError(error.c_str());
}

void PacedDrawing_headless(benchmark::State& s) { pacedDrawing(s, PictureWay::Auto); }
void PacedDrawing_sixel(benchmark::State& s) { pacedDrawing(s, PictureWay::Sixel); }
void PacedDrawing_kitty(benchmark::State& s) { pacedDrawing(s, PictureWay::Kitty); }
void PacedDrawing_mosaic(benchmark::State& s) { pacedDrawing(s, PictureWay::Off); }
BENCHMARK(PacedDrawing_headless)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(PacedDrawing_sixel)->Arg(0)->Arg(1000)->Arg(100)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(PacedDrawing_kitty)->Arg(0)->Arg(1000)->Arg(100)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(PacedDrawing_mosaic)->Arg(0)->Arg(1000)->Arg(100)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
