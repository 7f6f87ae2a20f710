#pragma once
// The local day and hour of file times, as the statistics tables sort them
// by age and by hour. Asking the time zone rules costs more than everything
// else a run does with a file, while the files of a tree share few days: each
// UTC day is converted once, and the times inside it are counted on from its
// start. A day the local clock does not run through evenly (a change to or
// from summer time, a leap second) is converted time by time.

#include "platform/fsentry.h"

#include <cstdint>
#include <vector>

// A file time as the tables use it: stamped when it is known and its local
// year lies from 1980 to 2107 (the years a stamp holds), then its local day
// (see dayNumber) and hour.
struct LocalDayHour {
    bool stamped = false;
    std::int64_t day = 0;
    int hour = 0;
};

class LocalDays {
public:
    LocalDayHour of(UnixTime t);

private:
    // A UTC day and how far the local clock is ahead of UTC all through it;
    // kUneven when it does not run through the day evenly.
    struct Slot {
        std::int32_t utcDay = INT32_MIN;
        std::int32_t offset = 0;
    };
    static constexpr std::int32_t kUneven = INT32_MIN;
    // A slot for every day of 44 years: the times of a tree mostly lie closer together.
    static constexpr size_t kSlots = 16384;

    Slot& slotOf(std::int32_t utcDay);

    std::vector<Slot> slots_ = std::vector<Slot>(kSlots);
};
