// A settings file of any content: the program starts with it, visits its screens and ends.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/tour.h"
#include "tests/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ScratchDirectory* dir = new ScratchDirectory;  // one working directory for the whole run
    (void)dir;
    writeFileBytes("TAVCO87.DAT", std::string(reinterpret_cast<const char*>(data), size));
    runWholeProgram(ProgramTour);
    return 0;
}
