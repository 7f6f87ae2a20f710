#include "contentmatch.h"

#include "core/texthelpers.h"
#include "platform/contentfile.h"
#include "platform/dirlist.h"
#include "platform/edgereader.h"

#include <xxhash.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string_view>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace {

// Whole files are read in blocks this large: few system calls, and an
// abort is seen after at most one block. The buffers are left uncleared:
// their memory is only taken up as far as files fill it.
constexpr size_t kReadBlock = size_t{256} << 10;
// Files of one size stay open from stage to stage while there are no more
// of them than this; beyond it each stage opens them again, so that a
// thousand copies of one file do not run out of descriptors.
constexpr size_t kKeepOpen = 64;
constexpr auto kPumpInterval = std::chrono::milliseconds(15);
// Candidates handed out at a time in the edge pass: a folder's files mostly
// go to one thread, which opens the folder once for them, and both threads
// still end together.
constexpr size_t kEdgeChunk = 256;

class Xxh3Digest : public ContentDigest {
public:
    Xxh3Digest() : state_(XXH3_createState()) { XXH3_128bits_reset(state_); }
    ~Xxh3Digest() override { XXH3_freeState(state_); }
    Xxh3Digest(const Xxh3Digest&) = delete;
    Xxh3Digest& operator=(const Xxh3Digest&) = delete;

    void add(const char* data, size_t n) override { XXH3_128bits_update(state_, data, n); }
    ContentHash result() override
    {
        const XXH128_hash_t h = XXH3_128bits_digest(state_);
        return {h.low64, h.high64};
    }

private:
    XXH3_state_t* state_;
};

} // namespace

std::unique_ptr<ContentDigest> makeXxh3Digest()
{
    return std::make_unique<Xxh3Digest>();
}

// Compares the files of one size, on one thread.
class ContentMatch::Worker {
public:
    explicit Worker(ContentMatch& match)
        : match_(match), mine_(std::make_unique_for_overwrite<char[]>(kReadBlock)),
          theirs_(std::make_unique_for_overwrite<char[]>(kReadBlock))
    {}

    // Appends the groups of equal contents among files of one size.
    void process(const Group& sameSize, std::vector<Group>& out);

private:
    struct Member {
        std::uint32_t index;
        FileSize credited = 0; // of its size, counted as done
        std::unique_ptr<ContentFile> file;
    };
    using Bucket = std::vector<size_t>; // positions in members_

    ContentFile* open(Member& m);
    void release(Member& m);
    // Counts the rest of a member's bytes as done, once it is settled.
    void settle(Member& m);
    // Settles a member that could not be opened or read, noting why.
    void fail(Member& m);
    void creditRead(Member& m, size_t bytes);
    // Splits buckets by the bytes at one place of each file (exactly: a new
    // bucket keeps its first file's bytes to compare the others with).
    std::vector<Bucket> splitByBlock(const std::vector<Bucket>& buckets, FileSize offset, size_t length);
    std::vector<Bucket> splitByDigest(const std::vector<Bucket>& buckets);
    bool digestOf(Member& m, ContentHash& out);
    // The members of the bucket equal byte for byte to its first file.
    void splitByBytes(Bucket bucket, std::vector<Bucket>& out);
    enum class Compared { Same, Different, FirstFailed, OtherFailed, Aborted };
    // Compares a file with the bucket's first (already in mine_ when
    // firstLoaded).
    Compared sameBytes(Member& first, Member& other, bool firstLoaded);
    // Drops buckets of one file, settling it.
    std::vector<Bucket> keepPairs(std::vector<Bucket> buckets);

    ContentMatch& match_;
    std::vector<Member> members_;
    FileSize size_ = 0;
    std::unique_ptr<char[]> mine_;
    std::unique_ptr<char[]> theirs_;
};

