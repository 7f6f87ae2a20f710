#include "stamps.h"

#include "platform/regional.h"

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

std::string formatDateHalf(std::uint16_t half)
{
    return RegionalSettings::current().formatShortDate(encodeDateTime(decodeDateHalf(half)));
}

std::string formatTimeHalf(std::uint16_t half)
{
    DateParts p = decodeDateHalf(kFirstOf1980Half);
    decodeTimeHalf(half, p);
    return RegionalSettings::current().formatTime(encodeDateTime(p));
}

// Formatted texts of each 16-bit half, filled on first use. A scan shows
// three dates per file for a million files, and files share few distinct
// dates and times, so nearly every call is a table lookup. Times are the
// exception: a large tree shows tens of thousands of them, so the texts sit
// back to back in one buffer, found through four bytes a half, rather than
// in a string each. The tables start again when the regional settings
// change; each thread keeps its own.
class StampTextCache {
public:
    std::string dateText(std::uint16_t half)
    {
        return text(dates_, half, [half] { return formatDateHalf(half); });
    }

    std::string timeText(std::uint16_t half)
    {
        return text(times_, half, [half] { return formatTimeHalf(half); });
    }

private:
    // A half's place in the buffer: the offset in the high bits, the length
    // in the low ones; 0 until the half is formatted. A text too long for
    // that, or one past a full buffer, is formatted on every call instead.
    static constexpr unsigned kLengthBits = 8;
    static constexpr std::uint32_t kMaxLength = (1u << kLengthBits) - 1;
    static constexpr size_t kMaxBuffer = size_t{1} << (32 - kLengthBits);
    struct Table {
        std::vector<std::uint32_t> places;
        std::string texts;
    };

    template <typename Format> std::string text(Table& table, std::uint16_t half, const Format& format)
    {
        refresh();
        std::uint32_t& place = table.places[half];
        if (place == 0) {
            std::string formatted = format();
            if (formatted.empty() || formatted.size() > kMaxLength ||
                table.texts.size() + formatted.size() > kMaxBuffer)
                return formatted;
            place = static_cast<std::uint32_t>(table.texts.size() << kLengthBits | formatted.size());
            table.texts += formatted;
            return formatted;
        }
        return table.texts.substr(place >> kLengthBits, place & kMaxLength);
    }

    void refresh()
    {
        const unsigned generation = RegionalSettings::generation();
        if (dates_.places.empty() || generation != generation_) {
            for (Table* table : {&dates_, &times_}) {
                table->places.assign(0x10000, 0);
                table->texts.clear();
            }
            generation_ = generation;
        }
    }

    Table dates_;
    Table times_;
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

// The half a stamp shows: one that does not decode shows 1 January 1980
// (its date) and noon (its time).
std::uint16_t shownDateHalf(PackedStamp stamp)
{
    return decodes(stamp) ? dateHalf(stamp) : kFirstOf1980Half;
}

std::uint16_t shownTimeHalf(PackedStamp stamp)
{
    return decodes(stamp) ? timeHalf(stamp) : kNoonHalf;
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
    return stamp == 0 ? std::string() : textCache().dateText(shownDateHalf(stamp));
}

std::string FormatStampDate(PackedStamp stamp)
{
    return stamp == 0 ? std::string() : formatDateHalf(shownDateHalf(stamp));
}

std::uint32_t StampDateKey(PackedStamp stamp)
{
    return stamp == 0 ? 0 : 1u + shownDateHalf(stamp);
}

std::uint32_t StampTimeKey(PackedStamp stamp)
{
    return stamp == 0 ? 0 : 1u + shownTimeHalf(stamp);
}

std::string StampTimeText(PackedStamp stamp)
{
    return stamp == 0 ? std::string() : textCache().timeText(shownTimeHalf(stamp));
}

std::string FormatStampTime(PackedStamp stamp)
{
    return stamp == 0 ? std::string() : formatTimeHalf(shownTimeHalf(stamp));
}
