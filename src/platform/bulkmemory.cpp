#include "platform/bulkmemory.h"

#include <cstdint>
#include <malloc.h>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr std::size_t kBulk = std::size_t{1} << 20;
constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t mappedSize(std::size_t bytes)
{
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

} // namespace

void* AllocateBulk(std::size_t bytes)
{
    if (bytes < kBulk)
        return ::operator new(bytes);
    // Mapped one huge page larger than needed, then trimmed to a block that
    // starts on a huge-page boundary, so that all of it can be huge pages.
    const std::size_t size = mappedSize(bytes);
    void* mapped = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    auto* base = static_cast<char*>(mapped);
    const std::size_t skip = (kHugePage - reinterpret_cast<std::uintptr_t>(base) % kHugePage) % kHugePage;
    if (skip > 0)
        munmap(base, skip);
    char* block = base + skip;
    if (const std::size_t tail = kHugePage - skip; tail > 0)
        munmap(block + size, tail);
    // Only a hint: where the system has no huge pages the block still works.
    madvise(block, size, MADV_HUGEPAGE);
    return block;
}

void FreeBulk(void* block, std::size_t bytes) noexcept
{
    if (bytes < kBulk)
        ::operator delete(block);
    else
        munmap(block, mappedSize(bytes));
}

void ReleaseBulkTail(void* block, std::size_t used, std::size_t bytes) noexcept
{
    if (bytes < kBulk)
        return;
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t keep = (used + page - 1) / page * page;
    const std::size_t size = mappedSize(bytes);
    // Discarding part of a huge page splits it, and the discarded pages go
    // back to the system. The tail stops asking for huge pages first: the
    // kernel's background collapse would otherwise soon fill a huge page
    // that still holds a kept page again, up to 511 pages of zeros.
    if (keep < size) {
        char* tail = static_cast<char*>(block) + keep;
        madvise(tail, size - keep, MADV_NOHUGEPAGE);
        madvise(tail, size - keep, MADV_DONTNEED);
    }
}

void ReleaseFreeHeap() noexcept
{
    malloc_trim(0);
}
