// SPDX-License-Identifier: GPL-3.0-or-later
#include "tui/desktop.h"

#include "pc/clock.h"
#include "tui/textscreen.h"

// Paints the desktop and keeps its date and time current around the day count held here. dayNumber
// packs a date into such a count and decodeDayNumber unpacks it for the weekday and date texts.
// drawDesktop paints from the stored day, while updateStatusClock compares it with the clock and
// replaces it.
uint16_t shownDay = 0;

namespace {

const uint16_t DaysBeforeMonth[2][14] = {
    {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},  // common year, entries 1..13
    {0, 0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},  // leap year
};

const char* const WeekdayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Keeps the index inside the table, entry 13 included: day 1 of month 13 comes out as 1 January of
// the next year.
int clampMonth(int m) { return m < 1 ? 1 : m > 13 ? 13 : m; }

}  // namespace

uint16_t dayNumber(int d, int m, int y) {
    uint16_t q = uint16_t(y / 4), r = uint16_t(y % 4);
    m = clampMonth(m);
    if (r == 0) return uint16_t(1461 * q + DaysBeforeMonth[1][m] + d);
    if (r == 1) return uint16_t(1461 * q + 366 + DaysBeforeMonth[0][m] + d);
    return uint16_t(1461 * q + 366 + (r - 1) * 365 + DaysBeforeMonth[0][m] + d);
}

void decodeDayNumber(uint16_t n, int& years, int& month, int& day) {
    int y = 4 * (n / 1461), rest = n % 1461;
    if (rest >= 366) {
        ++y;
        rest -= 366;
        while (rest >= 365) ++y, rest -= 365;
    }
    // The last day of a year leaves no remainder: 366 gives y = 1 and rest 0, which is 31 December
    // of year 0.
    if (rest == 0) {
        years = y - 1;
        month = 12;
        day = 31;
        return;
    }
    const uint16_t* table = DaysBeforeMonth[y % 4 == 0 ? 1 : 0];
    // The strict comparison keeps a month's last day in that month: rest 31 stays in January, 32
    // is 1 February.
    int m = 1;
    while (m < 12 && table[m + 1] < rest) ++m;
    years = y;
    month = m;
    day = rest - table[m];
}

void showWeekday(uint16_t n, int x, int y) {
    writeChars(x, y, "         ");
    int years, month, day;
    decodeDayNumber(n, years, month, day);
    std::string name = WeekdayNames[weekdayOf(1900 + years, month, day)];
    writeChars(x + 9 - int(name.size()), y, name);
}

void showDate(uint16_t n, int x, int y) {
    if (n == 0) {
        writeChars(x, y, "-");
        return;
    }
    int years, month, day;
    decodeDayNumber(n, years, month, day);
    writeChars(x, y, intToTextZero(day, 2) + "/" + intToTextZero(month, 2) + "/" + intToTextZero(years, 2));
}

void drawDesktop() {
    fillScreen(activeScheme.desktopChar(), activeScheme.background());
    centredLine(1, "T.A.V. - Tavrolan ", activeScheme.notes());
    fillRun(1, 25, 80, ' ', activeScheme.notes());
    writeChars(2, 25, "Lumidax  ");
    showWeekday(shownDay, 62, 25);
    showDate(shownDay, 72, 25);
}

void updateStatusClock() {
    DateTime now = readDateTime();
    int years, month, day;
    decodeDayNumber(shownDay, years, month, day);
    if (day != now.day) {
        shownDay = dayNumber(now.day, now.month, now.year - 1900);
        showWeekday(shownDay, 62, 25);
        showDate(shownDay, 72, 25);
    }
    // The hour is padded with a blank, so the time covers the same 8 cells at each step and leaves
    // no old digit behind.
    writeChars(52, 25, intToText(now.hour, 2) + ":" + intToTextZero(now.minute, 2) + ":" + intToTextZero(now.second, 2));
}