ContentFile* ContentMatch::Worker::open(Member& m)
{
    if (!m.file) {
        std::string_view folder;
        std::string_view name;
        match_.candidates_.nameOf(m.index, folder, name);
        m.file = std::make_unique<ContentFile>(JoinPath(folder, name), match_.candidates_.identity(m.index));
    }
    return m.file->isOpen() ? m.file.get() : nullptr;
}

void ContentMatch::Worker::release(Member& m)
{
    if (members_.size() > kKeepOpen)
        m.file.reset();
}

void ContentMatch::Worker::settle(Member& m)
{
    match_.credit(size_ - m.credited);
    m.credited = size_;
    m.file.reset();
}

void ContentMatch::Worker::fail(Member& m)
{
    match_.noteMiss(m.index, m.file ? m.file->error() : 0);
    settle(m);
}

// Reading a file whole happens twice for a duplicate (digest, comparison):
// each read counts half.
void ContentMatch::Worker::creditRead(Member& m, size_t bytes)
{
    const FileSize add = std::min<FileSize>(static_cast<FileSize>(bytes / 2), size_ - m.credited);
    m.credited += add;
    match_.credit(add);
}

std::vector<ContentMatch::Worker::Bucket> ContentMatch::Worker::keepPairs(std::vector<Bucket> buckets)
{
    std::vector<Bucket> kept;
    for (Bucket& b : buckets) {
        if (b.size() >= 2)
            kept.push_back(std::move(b));
        else
            for (const size_t p : b)
                settle(members_[p]);
    }
    return kept;
}

std::vector<ContentMatch::Worker::Bucket> ContentMatch::Worker::splitByBlock(const std::vector<Bucket>& buckets,
                                                                             FileSize offset, size_t length)
{
    std::vector<Bucket> out;
    for (const Bucket& bucket : buckets) {
        struct Leader {
            std::string bytes;
            size_t bucket;
        };
        std::unordered_multimap<std::uint64_t, Leader> leaders;
        for (const size_t p : bucket) {
            if (match_.aborted_)
                return {};
            Member& m = members_[p];
            ContentFile* file = open(m);
            if (!file || !file->readAt(offset, mine_.get(), length)) {
                fail(m);
                continue;
            }
            release(m);
            const std::uint64_t h = XXH3_64bits(mine_.get(), length);
            const auto [from, to] = leaders.equal_range(h);
            auto it = std::find_if(
                from, to, [&](const auto& l) { return std::memcmp(l.second.bytes.data(), mine_.get(), length) == 0; });
            if (it != to) {
                out[it->second.bucket].push_back(p);
            } else {
                leaders.emplace(h, Leader{std::string(mine_.get(), length), out.size()});
                out.push_back({p});
            }
        }
    }
    return keepPairs(std::move(out));
}

bool ContentMatch::Worker::digestOf(Member& m, ContentHash& out)
{
    ContentFile* file = open(m);
    if (!file)
        return false;
    file->adviseSequential();
    std::unique_ptr<ContentDigest> digest = match_.digests_ ? match_.digests_() : makeXxh3Digest();
    for (FileSize at = 0; at < size_;) {
        if (match_.aborted_)
            return false;
        const size_t n = static_cast<size_t>(std::min<FileSize>(size_ - at, kReadBlock));
        if (!file->readPassing(at, mine_.get(), n))
            return false;
        digest->add(mine_.get(), n);
        creditRead(m, n);
        at += static_cast<FileSize>(n);
    }
    out = digest->result();
    release(m);
    return true;
}

std::vector<ContentMatch::Worker::Bucket> ContentMatch::Worker::splitByDigest(const std::vector<Bucket>& buckets)
{
    std::vector<Bucket> out;
    for (const Bucket& bucket : buckets) {
        std::vector<std::pair<ContentHash, size_t>> seen; // digest, bucket in out
        for (const size_t p : bucket) {
            ContentHash h;
            if (!digestOf(members_[p], h)) {
                if (match_.aborted_)
                    return {};
                fail(members_[p]);
                continue;
            }
            auto it = std::find_if(seen.begin(), seen.end(), [&](const auto& s) { return s.first == h; });
            if (it != seen.end()) {
                out[it->second].push_back(p);
            } else {
                seen.emplace_back(h, out.size());
                out.push_back({p});
            }
        }
    }
    return keepPairs(std::move(out));
}

