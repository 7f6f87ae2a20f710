/*
 * Reads an open file in pieces for a viewer: read serves offsets through a small cache of 64 KiB
 * blocks evicted least-recently-used, while readDirect and readDirectShared go straight to the
 * file with pread. size_ bounds every read; refreshSize renews it from fstat, and a short read
 * lowers it through noteEndAt. Either change empties the cache. A regular file reporting size 0 is
 * instead read once into snapshot_, and its size and contents come from that copy from then on.
 * open must succeed before any read returns bytes.
 */
#include "filepager.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FilePager::~FilePager()
{
    close();
}

bool FilePager::open(const std::string& path)
{
    // Reopening resets all state left by a previous file.
    close();
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0)
        return false;
    // Sets size_ for the new file, taking the snapshot when it reports size 0.
    refreshSize();
    return true;
}

void FilePager::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    size_ = 0;
    shrankUnseen_ = false;
    snapshot_ = {};
    snapshotTaken_ = false;
    dropCache();
}

void FilePager::takeSnapshot()
{
    snapshotTaken_ = true;
    std::size_t done = 0;
    while (done < kSnapshotBytes) {
        // The buffer grows in doubling steps, 64 KiB, 128 KiB, 256 KiB and so on up to 64 MiB, so
        // small files never allocate the full limit.
        snapshot_.resize(std::min(kSnapshotBytes, std::max<std::size_t>(2 * done, kBlockBytes)));
        // Plain read from the descriptor's current offset; pread elsewhere leaves that offset
        // untouched.
        const ssize_t got = ::read(fd_, snapshot_.data() + done, snapshot_.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    snapshot_.resize(done);
    snapshot_.shrink_to_fit();
    // An empty file is just empty: it may still grow like any other.
    snapshotTaken_ = done > 0;
}

bool FilePager::refreshSize()
{
    FileSize now = 0;
    struct stat st {};
    // Only regular files have a size worth reading; a device or pipe shows empty.
    if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode))
        now = st.st_size;
    // Once a snapshot exists its size stands for the file, whatever fstat says later.
    if (fd_ >= 0 && (snapshotTaken_ || (now == 0 && S_ISREG(st.st_mode)))) {
        if (!snapshotTaken_)
            takeSnapshot();
        now = static_cast<FileSize>(snapshot_.size());
    }
    // shrankUnseen_ makes a size already lowered by a short read count as a change once: size_ at
    // 1,000, a short read ending at 600, then fstat also 600, still returns true.
    const bool changed = now != size_ || shrankUnseen_;
    shrankUnseen_ = false;
    if (changed) {
        size_ = now;
        dropCache();
    }
    return changed;
}

void FilePager::dropCache()
{
    cache_.clear();
}

void FilePager::noteEndAt(FileSize end)
{
    // Only lowers the size; a longer end is left for refreshSize to notice.
    if (end < size_) {
        size_ = end;
        shrankUnseen_ = true;
        dropCache();
    }
}

std::size_t FilePager::readDirect(FileSize offset, char* out, std::size_t len)
{
    const DirectRead got = readDirectShared(offset, out, len);
    if (got.endedEarly)
        noteEnd(got);
    return got.bytes;
}

void FilePager::noteEnd(const DirectRead& read)
{
    if (read.endedEarly)
        noteEndAt(read.end);
}

FilePager::DirectRead FilePager::readDirectShared(FileSize offset, char* out, std::size_t len) const
{
    // Negative or past-the-end offsets read nothing, so no DirectRead is flagged as ending early.
    if (fd_ < 0 || offset < 0 || offset >= size_)
        return {};
    // Clamps to the known size: with size_ 1,000, offset 900 and len 500, only 100 bytes are asked
    // for.
    len = static_cast<std::size_t>(std::min<FileSize>(static_cast<FileSize>(len), size_ - offset));
    if (snapshotTaken_) {
        std::memcpy(out, snapshot_.data() + offset, len);
        return {len, false, 0};
    }
    std::size_t done = 0;
    while (done < len) {
        const ssize_t got = ::pread(fd_, out + done, len - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        // A short read reports where the file really ended: 40 bytes then 0 at offset 900 give
        // {40, true, 940}.
        if (got <= 0)
            return {done, true, offset + static_cast<FileSize>(done)};
        done += static_cast<std::size_t>(got);
    }
    return {done, false, 0};
}

const FilePager::Block& FilePager::block(FileSize start)
{
    // The counter stamps each use, so the entry with the smallest lastUse is the least recently
    // used.
    ++useCounter_;
    for (Block& b : cache_)
        if (b.start == start) {
            b.lastUse = useCounter_;
            return b;
        }
    std::vector<char> bytes(kBlockBytes);
    const std::size_t got = readDirect(start, bytes.data(), kBlockBytes); // may drop the cache
    // The slot is chosen only after readDirect, because a short read may clear cache_ and would
    // leave an earlier pointer dangling.
    Block* slot = nullptr;
    if (cache_.size() < kCachedBlocks)
        slot = &cache_.emplace_back();
    else
        slot = &*std::min_element(cache_.begin(), cache_.end(),
                                  [](const Block& x, const Block& y) { return x.lastUse < y.lastUse; });
    *slot = Block{start, got, useCounter_, std::move(bytes)};
    // The reference stays valid only until the next call to block.
    return *slot;
}

std::size_t FilePager::read(FileSize offset, char* out, std::size_t len)
{
    std::size_t done = 0;
    // size_ is rechecked each pass, since a short read inside block may have lowered it.
    while (done < len && offset < size_ && offset >= 0) {
        // Aligns to a block start: offset 70,000 gives start 65,536 and into 4,464.
        const FileSize start = offset - offset % static_cast<FileSize>(kBlockBytes);
        const Block& b = block(start);
        const auto into = static_cast<std::size_t>(offset - start);
        // A block shorter than expected, because the file shrank, ends the read early.
        if (into >= b.length)
            break;
        const std::size_t n = std::min(len - done, b.length - into);
        std::memcpy(out + done, b.bytes.data() + into, n);
        done += n;
        offset += static_cast<FileSize>(n);
    }
    return done;
}
