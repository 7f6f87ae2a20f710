#pragma once
// Packed stamps: local date and time in the MS-DOS layout (date in the high
// 16 bits, time in the low 16, two-second resolution, 0 = none). A time
// before 1980 or after 2107 has no stamp and gives 0.

#include "platform/datetime.h"
#include "platform/fsentry.h"

#include <cstdint>
#include <string>

using PackedStamp = std::uint32_t;

PackedStamp stampFromUnix(UnixTime t);
PackedStamp AccessStamp(const DirEntry& entry);
PackedStamp CreationStamp(const DirEntry& entry);
PackedStamp WriteStamp(const DirEntry& entry);
// A stamp that does not decode gives 1 January 1980, 00:00.
DateTime StampToDateTime(PackedStamp stamp);
// "" for 0, else the regional short date text.
std::string StampDateText(PackedStamp stamp);
// "" for 0, else the regional time text (noon for a stamp that does not decode).
std::string StampTimeText(PackedStamp stamp);
// The same texts made afresh on each call, past the per-thread cache of
// the two above: for callers that keep their own table of texts by key.
std::string FormatStampDate(PackedStamp stamp);
std::string FormatStampTime(PackedStamp stamp);
// What the date text (the time text) of a stamp depends on: stamps of equal
// keys show equal texts. Keys are below kStampTextKeys; 0 for the stamp 0.
inline constexpr std::uint32_t kStampTextKeys = 0x10001;
std::uint32_t StampDateKey(PackedStamp stamp);
std::uint32_t StampTimeKey(PackedStamp stamp);
