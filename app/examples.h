// SPDX-License-Identifier: GPL-3.0-or-later
// The example systems that come with T.A.V., browsed without touching the user's own files.
#pragma once

#include <string>

// The example archive: the first that exists of <prefix>/share/tav/examples (an installed copy,
// beside the directory of the program or at the prefix it was built for), examples/ beside the
// program, examples/ one level above it (a build directory in the source tree) and the source
// tree's examples/. "" when there is none.
std::string findExampleArchive();

// Copies the example archive into a new private directory (readable by the user alone) and
// makes that the current directory, so "Load" lists the examples and nothing the program
// writes (the settings at exit, "Save", "F1 Expand") reaches the user's directory or the
// examples themselves. When the program ends, the records saved in the copy (added by "Save",
// changed by "F1 Expand") are added to the archive of the directory the program was started
// in, and standard error says how many and where; then the directory goes, unless files of the
// user's (from the OS shell) are left in it, or the records could not be added, which are then
// kept and named on standard error.
// False with a message in error when there is nothing to copy or the copy fails.
bool enterExampleDirectory(std::string& error);
