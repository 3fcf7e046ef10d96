// SPDX-License-Identifier: GPL-3.0-or-later
// Runs `tav ARGS...` in this process, as the command line would, for the batch commands' tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/commands.h"

struct TavRun {
    int status = -1;
    std::string out, err;  // what it wrote to standard output and to standard error
};

inline TavRun runTav(std::vector<std::string> args) {
    args.insert(args.begin(), "tav");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    TavRun run;
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    bool known = runBatchCommand(int(args.size()), argv.data(), run.status);
    run.out = ::testing::internal::GetCapturedStdout();
    run.err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(known);
    return run;
}
