#pragma once
// Date-time values as the tools keep them: days since 30 December 1899, the
// time of day as the fraction. Conversions here are calendar arithmetic only;
// formatting by the user's conventions lives in RegionalSettings.

#include "fsentry.h"

using DateTime = double;

struct DateParts {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0, msec = 0;
};

bool isValidDate(int year, int month, int day);
bool isValidTime(int hour, int minute, int second);
int daysInMonth(int year, int month);

// Whole-day number of a calendar date (1899-12-30 is day 0).
std::int64_t dayNumber(int year, int month, int day);
DateTime encodeDateTime(const DateParts& parts);
DateParts decodeDateTime(DateTime value);
// 1 for Sunday ... 7 for Saturday.
int dayOfWeek(DateTime value);

// The local date and time of a Unix time, as a date-time value.
DateTime localDateTimeFromUnix(UnixTime t);
DateParts localPartsFromUnix(UnixTime t);
