// SPDX-License-Identifier: GPL-3.0-or-later
// What a terminal says about its cells is not believed past reason, and a picture that cannot
// be made ends the pictures, not the program: a cell of 999,999 pixels is a cell of the guessed
// size, and a picture larger than the memory there is leaves a note and a run that goes on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "host/terminal/pictures.h"
#include "pc/frontend.h"
#include "pc/graphics.h"
#include "tests/harness.h"

namespace {

// What the pictures' thread writes for one whole frame of a black 800 × 600 screen with a line.
std::string wholeFrame(const PictureTarget& target) {
    resetMachine();
    initGraphics(1, 4);
    clearGraphics();
    for (int x = 100; x < 700; ++x) putPixel(x, 300, 14);
    int fds[2];
    EXPECT_EQ(pipe2(fds, O_NONBLOCK), 0);
    EXPECT_GT(fcntl(fds[1], F_SETPIPE_SZ, 1 << 20), 0);
    startPictures(fds[1], target);
    EXPECT_TRUE(showPicture(true, ""));
    waitForPictures();
    stopPictures();
    std::string got;
    char buffer[65536];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) got.append(buffer, size_t(n));
    close(fds[0]);
    close(fds[1]);
    closeGraphics();
    return got;
}

PictureTarget sixelCells(int width, int height) {
    PictureTarget target;
    target.way = PictureWay::Sixel;
    target.cellWidth = width;
    target.cellHeight = height;
    return target;
}

TEST(TerminalBounds, ImplausibleCellsAreTheGuessedSize) {
    const std::string guessed = wholeFrame(sixelCells(GuessedCellWidth, GuessedCellHeight));
    ASSERT_NE(guessed.find("\x1bP"), std::string::npos);
    const int said[][2] = {{999999, 999999}, {300, 300}, {3, 20}, {65, 20}, {10, 7}, {10, 129}};
    for (const auto& cell : said)
        EXPECT_EQ(wholeFrame(sixelCells(cell[0], cell[1])), guessed) << cell[0] << " x " << cell[1];
    // The edges of the range are believed.
    EXPECT_NE(wholeFrame(sixelCells(64, 128)), guessed);
    EXPECT_TRUE(plausibleCells(4, 8) && plausibleCells(64, 128) && !plausibleCells(4, 7) && !plausibleCells(0, 0));
}

// In a child whose address space is too small for the picture: the pictures stop, the child
// goes on to its ordinary end, and the end says why there were no drawings.
TEST(TerminalBounds, APictureWithoutMemoryEndsThePicturesNotTheRun) {
    std::FILE* said = std::tmpfile();
    ASSERT_NE(said, nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fileno(said), 2);
        resetMachine();
        setExitHook(nullptr);
        initGraphics(1, 4);
        int devnull = open("/dev/null", O_WRONLY);
        PictureTarget target = sixelCells(64, 128);
        target.columns = 1000;  // a picture 7680 pixels wide: far more than the limit below
        target.rows = 400;
        startPictures(devnull, target);
        rlimit small{16 << 20, 16 << 20};
        // What the process has mapped so far, and 16 MiB more (the picture's pixels alone are 44 MB).
        std::FILE* status = std::fopen("/proc/self/statm", "r");
        long pages = 0;
        if (status && std::fscanf(status, "%ld", &pages) == 1) small.rlim_cur = small.rlim_max = rlim_t(pages) * 4096 + (16 << 20);
        if (status) std::fclose(status);
        setrlimit(RLIMIT_AS, &small);
        if (!showPicture(true, "")) _exit(91);
        waitForPictures();
        if (!showPicture(true, "")) _exit(92);  // nothing more is made, and nothing waits for it
        waitForPictures();
        stopPictures();
        platformExit(0);
    }
    ASSERT_GT(pid, 0);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    ASSERT_TRUE(WIFEXITED(wstatus)) << "the child was killed by signal " << WTERMSIG(wstatus);
    EXPECT_EQ(WEXITSTATUS(wstatus), 0);
    std::rewind(said);
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, said)) > 0) text.append(buffer, n);
    std::fclose(said);
    EXPECT_NE(text.find("the drawings could not be shown in this terminal"), std::string::npos) << text;
    EXPECT_NE(text.find("1000 x 400 cells of 64 x 128 pixels"), std::string::npos) << text;
}

}  // namespace
