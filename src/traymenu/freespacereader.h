#pragma once
// Reads the free space of the drives off the user-interface thread, so that
// a dead network mount never freezes the menu. Each read runs on a thread
// of its own; the menu waits for all of them together up to a limit, and a
// drive that has not answered by then counts as unreadable. No second read
// is started for a drive whose earlier read still hangs: it stays
// unreadable until that read comes back.

#include "platform/fsentry.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class FreeSpaceReader {
public:
    // The read of one root; nullopt when it cannot be read. It runs on
    // another thread, so it must not touch the caller's state.
    using ReadFn = std::function<std::optional<FileSize>(const std::string& root)>;

    explicit FreeSpaceReader(ReadFn read, std::chrono::milliseconds limit = std::chrono::milliseconds(500));

    // The free bytes of each root, in order; -1 for a root that could not be
    // read or did not answer within the limit.
    std::vector<FileSize> read(const std::vector<std::string>& roots);

    // Reads started and not yet come back (hanging ones).
    int pendingReads() const;

private:
    struct Slot;

    ReadFn read_;
    std::chrono::milliseconds limit_;
    // The latest read of each root, kept while it may still hang.
    std::map<std::string, std::shared_ptr<Slot>> slots_;
};

// The reader the program uses: statvfs through the platform layer.
std::optional<FileSize> ReadDriveFreeBytes(const std::string& root);
