/*
 * Hands out room for cell texts from bulk blocks. allocate carves bytes off the store's current
 * block and takes a new block only when the request no longer fits, while takeBlock gives a whole
 * block to a writer of its own under the mutex. Every block is recorded in blocks_, so release
 * frees them all at once. Block sizes double from kFirstBlock up to kLargestBlock. A move hands
 * the blocks over and leaves the source empty, ready to take blocks again.
 */
#include "gridtextstore.h"

#include "platform/bulkmemory.h"

#include <algorithm>
#include <utility>

GridTextStore::~GridTextStore()
{
    release();
}

GridTextStore::GridTextStore(GridTextStore&& other) noexcept
    : blocks_(std::exchange(other.blocks_, {})), current_(std::exchange(other.current_, {})),
      nextSize_(std::exchange(other.nextSize_, kFirstBlock)), bytesHeld_(std::exchange(other.bytesHeld_, 0)),
      mutex_(std::exchange(other.mutex_, std::make_unique<std::mutex>()))
{}

GridTextStore& GridTextStore::operator=(GridTextStore&& other) noexcept
{
    if (this != &other) {
        // Frees this store's blocks first; the mutex is not exchanged, so each store keeps its
        // own.
        release();
        blocks_ = std::exchange(other.blocks_, {});
        current_ = std::exchange(other.current_, {});
        nextSize_ = std::exchange(other.nextSize_, kFirstBlock);
        bytesHeld_ = std::exchange(other.bytesHeld_, 0);
    }
    return *this;
}

void GridTextStore::release() noexcept
{
    for (const Block& b : blocks_)
        FreeBulk(b.data, b.size);
    blocks_.clear();
    current_ = {};
    bytesHeld_ = 0;
}

char* GridTextStore::allocate(std::size_t bytes)
{
    // When the rest of the current block is too small it is left unused, yet it stays counted in
    // bytesHeld_.
    if (static_cast<std::size_t>(current_.end - current_.begin) < bytes)
        current_ = takeBlock(bytes);
    char* out = current_.begin;
    current_.begin += bytes;
    return out;
}

GridTextStore::Room GridTextStore::takeBlock(std::size_t bytes)
{
    // allocate also ends up here, so it takes the lock as well when it needs a new block.
    const std::lock_guard lock(*mutex_);
    return addBlock(bytes);
}

GridTextStore::Room GridTextStore::addBlock(std::size_t bytes)
{
    // Each block twice the last, up to a size where one more costs little
    // against what the grid holds already.
    const std::size_t size = std::max(bytes, nextSize_);
    // Sizes run 4096, 8192, and so on up to 8 MiB. A request larger than nextSize_ gets exactly
    // its size, but the next size still doubles.
    nextSize_ = std::min(nextSize_ * 2, kLargestBlock);
    auto* data = static_cast<char*>(AllocateBulk(size));
    blocks_.push_back({data, size});
    bytesHeld_ += size;
    return {data, data + size};
}
