// SPDX-License-Identifier: GPL-3.0-or-later
// The OS shell: the system's command interpreter over a blank screen, and back.
#pragma once

// Runs the command interpreter (COMSPEC, else SHELL, else /bin/sh) with the screen handed
// over, then restores the screen as it was; a start refused for lack of memory says so.
void runShell();
