// A settings file of any content: the program starts with it, opens every dialog, draws with
// every draw function, saves and loads, and ends.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/fuzz_scratch.h"
#include "tests/fuzz/tour.h"
#include "tests/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string tour = settingsTour();
    freshScratchDirectory();
    writeFileBytes("TAVCO87.DAT", std::string(reinterpret_cast<const char*>(data), size));
    runWholeProgram(tour);
    return 0;
}
