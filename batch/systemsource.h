// SPDX-License-Identifier: GPL-3.0-or-later
// Where a batch command takes its system from: an archive record, a settings file, or a
// picture or text file this program made.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/model.h"
#include "pc/os.h"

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
// Opens an input to read: only a regular file, told by what was opened (pc/os.h
// openRegularFile), so that nothing swapped in after a look at the name can make the command
// wait; the descriptor, or -1 with a message that names the file ("a FIFO, not a file").
int openInputFile(const std::string& path, os::FileInfo& info, std::string& error);
