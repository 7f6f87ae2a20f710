/*
 * Gives the local time of day, unless a test has set fixedNow; passing nullopt to setFixed brings
 * the real clock back.
 */
#include "clock.h"

#include <ctime>

namespace {
std::optional<DateTime> fixedNow;
}

DateTime Clock::now()
{
    if (fixedNow)
        return *fixedNow;
    struct timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    DateParts p = localPartsFromUnix(ts.tv_sec);
    // The seconds come from localPartsFromUnix; the milliseconds are added from the nanoseconds.
    p.msec = static_cast<int>(ts.tv_nsec / 1000000);
    return encodeDateTime(p);
}

void Clock::setFixed(std::optional<DateTime> value)
{
    fixedNow = value;
}
