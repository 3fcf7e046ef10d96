// SPDX-License-Identifier: GPL-3.0-or-later
// What the fuzz targets share: the scratch directory they run in, and the check that turns a
// broken promise about the files into a finding.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "tests/harness.h"

// Makes the scratch directory current (the first time) and removes everything in it. The OS
// shell would start a real shell: a fuzz run starts /bin/true in its place.
inline void freshScratchDirectory() {
    static ScratchDirectory* dir = nullptr;
    if (dir == nullptr) {
        dir = new ScratchDirectory;  // lives as long as the process
        setenv("COMSPEC", "/bin/true", 1);
    }
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(dir->path, ignored))
        std::filesystem::remove_all(entry.path(), ignored);
}

// A run that broke a promise (a file lost or damaged) is a finding like a crash.
inline void check(bool kept, const char* promise) {
    if (kept) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", promise);
    std::abort();
}
