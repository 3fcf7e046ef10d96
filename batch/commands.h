// SPDX-License-Identifier: GPL-3.0-or-later
// The batch commands: `tav render`, `tav import`, `tav export`. They need no display and no
// script, read and write only the files they are given, and say what went wrong on stderr.
#pragma once

// True when argv[1] names a batch command; status is then its exit status.
bool runBatchCommand(int argc, char** argv, int& status);
