// SPDX-License-Identifier: GPL-3.0-or-later
// Byte images of the stored records, written and read field by field.
//
// SystemDesign (6206 bytes; the archive's record, and the settings file from offset 24):
//   0     bodies[0..100], 60 bytes each: mass +0, radius +10, x +20, y +30, vx +40, vy +50
//   6060  lastBody             6061  planetCount
//   6062  params.g             6072  params.radiusRatio   6082  params.maxPlanetVelocity
//   6092  params.colorRate     6102  view.x1   6112  view.y1   6122  view.x2   6132  view.y2
//   6142  params.dt            6152  videoMode 6153  drawFunction  6154  lockSuns
//   6155  note (length byte + 50 characters)
// Settings (6271 bytes): 0 monoScheme, 12 colorScheme, 24 design, 6230 dataPath (1 + 40).
#pragma once

#include <cstdint>

#include "model/model.h"

// The settings file: one Settings record; the program reads it at start and writes it at exit.
constexpr const char* SettingsFileName = "TAVCO87.DAT";

constexpr int SystemDesignBytes = 6206;
constexpr int SettingsBytes = 6271;
constexpr int SettingsDesignOffset = 24;

void encodeSystemDesign(const SystemDesign& design, uint8_t* out);  // writes 6206 bytes
void decodeSystemDesign(const uint8_t* in, SystemDesign& design);   // reads 6206 bytes
void encodeSettings(const Settings& s, uint8_t* out);               // writes 6271 bytes
void decodeSettings(const uint8_t* in, Settings& s);                // reads 6271 bytes
