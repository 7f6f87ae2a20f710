#include "platform/bulkmemory.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <numeric>
#include <sys/mman.h>
#include <unistd.h>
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

// Releasing the tail of a block keeps every byte before the cut, frees the
// whole pages after it (including those of a huge page the cut falls in),
// and leaves the block usable past the cut.
TEST(BulkMemory, ReleasingATailKeepsTheBytesBeforeItAndFreesThePagesAfterIt)
{
    constexpr std::size_t kBytes = std::size_t{4} << 20;
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    for (const std::size_t used : {std::size_t{0}, std::size_t{5000}, (std::size_t{2} << 20) + 1, kBytes}) {
        SCOPED_TRACE(used);
        auto* block = static_cast<unsigned char*>(AllocateBulk(kBytes));
        for (std::size_t i = 0; i < kBytes; ++i)
            block[i] = static_cast<unsigned char>(i * 7 + 1);
        ReleaseBulkTail(block, used, kBytes);

        std::size_t wrong = 0;
        for (std::size_t i = 0; i < used; ++i)
            wrong += block[i] != static_cast<unsigned char>(i * 7 + 1) ? 1 : 0;
        EXPECT_EQ(wrong, 0u);
        std::vector<unsigned char> resident(kBytes / page);
        ASSERT_EQ(mincore(block, kBytes, resident.data()), 0);
        const std::size_t kept = (used + page - 1) / page;
        std::size_t residentAfter = 0;
        for (std::size_t p = kept; p < resident.size(); ++p)
            residentAfter += resident[p] & 1;
        EXPECT_EQ(residentAfter, 0u);
        EXPECT_EQ(resident[0] & 1, used > 0 ? 1 : 0);

        block[kBytes - 1] = 42;
        EXPECT_EQ(block[kBytes - 1], 42);
        FreeBulk(block, kBytes);
    }
}

} // namespace
