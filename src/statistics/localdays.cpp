#include "localdays.h"

#include "platform/datetime.h"

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// Times further off than this (34,000 years) are converted time by time: their
// day numbers fit the slots' 32 bits.
constexpr std::int64_t kFarOff = std::int64_t{1} << 40;

std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The local time of a time as the time zone rules give it, in seconds since
// the local 1 January 1970, 00:00.
std::int64_t localSeconds(UnixTime t)
{
    static const std::int64_t epochDay = dayNumber(1970, 1, 1);
    const DateParts p = localPartsFromUnix(t);
    return (dayNumber(p.year, p.month, p.day) - epochDay) * kSecondsPerDay + std::int64_t{p.hour} * 3600 +
           std::int64_t{p.minute} * 60 + p.second;
}

LocalDayHour dayHour(std::int64_t local)
{
    static const std::int64_t epochDay = dayNumber(1970, 1, 1);
    static const std::int64_t firstStamped = dayNumber(1980, 1, 1);
    static const std::int64_t lastStamped = dayNumber(2107, 12, 31);
    const std::int64_t day = epochDay + floorDiv(local, kSecondsPerDay);
    if (day < firstStamped || day > lastStamped)
        return {};
    return {true, day, static_cast<int>((local - (day - epochDay) * kSecondsPerDay) / 3600)};
}

} // namespace

LocalDays::Slot& LocalDays::slotOf(std::int32_t utcDay)
{
    Slot& slot = slots_[static_cast<std::uint32_t>(utcDay) % kSlots];
    if (slot.utcDay == utcDay)
        return slot;
    slot.utcDay = utcDay;
    // Even when the local clock is as far ahead at the middle and the last
    // second of the day as at its first.
    const UnixTime start = std::int64_t{utcDay} * kSecondsPerDay;
    const std::int64_t offset = localSeconds(start) - start;
    const bool even = localSeconds(start + kSecondsPerDay / 2) - (start + kSecondsPerDay / 2) == offset &&
                      localSeconds(start + kSecondsPerDay - 1) - (start + kSecondsPerDay - 1) == offset &&
                      offset > kUneven && offset <= INT32_MAX;
    slot.offset = even ? static_cast<std::int32_t>(offset) : kUneven;
    return slot;
}

LocalDayHour LocalDays::of(UnixTime t)
{
    if (t == kNoTime)
        return {};
    if (t < -kFarOff || t > kFarOff)
        return dayHour(localSeconds(t)); // no day arithmetic near the ends of the range
    const auto utcDay = static_cast<std::int32_t>(floorDiv(t, kSecondsPerDay));
    const Slot& slot = slotOf(utcDay);
    return dayHour(slot.offset == kUneven ? localSeconds(t) : t + slot.offset);
}
