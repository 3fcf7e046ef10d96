// SPDX-License-Identifier: GPL-3.0-or-later
// Gives the settings file its default colour schemes back and keeps everything else in it.
#pragma once

#include <string>

// Writes the default monochrome and colour schemes over the first 24 bytes of the settings
// file at path; every other byte (the stored system, the data path, anything after the record)
// stays as it was. A file that is missing, not a regular file or shorter than one record is
// left alone. Returns 0 when the schemes were written, 1 otherwise; message says what happened.
int resetColourSchemes(const std::string& path, std::string& message);
