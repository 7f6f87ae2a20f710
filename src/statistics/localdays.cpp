/*
 * Turns file times into a local day number and hour through a LocalClock, marking times outside
 * 1980–2107 as unstamped.
 */
#include "localdays.h"

#include "platform/datetime.h"

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// Rounds toward minus infinity. For example, floorDiv(-1, 86400) is -1, so one second before the
// epoch falls on the previous day rather than day zero.
std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

LocalDayHour dayHour(std::int64_t local)
{
    static const std::int64_t epochDay = dayNumber(1970, 1, 1);
    static const std::int64_t firstStamped = dayNumber(1980, 1, 1);
    static const std::int64_t lastStamped = dayNumber(2107, 12, 31);
    const std::int64_t day = epochDay + floorDiv(local, kSecondsPerDay);
    if (day < firstStamped || day > lastStamped)
        return {};
    // Seconds into the local day divided by 3600, giving an hour from 0 to 23.
    return {true, day, static_cast<int>((local - (day - epochDay) * kSecondsPerDay) / 3600)};
}

} // namespace

LocalDayHour LocalDays::of(UnixTime t)
{
    if (t == kNoTime)
        return {};
    return dayHour(clock_.localSeconds(t));
}
