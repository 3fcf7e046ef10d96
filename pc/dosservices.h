// SPDX-License-Identifier: GPL-3.0-or-later
// The DOS services beside the record files: the environment, free space, directory search
// with sizes, and running a program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// ---- Environment ----

// The value of an environment variable; "" when it is not set.
std::string environmentVariable(const std::string& name);
// The whole environment, NAME=value strings in their order.
std::vector<std::string> environmentStrings();

// ---- Disk ----

// Free bytes of the file system that holds the current directory, where the program's files
// live; -1 when it cannot be asked.
int64_t freeDiskBytes();

struct FoundFile {
    std::string name;  // the name in its directory, as stored
    int64_t sizeBytes = 0;
};

// The regular files matching a DOS pattern: a directory part up to the last '/' (none means
// the current directory), then a name where '*' stands for any run of characters and '?' for
// one, compared without regard to the case of letters. Hidden and read-only files are found;
// directories are not. A directory that cannot be read finds nothing.
std::vector<FoundFile> findFiles(const std::string& pattern);

// ---- Programs ----

// Runs the program at path with an empty command tail through the front-end, which hands it
// the screen, and waits until it ends. 0 when it ran (its exit code is not looked at),
// otherwise the DOS error code of the failed start (InsufficientMemory for lack of memory).
// The child has our environment, or the one given (NAME=value strings).
int execProgram(const std::string& path);
int execProgram(const std::string& path, const std::vector<std::string>& environment);
