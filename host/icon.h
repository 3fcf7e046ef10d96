// SPDX-License-Identifier: GPL-3.0-or-later
// The program's icon, drawn here rather than kept as a file: a sun and the speed-coloured orbit
// of a planet around it, on the deep blue of the program's title bar, in the PC's own colours.
// The window shows it; data/icons holds it drawn at the usual sizes (`make icons` writes them).
#pragma once

#include "host/renderer.h"

// The icon as a size × size RGBA picture (transparent outside its rounded square); the same
// size gives the same pixels.
Picture drawIcon(int size);

// The sizes data/icons holds, each as data/icons/hicolor/SIZExSIZE/apps/tav.png.
constexpr int IconSizes[] = {16, 32, 48, 64, 128, 256};
