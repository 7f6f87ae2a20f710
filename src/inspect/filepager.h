#pragma once
// Reads a file of any size in blocks, never whole: random reads go through a
// small cache of blocks, whole-file passes read straight into the caller's
// buffer. The file may grow, shrink or be rewritten while it is open, so
// sizes are re-checked and every read is clamped to what is really there.
// A regular file that reports size 0 but has content (the kernel's files
// under /proc and /sys) is read to its end once, up to kSnapshotBytes, and
// shown as it was then.

#include "platform/fsentry.h"

#include <cstddef>
#include <string>
#include <vector>

class FilePager {
public:
    static constexpr std::size_t kBlockBytes = std::size_t{64} * 1024;
    static constexpr std::size_t kCachedBlocks = 16;
    static constexpr std::size_t kSnapshotBytes = std::size_t{64} * 1024 * 1024;

    FilePager() = default;
    ~FilePager();
    FilePager(const FilePager&) = delete;
    FilePager& operator=(const FilePager&) = delete;

    // False when the file cannot be opened for reading; the pager is then
    // empty (size 0).
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return fd_ >= 0; }

    // The size as last seen.
    FileSize size() const { return size_; }
    // Asks the system for the size again. True when it changed; cached
    // blocks are dropped then, since the content may have changed too.
    bool refreshSize();

    // Copies up to len bytes at offset into out through the block cache;
    // returns how many were copied (fewer at the end of the file).
    std::size_t read(FileSize offset, char* out, std::size_t len);
    // The same, straight from the file: for passes over the whole file,
    // which would only flush the cache.
    std::size_t readDirect(FileSize offset, char* out, std::size_t len);

    // A read straight from the file that changes nothing in the pager;
    // noteEnd then takes in what a short read showed.
    struct DirectRead {
        std::size_t bytes = 0;
        bool endedEarly = false; // the file ended before the size we knew
        FileSize end = 0;        // where, when it did
    };
    DirectRead readDirectShared(FileSize offset, char* out, std::size_t len) const;
    void noteEnd(const DirectRead& read);

private:
    struct Block {
        FileSize start = -1;
        std::size_t length = 0;
        std::uint64_t lastUse = 0;
        std::vector<char> bytes;
    };
    const Block& block(FileSize start);
    void dropCache();
    // A short read shows that the file ended before the size we knew.
    void noteEndAt(FileSize end);
    // Reads a size-0 file to its end into snapshot_.
    void takeSnapshot();

    int fd_ = -1;
    FileSize size_ = 0;
    bool shrankUnseen_ = false; // a short read lowered size_ since the last refreshSize
    std::vector<Block> cache_;
    std::vector<char> snapshot_;
    bool snapshotTaken_ = false;
    std::uint64_t useCounter_ = 0;
};
