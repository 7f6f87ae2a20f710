#pragma once
// "Now" for every tool. Tests fix it so that relative dates, the tally's day
// and printed stamps are predictable.

#include "datetime.h"

#include <optional>

class Clock {
public:
    // The current local date and time, or the fixed value when one is set.
    static DateTime now();
    static void setFixed(std::optional<DateTime> value);
};
