// SPDX-License-Identifier: GPL-3.0-or-later
// A headless script of any content: it is read, and when it reads it drives the program.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/headless/script.h"
#include "tests/fuzz/fuzzing.h"
#include "tests/harness.h"

namespace {

// Draw steps and script lines of one input, enough for every screen and a few short runs.
constexpr long long MaxPolls = 2000;
constexpr size_t MaxCommands = 2000;

// A file name that stays in the scratch directory.
bool plainName(const std::string& path) {
    return !path.empty() && path != "." && path != ".." && path.find('/') == std::string::npos;
}

// Long runs are no findings, and a script writes only into the scratch directory: other
// scripts are only parsed.
bool safeToRun(const std::vector<ScriptCommand>& commands) {
    long long polls = 0;
    for (const ScriptCommand& c : commands) {
        bool output = c.op == ScriptOp::Screen || c.op == ScriptOp::Attrs || c.op == ScriptOp::Shot;
        if (output && !plainName(c.path)) return false;
        if (c.op == ScriptOp::Polls) polls += c.a;
    }
    return commands.size() <= MaxCommands && polls <= MaxPolls;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    freshScratchDirectory();
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<ScriptCommand> commands;
    std::string error;
    if (!parseScript(text, commands, error) || !safeToRun(commands)) return 0;
    runWholeProgram(text);
    return 0;
}
