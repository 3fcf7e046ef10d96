// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file "TAVCO87.DAT": one 6271-byte record read at start and written at exit.
#pragma once

#include "model/model.h"
#include "model/records.h"

// Reads the first record of the settings file, or applies the defaults when it cannot be
// opened. A file that opens but holds less than one record is a fatal I/O error, and so is a
// directory or a file without read permission of that name (the defaults would replace it at
// exit); the host's message box then says which file is wrong and what to do.
void loadSettings(Settings& settings);
// The defaults used when there is no settings file.
void applyDefaultSettings(Settings& settings);
// Writes the settings record as the new settings file. The old file is replaced only once
// the new one is completely on the disk; a read-only one is left alone, which a line on
// standard error reports once the screen is given back.
void saveSettings(const Settings& settings);
// The same, for a program that is ending on a fatal I/O error: a failure leaves the old file
// and reports false instead of ending the program.
bool trySaveSettings(const Settings& settings);
// activeScheme := the stored scheme of settings for the kind of display in use.
void selectActiveScheme(const Settings& settings);
