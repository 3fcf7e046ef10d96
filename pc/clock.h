// SPDX-License-Identifier: GPL-3.0-or-later
// The system clock: local date, time and weekday, which a front-end may fix for tests.
#pragma once

struct DateTime {
    int year = 0, month = 0, day = 0;  // 4-digit year, 1..12, 1..31
    int weekday = 0;                   // 0 = Sunday
    int hour = 0, minute = 0, second = 0, hundredths = 0;
};

// DOS date and time: the real local time, or the fixed moment set below (each call ticks).
DateTime readDateTime();

// Fixes the date (and/or the time of day); the clock then stands still until set again.
void setFixedDate(int year, int month, int day);
void setFixedTime(int hour, int minute, int second);
// Lets the clock follow the real time again, as it does at start.
void followRealClock();

// Day of the week of a date from the system's calendar, 0 = Sunday.
int weekdayOf(int year, int month, int day);
