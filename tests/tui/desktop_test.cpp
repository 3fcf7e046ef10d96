// SPDX-License-Identifier: GPL-3.0-or-later
// Day numbers, the status line and its clock.
#include <gtest/gtest.h>

#include "pc/clock.h"
#include "tests/harness.h"
#include "tui/desktop.h"
#include "tui/textscreen.h"

namespace {

// Checks the conversion between calendar dates and 16-bit day numbers in both directions, and what
// row 25 shows when the desktop is drawn and its clock updated under a fixed date and time. The
// date table is read both ways, while the status test carries one screen through successive clock
// updates.
struct DayCase {
    int day, month, years;
    uint16_t number;
};

TEST(DayNumbers, EncodeAndDecode) {
    // Years count from 1900, and that year has 366 days here: 31/12/1 is 366 + 365 = 731.
    const DayCase cases[] = {
        {1, 1, 0, 1},        {29, 2, 4, 1521},     {31, 12, 3, 1461},  {1, 1, 100, 36526},
        {31, 12, 1, 731},    {1, 1, 2, 732},       {5, 3, 124, 45356}, {1, 1, 179, 65381},
    };
    for (const DayCase& c : cases) {
        EXPECT_EQ(dayNumber(c.day, c.month, c.years), c.number) << c.day << "/" << c.month << "/" << c.years;
        int y, m, d;
        decodeDayNumber(c.number, y, m, d);
        EXPECT_EQ(y, c.years);
        EXPECT_EQ(m, c.month);
        EXPECT_EQ(d, c.day);
    }
}

TEST(StatusLine, WeekdayDateAndTime) {
    resetMachine();
    useScript("");
    fillRun(72, 25, 9, 'x', 0x1F);
    // Day number 0 writes a single dash and leaves the other eight cells as they were.
    showDate(0, 72, 25);
    EXPECT_EQ(screenRow(25).substr(71), "-xxxxxxxx");
    setFixedDate(2024, 3, 5);
    setFixedTime(9, 5, 7);
    shownDay = dayNumber(5, 3, 124);
    drawDesktop();
    updateStatusClock();
    EXPECT_EQ(screenRow(25).substr(51), " 9:05:07    Tuesday 05/03/124");
    // Only the day of the month is compared: a changed month waits for a changed day.
    setFixedDate(2024, 4, 5);
    setFixedTime(23, 59, 0);
    updateStatusClock();
    EXPECT_EQ(screenRow(25).substr(51), "23:59:00    Tuesday 05/03/124");
    setFixedDate(2024, 4, 6);
    updateStatusClock();
    EXPECT_EQ(screenRow(25).substr(51), "23:59:00   Saturday 06/04/124");
    EXPECT_EQ(attrAt(70, 25), 0x1F);
}

}  // namespace
