// SPDX-License-Identifier: GPL-3.0-or-later
// Where T.A.V. keeps its files. Started from a shell it works in the current directory; told a
// data directory (--data-dir, or the desktop's places with --desktop) it works there instead.
#pragma once

#include <string>

// $XDG_DATA_HOME/tav, or ~/.local/share/tav when XDG_DATA_HOME is unset or not absolute; "" when
// neither it nor HOME is known.
std::string desktopDataDirectory();
// The user's pictures directory as xdg-user-dir finds it: XDG_PICTURES_DIR in
// $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config/user-dirs.dirs), else ~/Pictures; ""
// when HOME is not known.
std::string desktopPicturesDirectory();
// The value of XDG_PICTURES_DIR in the text of a user-dirs.dirs file, with $HOME replaced by
// home; "" when the file does not set it (or sets it to the home directory itself, which
// xdg-user-dir takes as "not set").
std::string picturesDirectoryIn(const std::string& userDirs, const std::string& home);
// Makes dir and every missing directory above it; false with a message in error naming the
// directory and why.
bool makeDirectories(const std::string& dir, std::string& error);
// Makes dir when it is missing and makes it the current directory; false with a message.
bool enterDataDirectory(const std::string& dir, std::string& error);
