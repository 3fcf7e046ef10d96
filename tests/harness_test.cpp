// SPDX-License-Identifier: GPL-3.0-or-later
// The test harness itself: whole runs in one process start fresh, and a fatal end leaves no
// file open.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/records.h"
#include "tests/harness.h"

namespace {

// The harness runs the program many times in one process (the fuzz targets thousands of
// times): a run must start as the program does, whatever the one before left behind.
TEST(Harness, ARunStartsFreshAfterAnyOther) {
    ScratchDirectory dir;
    const std::string palette = "wait\nkey O\nkey D\nwait\n";
    runWholeProgram(palette);
    std::vector<std::string> fresh;
    for (int y = 1; y <= 24; ++y) fresh.push_back(screenRow(y));  // all but the clock's row
    // A fixed clock, the palette dialog closed on another item, a zoomed drawing run.
    runWholeProgram("date 1999-12-31\ntime 23:59:59\nwait\nkey O\nkey D\nwait\nkey Up\nkey Up\nkey Esc\nkey Esc\n"
                    "key D\nwait\nclick left\nwait\nclick right\nwait\nmouse 0 -300\nwait\nclick left\nwait\n"
                    "click left\nwait\nclick right\npolls 50\nclick middle\nwait\nclick left\nwait\nmouse 80 60\n"
                    "click left\nwait\nkey Esc\n");
    runWholeProgram(palette);
    for (int y = 1; y <= 24; ++y) EXPECT_EQ(screenRow(y), fresh[y - 1]) << "row " << y;
    EXPECT_EQ(screenRow(25).find("31/12/99"), std::string::npos);
}

size_t openDescriptorCount() {
    size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) n += entry.exists() ? 1 : 0;
    return n;
}

// A fatal I/O error ends the program with its file open; the harness closes it.
TEST(Harness, FatalEndsLeaveNoFileOpen) {
    ScratchDirectory dir;
    writeFileBytes(SettingsFileName, "short");
    size_t before = openDescriptorCount();
    for (int run = 0; run < 5; ++run) ASSERT_EQ(runWholeProgram("wait\nkey Esc\n"), 1);
    EXPECT_EQ(openDescriptorCount(), before);
}

}  // namespace
