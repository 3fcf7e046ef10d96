/*
 * Reads the host's local time, then overwrites the date part, the time part or both with values a
 * caller has fixed.
 */
#include "pc/clock.h"

#include <ctime>

#include "pc/frontend.h"

namespace {
// Separate flags, so with only the time fixed the date still moves on at real midnight.
bool dateFixed = false, timeFixed = false;
DateTime fixedMoment;
}  // namespace

int weekdayOf(int year, int month, int day) {
    std::tm t{};
    // tm counts years from 1900 and months from 0: March 2024 goes in as 124 and 2.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    time_t s = timegm(&t);  // normalises and fills tm_wday; nothing global changes
    std::tm out{};
    gmtime_r(&s, &out);
    return out.tm_wday;
}

DateTime readDateTime() {
    platformTick();
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    DateTime d;
    d.year = local.tm_year + 1900;
    d.month = local.tm_mon + 1;
    d.day = local.tm_mday;
    d.hour = local.tm_hour;
    d.minute = local.tm_min;
    d.second = local.tm_sec;
    // Truncates, so 987654321 ns gives 98 and the result stays within 0..99.
    d.hundredths = int(now.tv_nsec / 10000000);
    if (dateFixed) {
        d.year = fixedMoment.year;
        d.month = fixedMoment.month;
        d.day = fixedMoment.day;
    }
    if (timeFixed) {
        d.hour = fixedMoment.hour;
        d.minute = fixedMoment.minute;
        d.second = fixedMoment.second;
        d.hundredths = 0;
    }
    // Comes after the overrides, so the weekday belongs to a fixed date, not to today's.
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