ContentMatch::Worker::Compared ContentMatch::Worker::sameBytes(Member& first, Member& other, bool firstLoaded)
{
    ContentFile* a = open(first);
    if (!a)
        return Compared::FirstFailed;
    ContentFile* b = open(other);
    if (!b)
        return Compared::OtherFailed;
    b->adviseSequential();
    for (FileSize at = 0; at < size_;) {
        if (match_.aborted_)
            return Compared::Aborted;
        const size_t n = static_cast<size_t>(std::min<FileSize>(size_ - at, kReadBlock));
        if (!firstLoaded && !a->readAt(at, mine_.get(), n))
            return Compared::FirstFailed;
        if (!b->readPassing(at, theirs_.get(), n))
            return Compared::OtherFailed;
        creditRead(other, n);
        if (std::memcmp(mine_.get(), theirs_.get(), n) != 0)
            return Compared::Different;
        at += static_cast<FileSize>(n);
    }
    return Compared::Same;
}

void ContentMatch::Worker::splitByBytes(Bucket bucket, std::vector<Bucket>& out)
{
    while (bucket.size() >= 2) {
        Member& first = members_[bucket.front()];
        // A first file of one block is read once for the whole bucket.
        bool firstLoaded = false;
        if (size_ <= static_cast<FileSize>(kReadBlock)) {
            ContentFile* a = open(first);
            firstLoaded = a && a->readAt(0, mine_.get(), static_cast<size_t>(size_));
            if (!firstLoaded) {
                fail(first);
                bucket.erase(bucket.begin());
                continue;
            }
        }
        Bucket same{bucket.front()};
        Bucket rest;
        for (size_t i = 1; i < bucket.size(); ++i) {
            Member& other = members_[bucket[i]];
            const Compared result = sameBytes(first, other, firstLoaded);
            if (result == Compared::Aborted)
                return;
            if (result == Compared::FirstFailed) {
                // The first file leaves; the rest start again without it.
                fail(first);
                same.erase(same.begin());
                rest.insert(rest.end(), same.begin(), same.end());
                rest.insert(rest.end(), bucket.begin() + static_cast<std::ptrdiff_t>(i), bucket.end());
                std::sort(rest.begin(), rest.end());
                same.clear();
                break;
            }
            if (result == Compared::OtherFailed) {
                fail(other);
                continue;
            }
            (result == Compared::Same ? same : rest).push_back(bucket[i]);
            release(other);
        }
        if (same.size() >= 2) {
            for (const size_t p : same)
                settle(members_[p]);
            out.push_back(std::move(same));
        } else {
            settle(first);
        }
        bucket = std::move(rest);
    }
    for (const size_t p : bucket)
        settle(members_[p]);
}

void ContentMatch::Worker::process(const Group& sameSize, std::vector<Group>& out)
{
    members_.clear();
    for (const std::uint32_t index : sameSize)
        members_.push_back({index, 0, nullptr});
    size_ = match_.sizeOf(sameSize.front());

    Bucket all(members_.size());
    for (size_t p = 0; p < all.size(); ++p)
        all[p] = p;
    std::vector<Bucket> buckets{all};
    const size_t head = static_cast<size_t>(std::min<FileSize>(size_, kEdgeBlock));
    buckets = splitByBlock(buckets, 0, head);
    if (size_ > static_cast<FileSize>(2 * kEdgeBlock))
        buckets = splitByBlock(buckets, size_ - static_cast<FileSize>(kEdgeBlock), kEdgeBlock);
    // Up to one block the first block is the whole file, compared exactly.
    if (size_ > static_cast<FileSize>(kEdgeBlock)) {
        std::vector<Bucket> same;
        for (const Bucket& b : splitByDigest(buckets))
            splitByBytes(b, same);
        buckets = std::move(same);
    }
    if (match_.aborted_)
        return;
    for (const Bucket& b : buckets) {
        Group g;
        for (const size_t p : b) {
            g.push_back(members_[p].index);
            settle(members_[p]);
        }
        out.push_back(std::move(g));
    }
    members_.clear();
}

