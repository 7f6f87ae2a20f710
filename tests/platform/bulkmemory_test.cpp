#include "platform/bulkmemory.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <numeric>
#include <vector>

namespace {

// Large blocks start on a huge-page boundary and hold every byte asked for;
// the trimming around them must leave the block itself mapped.
TEST(BulkMemory, BlocksOfEverySizeHoldTheirBytesAndLargeOnesStartOnAHugePage)
{
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    for (const std::size_t bytes : {std::size_t{1}, kMiB - 1, kMiB, 2 * kMiB, 3 * kMiB + 5}) {
        SCOPED_TRACE(bytes);
        auto* block = static_cast<unsigned char*>(AllocateBulk(bytes));
        if (bytes >= kMiB) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % (2 * kMiB), 0u);
        }
        for (std::size_t i = 0; i < bytes; ++i)
            block[i] = static_cast<unsigned char>(i * 7);
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < bytes; ++i)
            wrong += block[i] != static_cast<unsigned char>(i * 7) ? 1 : 0;
        EXPECT_EQ(wrong, 0u);
        FreeBulk(block, bytes);
    }
}

TEST(BulkMemory, AVectorKeepsItsElementsAsItGrowsPastABulkBlock)
{
    std::vector<std::uint32_t, BulkAllocator<std::uint32_t>> numbers;
    for (std::uint32_t i = 0; i < 1'000'000; ++i)
        numbers.push_back(i);
    std::vector<std::uint32_t> expected(numbers.size());
    std::iota(expected.begin(), expected.end(), 0u);
    EXPECT_TRUE(std::equal(numbers.begin(), numbers.end(), expected.begin(), expected.end()));
}

} // namespace
