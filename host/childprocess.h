// SPDX-License-Identifier: GPL-3.0-or-later
// Starting a child program and waiting for it: the one way all three front-ends do it.
#pragma once

#include <sys/types.h>

// Where the child's standard files lead.
enum class ChildFiles {
    Inherited,       // ours: the terminal the front-end hands over
    NullDevice,      // input from /dev/null, output dropped
    PseudoTerminal,  // a new 80 × 25 pseudo-terminal; the child is told TERM=xterm-256color
};

// Starts path with no arguments, the signals a program expects at their defaults, in
// environment (NAME=value strings ending with a null, as execve takes them; null for ours).
// With PseudoTerminal, master receives the terminal's master side. The child's pid, or -errno
// when it could not be started (a path that cannot be executed included; the child is then
// reaped).
pid_t startChildProgram(const char* path, ChildFiles files, char* const* environment = nullptr,
                        int* master = nullptr);
// Waits until the child ends; its exit status, or -errno when it cannot be waited for.
int waitChildProgram(pid_t pid);
// The exit status of a waitpid status: the child's own, or 128 + the signal that ended it.
int childExitStatus(int wstatus);
