#pragma once
// The local day and hour of file times, as the statistics tables sort them
// by age and by hour, read off a LocalClock.

#include "core/localclock.h"
#include "platform/fsentry.h"

#include <cstdint>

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
    LocalClock clock_;
};
