// The working directory of a fuzz target: one scratch directory for the whole process, emptied
// before every input so that no input sees what an earlier one left behind.
#pragma once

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
