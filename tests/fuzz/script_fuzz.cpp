// A headless script of any content: it is read, and when it reads it drives the program.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless_script.h"
#include "tests/harness.h"

namespace {

// Long runs and files written anywhere are no findings: such scripts are only parsed.
bool safeToRun(const std::vector<ScriptCommand>& commands) {
    long long polls = 0;
    for (const ScriptCommand& c : commands) {
        if (c.op == ScriptOp::Screen || c.op == ScriptOp::Attrs || c.op == ScriptOp::Shot) return false;
        if (c.op == ScriptOp::Polls) polls += c.a;
    }
    return commands.size() < 2000 && polls < 100000;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ScratchDirectory* dir = new ScratchDirectory;
    (void)dir;
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<ScriptCommand> commands;
    std::string error;
    if (!parseScript(text, commands, error) || !safeToRun(commands)) return 0;
    runWholeProgram(text);
    return 0;
}