ContentMatch::ContentMatch(ContentCandidates candidates) : candidates_(std::move(candidates))
{}

ContentMatch::~ContentMatch() = default;

void ContentMatch::setThreads(unsigned threads)
{
    threads_ = std::max(2u, threads);
}

// Candidates of one size, one name per file (the first the walk met), in
// candidate order; only sizes with two files or more.
std::vector<ContentMatch::Group> ContentMatch::sizeGroups() const
{
    std::vector<std::pair<FileSize, std::uint32_t>> bySize; // ties in candidate order
    bySize.reserve(candidates_.count);
    for (std::uint32_t c = 0; c < candidates_.count; ++c)
        if (const FileSize size = sizeOf(c); size > 0)
            bySize.emplace_back(size, c);
    std::sort(bySize.begin(), bySize.end());
    struct Name {
        dev_t device;
        ino_t inode;
        std::uint32_t walkOrder;
        std::uint32_t candidate;
    };
    std::vector<Name> names;
    std::vector<Group> groups;
    for (size_t from = 0; from < bySize.size();) {
        size_t to = from + 1;
        while (to < bySize.size() && bySize[to].first == bySize[from].first)
            ++to;
        if (to - from >= 2) {
            names.clear();
            for (size_t i = from; i < to; ++i) {
                const std::uint32_t c = bySize[i].second;
                const FileIdentity id = candidates_.identity(c);
                names.push_back({id.device, id.inode, candidates_.walkOrder(c), c});
            }
            std::sort(names.begin(), names.end(), [](const Name& a, const Name& b) {
                return std::tie(a.device, a.inode, a.walkOrder) < std::tie(b.device, b.inode, b.walkOrder);
            });
            Group g;
            for (size_t i = 0; i < names.size(); ++i)
                if (i == 0 || names[i].device != names[i - 1].device || names[i].inode != names[i - 1].inode)
                    g.push_back(names[i].candidate);
            if (g.size() >= 2) {
                std::sort(g.begin(), g.end());
                groups.push_back(std::move(g));
            }
        }
        from = to;
    }
    return groups;
}

void ContentMatch::onThreads(const std::function<void()>& body, const std::function<void()>& pump)
{
    std::mutex mutex;
    std::condition_variable finished;
    unsigned running = threads_;
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads_; ++t) {
        workers.emplace_back([&] {
            body();
            const std::lock_guard lock(mutex);
            --running;
            finished.notify_all();
        });
    }
    for (;;) {
        {
            std::unique_lock lock(mutex);
            if (finished.wait_for(lock, kPumpInterval, [&] { return running == 0; }))
                break;
        }
        if (pump)
            pump();
    }
    for (std::thread& w : workers)
        w.join();
}

// One thread's share of the edge pass: candidates gathered in walk order
// into batches that the EdgeReader reads at once. A file it leaves is read
// the ordinary way, its identity checked as it is opened.
class ContentMatch::EdgeBatch {
public:
    EdgeBatch(ContentMatch& match, std::vector<std::uint64_t>& edges, std::vector<std::uint8_t>& read)
        : match_(match), edges_(edges), read_(read), blocks_(EdgeReader::kBatch * 2 * kEdgeBlock)
    {}

    void add(std::uint32_t candidate);
    // Reads the batch gathered so far and notes the edges of its files.
    void flush();

private:
    // The candidate's folder, opened unless the last candidate's was the
    // same; -1 when it cannot be opened.
    int folderOf(std::string_view folder);
    // False when the file could not be read as listed, with the error
    // (0 when it is gone or no longer the listed one).
    bool readAsListed(const EdgeReader::Job& job, const FileIdentity& listed, int& error) const;

