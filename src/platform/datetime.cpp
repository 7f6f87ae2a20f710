/*
 * Converts between calendar parts and DateTime, a day count held in a double whose fraction is the
 * time of day. daysFromCivil and civilFromDays work on years that start in March, grouped in
 * 400-year eras, so the leap day falls at a year's end. kUnixDay0 shifts their Unix-based counts
 * into this day count. Decoding truncates to the day and rebuilds hours to milliseconds from the
 * fraction's magnitude.
 */
#include "datetime.h"

#include <cmath>
#include <ctime>

namespace {

// Days from 1970-01-01 to a civil date (proleptic Gregorian), after H. Hinnant.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // Counting years from March puts February 29 last: 2024-02-10 is counted in year 2023.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // March 1 is day 0 of the shifted year; January 1 is (153 * 10 + 2) / 5 = 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01: y = 1969, era 4, yoe 369, doy 306, doe 135080, and 4 * 146097 + 135080 -
    // 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, int& year, int& month, int& day)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
    month = static_cast<int>(m);
    day = static_cast<int>(d);
}

constexpr std::int64_t kUnixDay0 = 25569; // day number of 1970-01-01

} // namespace

bool isValidDate(int year, int month, int day)
{
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month);
}

bool isValidTime(int hour, int minute, int second)
{
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

int daysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    // 1900 is not a leap year, 2000 is.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return days[month - 1] + (month == 2 && leap ? 1 : 0);
}

std::int64_t dayNumber(int year, int month, int day)
{
    return daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kUnixDay0;
}

DateTime encodeDateTime(const DateParts& p)
{
    const double days = static_cast<double>(dayNumber(p.year, p.month, p.day));
    const double frac = (p.hour * 3600000.0 + p.minute * 60000.0 + p.second * 1000.0 + p.msec) / 86400000.0;
    // Before day 0 the fraction counts away from zero, as the day count does.
    return days >= 0 ? days + frac : days - frac;
}

DateParts decodeDateTime(DateTime value)
{
    DateParts p;
    // For -1.25 the day is -1 and the fraction 0.25 gives 06:00:00.000.
    const double whole = std::trunc(value);
    civilFromDays(static_cast<std::int64_t>(whole) - kUnixDay0, p.year, p.month, p.day);
    auto ms = static_cast<std::int64_t>(std::llround(std::fabs(value - whole) * 86400000.0));
    // A fraction that rounds up to a whole day would give hour 24; it stays at 23:59:59.999.
    if (ms >= 86400000)
        ms = 86399999;
    p.hour = static_cast<int>(ms / 3600000);
    p.minute = static_cast<int>(ms / 60000 % 60);
    p.second = static_cast<int>(ms / 1000 % 60);
    p.msec = static_cast<int>(ms % 1000);
    return p;
}

int dayOfWeek(DateTime value)
{
    // Day 0 (1899-12-30) was a Saturday.
    const auto day = static_cast<std::int64_t>(std::trunc(value));
    // Adding 7 keeps the remainder in 0..6 for days before day 0; day 0 gives 6, so a Saturday
    // returns 7 and a Sunday 1.
    const std::int64_t dow = ((day - 1) % 7 + 7) % 7; // 0 = Sunday
    return static_cast<int>(dow) + 1;
}

DateParts localPartsFromUnix(UnixTime t)
{
    DateParts p;
    const auto tt = static_cast<time_t>(t);
    struct tm tmv {};
    // When the time cannot be converted, the default parts are returned.
    if (localtime_r(&tt, &tmv) == nullptr)
        return p;
    p.year = tmv.tm_year + 1900;
    p.month = tmv.tm_mon + 1;
    p.day = tmv.tm_mday;
    p.hour = tmv.tm_hour;
    p.minute = tmv.tm_min;
    // A leap second of 60 becomes 59, keeping the second within the range isValidTime accepts.
    p.second = tmv.tm_sec > 59 ? 59 : tmv.tm_sec;
    return p;
}

DateTime localDateTimeFromUnix(UnixTime t)
{
    return encodeDateTime(localPartsFromUnix(t));
}
