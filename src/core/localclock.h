#pragma once
// The local clock of file times. Asking the time zone rules costs more than
// everything else a scan does with a file, while the files of a tree share
// few days: each UTC day is converted once, and the times inside it are
// counted on from its start. A day the local clock does not run through
// evenly (a change to or from summer time, a leap second) is converted time
// by time. A clock is used by one thread at a time.

#include "core/stamps.h"
#include "platform/fsentry.h"

#include <cstdint>
#include <optional>
#include <vector>

class LocalClock {
public:
    // The time as the local clock shows it, in seconds since the local
    // 1 January 1970, 00:00.
    std::int64_t localSeconds(UnixTime t);
    // The stamp of a time, as stampFromUnix gives it (0 for kNoTime).
    PackedStamp stamp(UnixTime t);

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

    // The slot of the day of t, or nullptr for a time too far off for day
    // arithmetic.
    const Slot* slotOf(UnixTime t);

    std::vector<Slot> slots_ = std::vector<Slot>(kSlots);
};

// The clocks of one walk whose readers convert file times side by side:
// each thread gets a T (a LocalClock, or an object that holds one) of its
// own, made afresh for each walk, as the time zone may have changed since
// the last one.
class WalkClocks {
public:
    WalkClocks();
    // The calling thread's T for this walk.
    template <typename T> T& ofThisThread() const
    {
        thread_local std::uint64_t walk = 0;
        thread_local std::optional<T> clock;
        if (!clock || walk != walk_) {
            clock.emplace();
            walk = walk_;
        }
        return *clock;
    }

private:
    std::uint64_t walk_;
};