    ContentMatch& match_;
    std::vector<std::uint64_t>& edges_;
    std::vector<std::uint8_t>& read_;
    EdgeReader reader_;
    std::array<EdgeReader::Job, EdgeReader::kBatch> jobs_;
    std::array<std::uint32_t, EdgeReader::kBatch> candidates_{};
    size_t count_ = 0;
    std::vector<char> blocks_;
    std::string folder_;
    FdHandle folderFd_;
    int folderError_ = 0;           // why folderFd_ could not be opened
    std::vector<FdHandle> earlier_; // other folders of the batch's files
};

int ContentMatch::EdgeBatch::folderOf(std::string_view folder)
{
    if (folder != folder_ || !folderFd_.valid()) {
        if (folderFd_.valid())
            earlier_.push_back(std::move(folderFd_));
        folder_ = folder;
        folderFd_ = openFolderToRead(folder_);
        folderError_ = folderFd_.valid() || goneSinceListed(errno) ? 0 : errno;
    }
    return folderFd_.get();
}

void ContentMatch::EdgeBatch::add(std::uint32_t candidate)
{
    std::string_view folderName;
    std::string_view name;
    match_.candidates_.nameOf(candidate, folderName, name);
    const int folder = folderOf(folderName);
    if (folder < 0) {
        match_.noteMiss(candidate, folderError_);
        return;
    }
    const FileSize size = match_.sizeOf(candidate);
    char* block = blocks_.data() + count_ * 2 * kEdgeBlock;
    EdgeReader::Job& job = jobs_[count_];
    job.folderFd = folder;
    job.name.assign(name);
    job.parts[0] = {0, static_cast<size_t>(std::min<FileSize>(size, kEdgeBlock)), block};
    job.parts[1] = size > static_cast<FileSize>(2 * kEdgeBlock)
                       ? EdgeReader::Part{size - static_cast<FileSize>(kEdgeBlock), kEdgeBlock, block + kEdgeBlock}
                       : EdgeReader::Part{};
    candidates_[count_++] = candidate;
    if (count_ == EdgeReader::kBatch)
        flush();
}

bool ContentMatch::EdgeBatch::readAsListed(const EdgeReader::Job& job, const FileIdentity& listed, int& error) const
{
    const ContentFile file(job.folderFd, job.name.c_str(), listed);
    const bool read = std::all_of(job.parts.begin(), job.parts.end(), [&](const EdgeReader::Part& part) {
        return part.length == 0 || file.readAt(part.offset, part.buffer, part.length);
    });
    error = file.error();
    return read;
}

void ContentMatch::EdgeBatch::flush()
{
    reader_.readBatch(jobs_, count_, match_.aborted_);
    for (size_t j = 0; j < count_ && !match_.aborted_; ++j) {
        const EdgeReader::Job& job = jobs_[j];
        const std::uint32_t c = candidates_[j];
        int error = 0;
        if (!job.read && !readAsListed(job, match_.candidates_.identity(c), error)) {
            match_.noteMiss(c, error);
            continue;
        }
        std::uint64_t edge = XXH3_64bits(job.parts[0].buffer, job.parts[0].length);
        if (job.parts[1].length > 0)
            edge = XXH3_64bits_withSeed(job.parts[1].buffer, job.parts[1].length, edge);
        edges_[c] = edge;
        read_[c] = 1;
    }
    count_ = 0;
    earlier_.clear();
}

