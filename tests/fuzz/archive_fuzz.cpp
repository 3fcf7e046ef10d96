// An archive of any content: "Load" browses it with every key, edits, marks, loads and redraws
// a record, and "Save" appends to it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/fuzz_scratch.h"
#include "tests/fuzz/tour.h"
#include "tests/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string tour = archiveTour();
    freshScratchDirectory();
    writeFileBytes("VUVUVA87.DAT", std::string(reinterpret_cast<const char*>(data), size));
    runWholeProgram(tour);
    return 0;
}
