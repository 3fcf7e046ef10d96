// SPDX-License-Identifier: GPL-3.0-or-later
// A file given to `tav import` of any content, as a picture when it begins like a PNG and as a
// JSON text otherwise: it is refused with a message and nothing written, or appended as one
// whole record whose system comes back byte for byte from its own JSON text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "batch/commands.h"
#include "batch/jsonsystem.h"
#include "batch/systemsource.h"
#include "model/records.h"
#include "tests/fuzz/fuzzing.h"
#include "tests/harness.h"

namespace {

int import(const char* file) {
    std::string args[] = {"tav", "import", file, "--archive", "A.DAT"};
    char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(), args[4].data(), nullptr};
    int status = -1;
    runBatchCommand(5, argv, status);
    return status;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;  // "added to A.DAT as record 0"
    (void)quiet;
    freshScratchDirectory();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const char* file = size >= 8 && input.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 ? "in.png" : "in.json";
    writeFileBytes(file, input);
    SystemSource source;
    source.from = file;
    LoadedSystem loaded;
    std::string error;
    bool readable = loadSystemFrom(source, loaded, error);
    check(readable || !error.empty(), "a refused file is refused with a message");
    int status = import(file);
    std::string archive = readFileBytes("A.DAT");
    if (!readable) {
        check(status == 1, "a refused file fails the import");
        check(!fileExists("A.DAT"), "a refused file writes nothing");
        return 0;
    }
    check(status == 0, "a readable file is imported");
    uint8_t record[SystemDesignBytes];
    encodeSystemDesign(loaded.design, record);
    check(archive == std::string(reinterpret_cast<char*>(record), SystemDesignBytes), "one whole record is appended");
    SystemDesign back;
    check(parseSystemJson(systemJson(loaded.design), back, error), "the system's own JSON text is read back");
    uint8_t again[SystemDesignBytes];
    encodeSystemDesign(back, again);
    check(std::equal(record, record + SystemDesignBytes, again), "the JSON text gives the record back byte for byte");
    return 0;
}
