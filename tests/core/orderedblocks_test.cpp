#include "core/orderedblocks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace {

// The writer sees every row once, in order, however the blocks' formatting
// is spread over the threads and however long each block takes; the blocks
// come whole and never more than rowsPerBlock rows at a time.
TEST(FormatBlocksInOrder, WritesEveryRowOnceInOrder)
{
    struct Case {
        std::size_t count;
        std::size_t rowsPerBlock;
    };
    for (const Case c : {Case{0, 4}, Case{1, 4}, Case{4, 4}, Case{5, 4}, Case{3001, 7}, Case{50, 1}, Case{9, 0}}) {
        SCOPED_TRACE(std::to_string(c.count) + " rows, " + std::to_string(c.rowsPerBlock) + " a block");
        std::mutex mutex;
        std::set<std::thread::id> formatters;
        std::string written;
        std::size_t writes = 0;
        const std::thread::id caller = std::this_thread::get_id();
        bool writtenElsewhere = false;
        FormatBlocksInOrder(
            c.count, c.rowsPerBlock,
            [&](std::size_t begin, std::size_t end, std::string& text) {
                // Later blocks are quicker, so they are done before earlier ones.
                std::this_thread::sleep_for(std::chrono::microseconds((begin * 7) % 300));
                for (std::size_t i = begin; i < end; ++i)
                    text += std::to_string(i) + "\n";
                const std::lock_guard lock(mutex);
                formatters.insert(std::this_thread::get_id());
            },
            [&](std::string_view text) {
                writtenElsewhere = writtenElsewhere || std::this_thread::get_id() != caller;
                ++writes;
                written.append(text);
            });
        std::string expected;
        for (std::size_t i = 0; i < c.count; ++i)
            expected += std::to_string(i) + "\n";
        EXPECT_EQ(written, expected);
        const std::size_t perBlock = std::max<std::size_t>(c.rowsPerBlock, 1);
        EXPECT_EQ(writes, (c.count + perBlock - 1) / perBlock);
        EXPECT_FALSE(writtenElsewhere);
    }
}

} // namespace
