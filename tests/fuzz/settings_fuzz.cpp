// SPDX-License-Identifier: GPL-3.0-or-later
// A settings file of any content: the program starts with it, opens every dialog, draws with
// every draw function, saves and loads, and ends. A short file ends it at once and stays as it
// was; any other ends with a whole settings record written back, or, when the file's content
// led the tour astray and the script ran out in a dialog, stays as it was.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/settings.h"
#include "model/records.h"
#include "tests/fuzz/fuzzing.h"
#include "tests/fuzz/tour.h"
#include "tests/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string tour = settingsTour();
    freshScratchDirectory();
    const std::string input(reinterpret_cast<const char*>(data), size);
    writeFileBytes(SettingsFileName, input);
    int status = runWholeProgram(tour);
    std::string after = readFileBytes(SettingsFileName);
    if (size < size_t(SettingsBytes)) {
        check(status == 1, "a short settings file is a fatal error");
        check(after == input, "a short settings file stays as it was");
    } else if (status == 0) {
        check(after.size() == size_t(SettingsBytes), "the settings are written back as one whole record");
    } else {
        check(status == 3, "a settings file of full length ends no run with an error");
        check(after == input, "the settings file is written only at the end");
    }
    check(!anyFileNamedLike(std::string(SettingsFileName) + "."), "no half-written settings file is left");
    return 0;
}
