/*
 * Checks day serial numbers, which count whole days from 1899-12-30 and carry the time of day as
 * the fraction, and the regional formatting and parsing built on them. The regional tests compare
 * exact strings.
 */
#include "platform/clock.h"
#include "platform/datetime.h"
#include "platform/regional.h"

#include <gtest/gtest.h>

TEST(DateTime, DayNumbersMatchTheDelphiEpoch)
{
    EXPECT_EQ(dayNumber(1899, 12, 30), 0);
    EXPECT_EQ(dayNumber(1900, 1, 1), 2);
    EXPECT_EQ(dayNumber(1970, 1, 1), 25569);
    EXPECT_EQ(dayNumber(2026, 12, 16), 46372);
    // The fraction .75 of a day is 18 hours, so day 46372 at .75 decodes to hour 18.
    const DateParts p = decodeDateTime(46372.75);
    EXPECT_EQ(p.year, 2026);
    EXPECT_EQ(p.month, 12);
    EXPECT_EQ(p.day, 16);
    EXPECT_EQ(p.hour, 18);
    EXPECT_EQ(dayOfWeek(46372), 4); // a Wednesday
}

TEST(Regional, UnitedStatesFormatsAndReadsBack)
{
    const auto us = RegionalSettings::unitedStates();
    const DateTime t = encodeDateTime({2026, 3, 7, 15, 4, 9, 0});
    EXPECT_EQ(us.formatShortDate(t), "3/7/26");
    EXPECT_EQ(us.formatTime(t), "3:04:09 PM");
    EXPECT_EQ(us.formatTime(encodeDateTime({2026, 3, 7, 0, 0, 0, 0})), "12:00:00 AM");

    struct Case {
        const char* text;
        bool ok;
        int year, month, day;
    };
    // The two-digit years show the pivot: 79 reads as 2079 and 80 as 1980. A day past the month's
    // end, extra fields, letters, empty text and a month too large for its field all fail.
    const Case cases[] = {
        {"3/7/26", true, 2026, 3, 7},     {"12/31/79", true, 2079, 12, 31}, {"1/1/80", true, 1980, 1, 1},
        {"2/29/2024", true, 2024, 2, 29}, {"2/30/2024", false, 0, 0, 0},    {"", false, 0, 0, 0},
        {"abc", false, 0, 0, 0},          {"1/2/3/4", false, 0, 0, 0},      {"99999999999/1/1", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        DateTime out = -1;
        EXPECT_EQ(us.parseShortDate(c.text, out), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(out, dayNumber(c.year, c.month, c.day)) << c.text;
        }
    }
}

TEST(Regional, SystemLocaleDropsTheTimeZone)
{
    const auto s = RegionalSettings::fromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(s.shortDateFormat, "M/d/yy");
    EXPECT_EQ(s.timeFormat, "h:mm:ss AP");
    EXPECT_EQ(s.thousandSeparator, ",");
}
