#pragma once
// Memory for the large arrays of a million-file list. Filling fresh memory
// costs a page fault per 4 KiB page, and in a virtual machine each fault is
// dear: the first copy of a million paths spent most of its time there.
// Blocks of a megabyte or more therefore come straight from the system, in
// 2 MiB pages where the system allows them (one fault per 2 MiB), and go
// back to it when freed; smaller ones come from the usual heap.

#include <cstddef>
#include <vector>

void* AllocateBulk(std::size_t bytes);
void FreeBulk(void* block, std::size_t bytes) noexcept;
// Gives back to the system the pages of a block past its first `used`
// bytes: a list that stopped growing keeps no mostly empty huge page. The
// block stays whole; bytes written there later take fresh pages.
void ReleaseBulkTail(void* block, std::size_t used, std::size_t bytes) noexcept;
// Gives back to the system the heap memory that is free again, in every
// thread's heap: after a walk, the readers' heaps hold the folder listings
// they handed over and no longer need.
void ReleaseFreeHeap() noexcept;

// A standard allocator over AllocateBulk, for vectors that grow large.
template <typename T> struct BulkAllocator {
    using value_type = T;
    BulkAllocator() = default;
    template <typename U> explicit BulkAllocator(const BulkAllocator<U>& /*other*/) noexcept {}
    T* allocate(std::size_t count) { return static_cast<T*>(AllocateBulk(count * sizeof(T))); }
    void deallocate(T* block, std::size_t count) noexcept { FreeBulk(block, count * sizeof(T)); }
    friend bool operator==(const BulkAllocator& /*a*/, const BulkAllocator& /*b*/) { return true; }
};

// A vector whose storage is bulk memory.
template <typename T> using BulkVector = std::vector<T, BulkAllocator<T>>;
