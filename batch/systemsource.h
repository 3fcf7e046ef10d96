// SPDX-License-Identifier: GPL-3.0-or-later
// Where a batch command takes its system from: an archive record, a settings file, or a
// picture or text file this program made.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/model.h"

struct SystemSource {
    std::string archive;   // an archive file, with a record code
    long long record = -1;  // the code as the browser shows it (0 is the first record)
    std::string settings;  // a settings file
    std::string from;      // a picture (PNG) or a text (JSON) file; "-" for standard input
};

struct LoadedSystem {
    SystemDesign design;
    std::vector<SystemDesign> list;     // every system of a JSON list (design is the first)
    std::vector<std::string> notices;   // what a JSON text gave in spite of a disagreement
    bool fromPicture = false;  // a picture also gives these:
    uint64_t steps = 0;
    bool zoomed = false;
};

// Reads the system; false with a message that names the file (and the field, for a text file).
// With nothing given: the settings file "TAVCO87.DAT" of the current directory.
bool loadSystemFrom(const SystemSource& source, LoadedSystem& loaded, std::string& error);
// Whether the file begins as a PNG does.
bool looksLikePng(const std::string& path);
