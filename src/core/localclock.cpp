#include "localclock.h"

#include "platform/datetime.h"

#include <atomic>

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

// The local time of a time as the time zone rules give it.
std::int64_t rulesLocalSeconds(UnixTime t)
{
    static const std::int64_t epochDay = dayNumber(1970, 1, 1);
    const DateParts p = localPartsFromUnix(t);
    return (dayNumber(p.year, p.month, p.day) - epochDay) * kSecondsPerDay + std::int64_t{p.hour} * 3600 +
           std::int64_t{p.minute} * 60 + p.second;
}

// The stamp of a local time (seconds since the local 1970-01-01), by the
// civil calendar: days since 1 March of year 0 split into 400-year eras.
PackedStamp stampOfLocal(std::int64_t local)
{
    const std::int64_t days = floorDiv(local, kSecondsPerDay);
    const std::int64_t secs = local - days * kSecondsPerDay;
    const std::int64_t z = days + 719468;
    const std::int64_t era = floorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    if (year < 1980 || year > 2107)
        return 0;
    return static_cast<PackedStamp>(year - 1980) << 25 | static_cast<PackedStamp>(month) << 21 |
           static_cast<PackedStamp>(day) << 16 | static_cast<PackedStamp>(secs / 3600) << 11 |
           static_cast<PackedStamp>(secs / 60 % 60) << 5 | static_cast<PackedStamp>(secs % 60 / 2);
}

} // namespace

const LocalClock::Slot* LocalClock::slotOf(UnixTime t)
{
    if (t < -kFarOff || t > kFarOff)
        return nullptr;
    const auto utcDay = static_cast<std::int32_t>(floorDiv(t, kSecondsPerDay));
    Slot& slot = slots_[static_cast<std::uint32_t>(utcDay) % kSlots];
    if (slot.utcDay == utcDay)
        return &slot;
    slot.utcDay = utcDay;
    // Even when the local clock is as far ahead at the middle and the last
    // second of the day as at its first.
    const UnixTime start = std::int64_t{utcDay} * kSecondsPerDay;
    const std::int64_t offset = rulesLocalSeconds(start) - start;
    const bool even = rulesLocalSeconds(start + kSecondsPerDay / 2) - (start + kSecondsPerDay / 2) == offset &&
                      rulesLocalSeconds(start + kSecondsPerDay - 1) - (start + kSecondsPerDay - 1) == offset &&
                      offset > kUneven && offset <= INT32_MAX;
    slot.offset = even ? static_cast<std::int32_t>(offset) : kUneven;
    return &slot;
}

std::int64_t LocalClock::localSeconds(UnixTime t)
{
    const Slot* slot = slotOf(t);
    return slot == nullptr || slot->offset == kUneven ? rulesLocalSeconds(t) : t + slot->offset;
}

PackedStamp LocalClock::stamp(UnixTime t)
{
    if (t == kNoTime)
        return 0;
    const Slot* slot = slotOf(t);
    return slot == nullptr || slot->offset == kUneven ? stampFromUnix(t) : stampOfLocal(t + slot->offset);
}

WalkClocks::WalkClocks()
{
    static std::atomic<std::uint64_t> walks{0};
    walk_ = ++walks;
}
