#include "stamps.h"

#include "platform/regional.h"

#include <memory>
#include <vector>

namespace {

constexpr DateTime kFirstOf1980 = 29221; // 1 January 1980, 00:00
constexpr std::uint16_t kFirstOf1980Half = (1 << 5) | 1;
constexpr std::uint16_t kNoonHalf = 12 << 11;

std::uint16_t dateHalf(PackedStamp s)
{
    return static_cast<std::uint16_t>(s >> 16);
}

std::uint16_t timeHalf(PackedStamp s)
{
    return static_cast<std::uint16_t>(s & 0xFFFF);
}

DateParts decodeDateHalf(std::uint16_t half)
{
    DateParts p;
    p.year = 1980 + (half >> 9);
    p.month = (half >> 5) & 0x0F;
    p.day = half & 0x1F;
    p.hour = 0;
    p.minute = 0;
    p.second = 0;
    return p;
}

void decodeTimeHalf(std::uint16_t half, DateParts& p)
{
    p.hour = half >> 11;
    p.minute = (half >> 5) & 0x3F;
    p.second = (half & 0x1F) * 2;
}

bool dateHalfValid(std::uint16_t half)
{
    const DateParts p = decodeDateHalf(half);
    return isValidDate(p.year, p.month, p.day);
}

bool timeHalfValid(std::uint16_t half)
{
    DateParts p;
    decodeTimeHalf(half, p);
    return isValidTime(p.hour, p.minute, p.second);
}

// Formatted texts of each 16-bit half, filled on first use. A scan shows
// three dates per file for a million files, and files share few distinct
// dates and times, so nearly every call is a table lookup. The tables start
// again when the regional settings change; each thread keeps its own.
class StampTextCache {
public:
    const std::string& dateText(std::uint16_t half)
    {
        refresh();
        auto& slot = dates_[half];
        if (!slot) {
            const DateParts p = decodeDateHalf(half);
            slot = std::make_unique<std::string>(RegionalSettings::current().formatShortDate(encodeDateTime(p)));
        }
        return *slot;
    }

    const std::string& timeText(std::uint16_t half)
    {
        refresh();
        auto& slot = times_[half];
        if (!slot) {
            DateParts p = decodeDateHalf(kFirstOf1980Half);
            decodeTimeHalf(half, p);
            slot = std::make_unique<std::string>(RegionalSettings::current().formatTime(encodeDateTime(p)));
        }
        return *slot;
    }

private:
    void refresh()
    {
        const unsigned generation = RegionalSettings::generation();
        if (dates_.empty() || generation != generation_) {
            dates_.clear();
            times_.clear();
            dates_.resize(0x10000);
            times_.resize(0x10000);
            generation_ = generation;
        }
    }

    std::vector<std::unique_ptr<std::string>> dates_;
    std::vector<std::unique_ptr<std::string>> times_;
    unsigned generation_ = 0;
};

StampTextCache& textCache()
{
    thread_local StampTextCache cache;
    return cache;
}

bool decodes(PackedStamp s)
{
    return dateHalfValid(dateHalf(s)) && timeHalfValid(timeHalf(s));
}

PackedStamp stampOrZero(UnixTime t)
{
    return t == kNoTime ? 0 : stampFromUnix(t);
}

} // namespace

PackedStamp stampFromUnix(UnixTime t)
{
    const DateParts p = localPartsFromUnix(t);
    if (p.year < 1980 || p.year > 2107)
        return 0;
    return static_cast<PackedStamp>(p.year - 1980) << 25 | static_cast<PackedStamp>(p.month) << 21 |
           static_cast<PackedStamp>(p.day) << 16 | static_cast<PackedStamp>(p.hour) << 11 |
           static_cast<PackedStamp>(p.minute) << 5 | static_cast<PackedStamp>(p.second / 2);
}

PackedStamp AccessStamp(const DirEntry& entry)
{
    return stampOrZero(entry.accessTime);
}

PackedStamp CreationStamp(const DirEntry& entry)
{
    return stampOrZero(entry.creationTime);
}

PackedStamp WriteStamp(const DirEntry& entry)
{
    return stampOrZero(entry.writeTime);
}

DateTime StampToDateTime(PackedStamp stamp)
{
    if (!decodes(stamp))
        return kFirstOf1980;
    DateParts p = decodeDateHalf(dateHalf(stamp));
    decodeTimeHalf(timeHalf(stamp), p);
    return encodeDateTime(p);
}

std::string StampDateText(PackedStamp stamp)
{
    if (stamp == 0)
        return {};
    return textCache().dateText(decodes(stamp) ? dateHalf(stamp) : kFirstOf1980Half);
}

std::uint32_t StampDateKey(PackedStamp stamp)
{
    return stamp == 0 ? 0 : 1u + (decodes(stamp) ? dateHalf(stamp) : kFirstOf1980Half);
}

std::uint32_t StampTimeKey(PackedStamp stamp)
{
    return stamp == 0 ? 0 : 1u + (decodes(stamp) ? timeHalf(stamp) : kNoonHalf);
}

std::string StampTimeText(PackedStamp stamp)
{
    if (stamp == 0)
        return {};
    return textCache().timeText(decodes(stamp) ? timeHalf(stamp) : kNoonHalf);
}
