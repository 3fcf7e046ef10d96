// SPDX-License-Identifier: GPL-3.0-or-later
// What a user is told when the settings file at start cannot serve: which file, what is
// wrong with it, and that moving it away starts the program with the defaults.
#pragma once

#include <string>

// A settings file that exists but cannot be opened as one (a directory, a file without read
// permission) ends the program with the run-time I/O error and that advice; returns when the
// name is free (no such file) or names something else, such as a FIFO, which the defaults
// replace at exit. openError: errno of the open that failed.
void refuseUnusableSettingsFile(int openError);
// The advice for a settings file that opened as fd but may fail to read as one record.
std::string unreadableSettingsAdvice(int fd);
