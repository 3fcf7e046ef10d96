// SPDX-License-Identifier: GPL-3.0-or-later
// The PC speaker and the console bell.
#pragma once

// A tone of the given frequency for the given time; returns when it has sounded.
void soundTone(int frequencyHz, int durationMs);
// The console bell (BEL).
void soundBell();