// The first block of every candidate, and the last of those over two
// blocks, hashed in one pass in walk order: each file is opened by its name
// in its folder, and a folder is opened once for the run of its files,
// which costs far less than looking up every path whole; files are opened
// and read in batches, a call into the system for each batch rather than
// several for each file. These bytes may come from a file put in a listed
// one's place: they only rule files out, and the stages after them open
// every file they keep as listed or not at all. A file whose edges
// differ from those of every other file of its size leaves the comparison
// here; the stages after it compare the others exactly.
std::vector<ContentMatch::Group> ContentMatch::splitByEdges(const std::vector<Group>& tasks,
                                                            const std::function<void()>& pump)
{
    std::vector<std::uint32_t> order;
    {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> walked; // walk order, candidate
        for (const Group& g : tasks)
            for (const std::uint32_t c : g)
                walked.emplace_back(candidates_.walkOrder(c), c);
        std::sort(walked.begin(), walked.end());
        order.reserve(walked.size());
        for (const auto& [at, c] : walked)
            order.push_back(c);
    }
    std::vector<std::uint64_t> edges(candidates_.count);
    std::vector<std::uint8_t> read(candidates_.count);
    std::atomic<size_t> next{0};
    onThreads(
        [&] {
            EdgeBatch batch(*this, edges, read);
            for (size_t from = next.fetch_add(kEdgeChunk); from < order.size() && !aborted_;
                 from = next.fetch_add(kEdgeChunk))
                for (size_t i = from; i < std::min(order.size(), from + kEdgeChunk) && !aborted_; ++i)
                    batch.add(order[i]);
            batch.flush();
        },
        pump);
    if (aborted_)
        return {};
    std::vector<Group> out;
    for (const Group& g : tasks) {
        const FileSize size = sizeOf(g.front());
        std::unordered_map<std::uint64_t, size_t> byEdge; // edge, index in same
        std::vector<Group> same;
        for (const std::uint32_t c : g) {
            if (!read[c]) {
                credit(size);
                continue;
            }
            const auto [it, added] = byEdge.try_emplace(edges[c], same.size());
            if (added)
                same.emplace_back();
            same[it->second].push_back(c);
        }
        for (Group& s : same) {
            if (s.size() >= 2)
                out.push_back(std::move(s));
            else
                credit(size);
        }
    }
    return out;
}

void ContentMatch::noteMiss(std::uint32_t candidate, int error)
{
    if (error == 0)
        return;
    const std::lock_guard lock(missedMutex_);
    missed_.emplace_back(candidate, error);
}

void ContentMatch::nameMisses()
{
    std::sort(missed_.begin(), missed_.end());
    for (const auto& [candidate, error] : missed_) {
        std::string_view folder;
        std::string_view name;
        candidates_.nameOf(candidate, folder, name);
        misses_.add(JoinPath(folder, name), error);
    }
    missed_ = {};
}

bool ContentMatch::run(const std::function<void()>& pump)
{
    groups_.clear();
    misses_.clear();
    std::vector<Group> tasks = sizeGroups();
    FileSize total = 0;
    for (const Group& g : tasks)
        total += sizeOf(g.front()) * static_cast<FileSize>(g.size());
    total_ = total;
    done_ = 0;
    tasks = splitByEdges(tasks, pump);
    // The largest first, so that no thread is left with a big one at the end.
    std::stable_sort(tasks.begin(), tasks.end(), [this](const Group& a, const Group& b) {
        return sizeOf(a.front()) * static_cast<FileSize>(a.size()) >
               sizeOf(b.front()) * static_cast<FileSize>(b.size());
    });

    std::vector<std::vector<Group>> results(tasks.size());
    std::atomic<size_t> next{0};
    onThreads(
        [&] {
            Worker worker(*this);
            for (size_t i = next++; i < tasks.size() && !aborted_; i = next++)
                worker.process(tasks[i], results[i]);
        },
        pump);
    nameMisses();
    if (aborted_)
        return false;
    for (std::vector<Group>& found : results)
        for (Group& g : found)
            groups_.push_back(std::move(g));
    std::sort(groups_.begin(), groups_.end(), [](const Group& a, const Group& b) { return a.front() < b.front(); });
    return true;
}
