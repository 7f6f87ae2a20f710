/*
 * read starts one detached thread per root that has no read pending, and each thread writes into a
 * shared Slot. read then waits on all slots against one common deadline. slots_ keeps the latest
 * Slot of each root across calls, so a read that still hangs blocks new reads of that root, and
 * pendingReads counts those unfinished reads.
 */
#include "traymenu/freespacereader.h"

#include "platform/drives.h"

#include <condition_variable>
#include <mutex>
#include <thread>

// The meeting point of one read and the menu. The read's thread holds it too,
// so a read that comes back after the reader is gone writes into a slot that
// still exists.
struct FreeSpaceReader::Slot {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::optional<FileSize> bytes;
};

FreeSpaceReader::FreeSpaceReader(ReadFn read, std::chrono::milliseconds limit) : read_(std::move(read)), limit_(limit)
{}

std::vector<FileSize> FreeSpaceReader::read(const std::vector<std::string>& roots)
{
    std::vector<std::shared_ptr<Slot>> waiting;
    waiting.reserve(roots.size());
    // A root named twice in one call shares one thread and slot rather than starting a second
    // read.
    std::map<std::string, std::shared_ptr<Slot>> startedNow; // two letters may name one root
    for (const std::string& root : roots) {
        if (const auto again = startedNow.find(root); again != startedNow.end()) {
            waiting.push_back(again->second);
            continue;
        }
        std::shared_ptr<Slot>& slot = slots_[root];
        if (slot) {
            const std::lock_guard lock(slot->mutex);
            if (!slot->finished) {
                // Still hanging: no second read.
                waiting.push_back(nullptr);
                continue;
            }
        }
        // A root whose earlier read has finished gets a fresh slot and a new read.
        slot = std::make_shared<Slot>();
        // The thread owns a copy of the slot pointer and of read_, so it needs nothing of the
        // reader once started.
        std::thread([slot, root, read = read_] {
            std::optional<FileSize> bytes = read(root);
            const std::lock_guard lock(slot->mutex);
            slot->bytes = bytes;
            slot->finished = true;
            slot->done.notify_all();
        }).detach();
        startedNow[root] = slot;
        waiting.push_back(slot);
    }

    // One deadline for every root: the whole call waits at most about limit_, not limit_ per root.
    const auto deadline = std::chrono::steady_clock::now() + limit_;
    std::vector<FileSize> out;
    out.reserve(roots.size());
    for (const std::shared_ptr<Slot>& slot : waiting) {
        FileSize bytes = -1;
        if (slot) {
            std::unique_lock lock(slot->mutex);
            // wait_until returns false on timeout. A read that finished with nullopt also leaves
            // -1.
            if (slot->done.wait_until(lock, deadline, [&] { return slot->finished; }) && slot->bytes)
                bytes = *slot->bytes;
        }
        out.push_back(bytes);
    }
    return out;
}

int FreeSpaceReader::pendingReads() const
{
    int pending = 0;
    for (const auto& [root, slot] : slots_) {
        const std::lock_guard lock(slot->mutex);
        pending += slot->finished ? 0 : 1;
    }
    return pending;
}

std::optional<FileSize> ReadDriveFreeBytes(const std::string& root)
{
    FileSize bytes = 0;
    if (!driveFreeBytes(root, bytes))
        return std::nullopt;
    return bytes;
}
