// SPDX-License-Identifier: GPL-3.0-or-later
// Outside text (file names, directories, what a file holds) as it may be shown in a terminal, a
// title or a message: nothing in it can act on a terminal. Control characters (C0, DEL, C1)
// and bytes that are no UTF-8 are shown as escapes ("\x1b", "\u009b", "\xff"); all else,
// valid UTF-8 included, stays as it is.
#pragma once

#include <string>

std::string visibleText(const std::string& text);
