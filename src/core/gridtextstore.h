#pragma once
// Where a grid keeps its cell texts: blocks filled front to back, so that a
// million rows cost neither a million heap allocations nor a page fault for
// every few rows (large blocks come in 2 MiB pages, see bulkmemory). A text
// is never moved or freed on its own: one that is replaced stays behind,
// unused, until the grid copies what it still shows into a fresh store.

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

class GridTextStore {
public:
    struct Room {
        char* begin = nullptr;
        char* end = nullptr;
    };

    static constexpr std::size_t kFirstBlock = 4096;
    static constexpr std::size_t kLargestBlock = std::size_t{8} << 20;

    GridTextStore() = default;
    ~GridTextStore();
    GridTextStore(GridTextStore&& other) noexcept;
    GridTextStore& operator=(GridTextStore&& other) noexcept;
    GridTextStore(const GridTextStore&) = delete;
    GridTextStore& operator=(const GridTextStore&) = delete;

    // Room for `bytes` bytes in the store's own block (one thread at a time).
    char* allocate(std::size_t bytes);
    // A block of at least `bytes` bytes for a writer of its own, so that
    // several threads can write at once; safe to call from any thread.
    Room takeBlock(std::size_t bytes);
    // The bytes of every block taken so far, used or not.
    std::size_t bytesHeld() const { return bytesHeld_; }

private:
    struct Block {
        char* data;
        std::size_t size;
    };
    // Called with mutex_ held.
    Room addBlock(std::size_t bytes);
    void release() noexcept;

    std::vector<Block> blocks_;
    Room current_;
    std::size_t nextSize_ = kFirstBlock;
    std::size_t bytesHeld_ = 0;
    // In its own allocation, so that the store (and its grid) can move.
    std::unique_ptr<std::mutex> mutex_ = std::make_unique<std::mutex>();
};
