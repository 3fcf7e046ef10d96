// SPDX-License-Identifier: GPL-3.0-or-later
#include "pc/clock.h"

#include "pc/frontend.h"
#include "pc/os.h"

namespace {
// The host's clock is read, then the date half and the time half are each overwritten from one
// shared stored moment when their flag is set. The setters raise separate flags, so either half
// can stand still while the other runs on.
bool dateFixed = false, timeFixed = false;
DateTime fixedMoment;
}  // namespace

int weekdayOf(int year, int month, int day) { return os::weekdayOf(year, month, day); }

DateTime readDateTime() {
    platformTick();
    os::LocalTime now = os::localTime();
    DateTime d;
    d.year = now.year;
    d.month = now.month;
    d.day = now.day;
    d.hour = now.hour;
    d.minute = now.minute;
    d.second = now.second;
    d.hundredths = now.hundredths;
    if (dateFixed) {
        d.year = fixedMoment.year;
        d.month = fixedMoment.month;
        d.day = fixedMoment.day;
    }
    if (timeFixed) {
        d.hour = fixedMoment.hour;
        d.minute = fixedMoment.minute;
        d.second = fixedMoment.second;
        // A fixed time carries no hundredths, and the running ones would make two reads of it
        // differ.
        d.hundredths = 0;
    }
    // Worked out after the overrides, so that it belongs to a fixed date and not to today.
    d.weekday = weekdayOf(d.year, d.month, d.day);
    return d;
}

void setFixedDate(int year, int month, int day) {
    dateFixed = true;
    fixedMoment.year = year;
    fixedMoment.month = month;
    fixedMoment.day = day;
}

void setFixedTime(int hour, int minute, int second) {
    timeFixed = true;
    fixedMoment.hour = hour;
    fixedMoment.minute = minute;
    fixedMoment.second = second;
}

void followRealClock() { dateFixed = timeFixed = false; }
