#pragma once
// Finds the files whose contents are the same, whatever their names and
// dates. Files are compared in stages, each stage only on the files still in
// a group of two or more: equal size (empty files never group: deleting one
// wins nothing back), equal first 4 KiB, equal last 4 KiB (files over
// 8 KiB), equal digest of the whole contents, and then byte for byte against
// the group's first file before a file joins the group. A digest alone never
// makes two files duplicates.
//
// Names of one file (same device and inode) are one candidate: the file is
// read once and stands in a group by the name the walk met first. A file
// that is no longer the listed one leaves its group in silence; one that
// cannot be read leaves it and is named among the misses. Files are read on
// worker threads; the groups come out in the same order on every run.

#include "core/readmisses.h"
#include "platform/fsentry.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct ContentHash {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    bool operator==(const ContentHash&) const = default;
};

// The digest of a file's whole contents, fed block by block. Tests put a
// constant in its place to show that the byte comparison decides.
class ContentDigest {
public:
    virtual ~ContentDigest() = default;
    virtual void add(const char* data, size_t n) = 0;
    virtual ContentHash result() = 0;
};
using DigestFactory = std::function<std::unique_ptr<ContentDigest>()>;
// XXH3 128-bit.
std::unique_ptr<ContentDigest> makeXxh3Digest();

// The files to compare, asked for by number from 0 to count - 1: the
// comparison keeps no copy of what a scan's found-files list already holds
// for millions of files. The functions are called from the worker threads;
// the views they give stay valid while the comparison runs.
struct ContentCandidates {
    std::uint32_t count = 0;
    std::function<void(std::uint32_t, std::string_view& folder, std::string_view& name)> nameOf;
    // The file as the walk listed it.
    std::function<FileIdentity(std::uint32_t)> identity;
    // The order the walk met the files in: of several names of one file,
    // the first met stands for it.
    std::function<std::uint32_t(std::uint32_t)> walkOrder;
};

class ContentMatch {
public:
    // The first and last blocks compared before whole files are read.
    static constexpr size_t kEdgeBlock = 4096;

    explicit ContentMatch(ContentCandidates candidates);
    ~ContentMatch();
    ContentMatch(const ContentMatch&) = delete;
    ContentMatch& operator=(const ContentMatch&) = delete;

    void setDigestFactory(DigestFactory factory) { digests_ = std::move(factory); }
    // Worker threads (at least two).
    void setThreads(unsigned threads);

    // Compares the candidates; while the workers read, calls pump on this
    // thread every few milliseconds (it may call abort). False after an
    // abort, with no groups.
    bool run(const std::function<void()>& pump = {});
    // From any thread; the workers stop within one block read.
    void abort() { aborted_ = true; }
    bool aborted() const { return aborted_; }

    // Bytes of the files being compared, and how far the comparison is
    // through them; readable from any thread while run() works.
    FileSize bytesTotal() const { return total_; }
    FileSize bytesDone() const { return done_; }

    // Groups of two or more candidate indexes, each in candidate order, the
    // groups in the order of their first candidates.
    const std::vector<std::vector<std::uint32_t>>& groups() const { return groups_; }
    // The files that could not be opened or read, in candidate order.
    const ReadMisses& misses() const { return misses_; }

private:
    class Worker;
    class EdgeBatch;
    using Group = std::vector<std::uint32_t>;

    FileSize sizeOf(std::uint32_t candidate) const { return candidates_.identity(candidate).size; }
    std::vector<Group> sizeGroups() const;
    std::vector<Group> splitByEdges(const std::vector<Group>& tasks, const std::function<void()>& pump);
    // Runs body on every worker thread, calling pump here until all end.
    void onThreads(const std::function<void()>& body, const std::function<void()>& pump);
    void credit(FileSize bytes) { done_ += bytes; }
    // From any thread: the candidate could not be read (no miss for 0).
    void noteMiss(std::uint32_t candidate, int error);
    // Names the misses noted, in candidate order.
    void nameMisses();

    ContentCandidates candidates_;
    DigestFactory digests_;
    unsigned threads_ = 2;
    std::atomic<bool> aborted_{false};
    std::atomic<FileSize> total_{0};
    std::atomic<FileSize> done_{0};
    std::vector<Group> groups_;
    std::mutex missedMutex_;
    std::vector<std::pair<std::uint32_t, int>> missed_; // candidate, errno
    ReadMisses misses_;
};
