// SPDX-License-Identifier: GPL-3.0-or-later
// The host's command interpreter as the OS shell starts it. DOS's command interpreter ends on
// EXIT in any case of the letters; bash, dash and zsh are taught the word EXIT for the one shell
// the program starts, through what each reads at start, without touching the user's own files.
#pragma once

#include <string>
#include <vector>

enum class ShellKind {
    Bash,   // an exported function EXIT in the environment (BASH_FUNC_EXIT%%)
    Dash,   // ENV names a file of ours that defines EXIT, then reads the user's own ENV file
    Zsh,    // ZDOTDIR names a directory of ours whose .zshenv defines EXIT, then gives ZDOTDIR
            // back and reads the user's own .zshenv
    Other,  // left as it is
};

// Which shell the program at path is, by the name of the file its path resolves to (so /bin/sh
// is the shell it links to).
ShellKind shellKindOf(const std::string& path);

struct ShellStart {
    std::vector<std::string> environment;  // the shell's whole environment, NAME=value
    std::string scratchDirectory;          // ours, holding the start-up file; "" when none
};

// The start of the shell at path in environment (NAME=value strings). Nothing from the
// environment becomes shell code: the user's ENV and ZDOTDIR are quoted as data. The scratch
// directory is made private in $TMPDIR (when it is an absolute path of plain characters), else
// in /tmp. When it cannot be made, the shell starts with environment unchanged.
ShellStart prepareShellStart(const std::string& path, const std::vector<std::string>& environment);

// Removes what prepareShellStart wrote; call it once the shell has ended.
void finishShellStart(ShellStart& start);
