// SPDX-License-Identifier: GPL-3.0-or-later
// What a batch command's outputs may replace. Never, unless the user says --force: the
// program's own files here (the settings file, the archive, the lock file) and the command's
// own input, told by the file itself (device and inode), whatever name or link leads to it; nor
// a file with other names (hard links), which a new file would leave with the old content.
// Every output is written by the one safe writer (pc/replacement.h).
#pragma once

#include <string>
#include <vector>

#include "pc/os.h"
#include "pc/replacement.h"

struct KeptFile {
    os::FileInfo file;
    std::string what;  // "the settings file TAVCO87.DAT", "the input of this command", ...
};

struct OutputRules {
    std::vector<KeptFile> kept;
    bool force = false;
};

// The rules for a command that reads the files inputs ("" entries are skipped).
OutputRules outputRulesFor(const std::vector<std::string>& inputs, bool force);
// False with a message naming path when path leads to a file the rules keep.
bool mayReplace(const OutputRules& rules, const std::string& path, std::string& error);
// Starts writing path (mayReplace, then beginReplacement; other names refused unless force).
bool beginOutput(const OutputRules& rules, Replacement& r, const std::string& path, std::string& error);
// Writes bytes as the whole new content of path.
bool writeOutputFile(const OutputRules& rules, const std::string& path, const std::string& bytes, std::string& error);
