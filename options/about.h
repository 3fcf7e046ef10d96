// SPDX-License-Identifier: GPL-3.0-or-later
// The About box: credits, the free disk space and the size of the data files.
#pragma once

#include "model/model.h"

// Shows the box until a key is pressed or the shift state changes; the key is dropped.
void showAbout(const Settings& settings);
