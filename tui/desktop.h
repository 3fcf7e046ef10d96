// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop behind every window: pattern, title bar, status line with a running clock,
// and the program's own day numbers (days from 1 January 1900, every fourth year a leap year).
#pragma once

#include <cstdint>

// Day number of the date shown on the status line. Toolkit state: the clock that every key
// wait keeps running (updateStatusClock) reads and advances it, below any dialog that waits.
extern uint16_t shownDay;

// Paints desktop, title bar and status line with the weekday and date of shownDay.
void drawDesktop();
// One clock step: weekday and date when the day of the month changed, and always the time.
void updateStatusClock();
// Blanks 9 cells from (x, y) and writes the weekday name of day n right-aligned in them.
void showWeekday(uint16_t n, int x, int y);
// Writes day n as dd/mm/yy at (x, y), or "-" for day 0.
void showDate(uint16_t n, int x, int y);

// Day number of a date: day 1..31, month 1..12, years since 1900 (16-bit arithmetic).
uint16_t dayNumber(int day, int month, int years);
// The inverse of dayNumber.
void decodeDayNumber(uint16_t n, int& years, int& month, int& day);
