#include "orderedblocks.h"

#include "parallelparts.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The blocks of a FormatBlocksInOrder call: a ring of texts, block b in slot
// b % slots, so a block is formatted only once the block `slots` before it
// has been written.
class BlockRing {
public:
    BlockRing(std::size_t count, std::size_t rowsPerBlock, std::size_t slots, const BlockFormat& format)
        : count_(count), rowsPerBlock_(rowsPerBlock), blocks_((count + rowsPerBlock - 1) / rowsPerBlock),
          format_(format), slots_(slots)
    {}

    std::size_t blocks() const { return blocks_; }

    // A helper thread: formats blocks until none is left.
    void formatAll()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return nextToFormat_ >= blocks_ || slotFree(); });
            if (nextToFormat_ >= blocks_)
                return;
            formatNext(lock);
        }
    }

    // The caller's thread: writes the blocks in order.
    void writeAll(const BlockWrite& write)
    {
        std::unique_lock lock(mutex_);
        while (nextToWrite_ < blocks_) {
            Slot& slot = slots_[nextToWrite_ % slots_.size()];
            if (!slot.ready) {
                if (nextToFormat_ < blocks_ && slotFree())
                    formatNext(lock);
                else
                    changed_.wait(lock);
                continue;
            }
            lock.unlock();
            write(slot.text);
            lock.lock();
            slot.ready = false;
            ++nextToWrite_;
            changed_.notify_all();
        }
    }

private:
    struct Slot {
        std::string text;
        bool ready = false;
    };

    bool slotFree() const { return nextToFormat_ < nextToWrite_ + slots_.size(); }

    // Called with the lock held; formats without it.
    void formatNext(std::unique_lock<std::mutex>& lock)
    {
        const std::size_t block = nextToFormat_++;
        Slot& slot = slots_[block % slots_.size()];
        lock.unlock();
        slot.text.clear();
        const std::size_t begin = block * rowsPerBlock_;
        format_(begin, std::min(count_, begin + rowsPerBlock_), slot.text);
        lock.lock();
        slot.ready = true;
        changed_.notify_all();
    }

    const std::size_t count_;
    const std::size_t rowsPerBlock_;
    const std::size_t blocks_;
    const BlockFormat& format_;
    std::vector<Slot> slots_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t nextToFormat_ = 0;
    std::size_t nextToWrite_ = 0;
};

} // namespace

void FormatBlocksInOrder(std::size_t count, std::size_t rowsPerBlock, const BlockFormat& format,
                         const BlockWrite& write)
{
    rowsPerBlock = std::max<std::size_t>(rowsPerBlock, 1);
    const std::size_t threads = ProcessorCount();
    // Two blocks for each thread: one being written or formatted, one ready.
    BlockRing ring(count, rowsPerBlock, 2 * threads, format);
    std::vector<std::thread> helpers;
    for (std::size_t k = 1; k < std::min(threads, ring.blocks()); ++k)
        helpers.emplace_back(&BlockRing::formatAll, &ring);
    ring.writeAll(write);
    for (std::thread& helper : helpers)
        helper.join();
}
