#include "linestore.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>

namespace {

constexpr unsigned kLengthBits = 23; // lengths up to kBlockSize
constexpr std::uint64_t kLengthMask = (std::uint64_t{1} << kLengthBits) - 1;

// Byte order without regard to case: ASCII letters folded to upper case, and
// the NUL that separates fields inside a stored line read as the TAB it
// stands for.
constexpr std::array<unsigned char, 256> makeFoldTable()
{
    std::array<unsigned char, 256> t{};
    for (unsigned i = 0; i < 256; ++i)
        t[i] = static_cast<unsigned char>(i >= 'a' && i <= 'z' ? i - ('a' - 'A') : i);
    t[0] = '\t';
    return t;
}
constexpr std::array<unsigned char, 256> kFold = makeFoldTable();

// The sort compares eight folded bytes at a time as one number, and only
// runs of lines whose eight bytes are equal look further. A byte past the
// end of a line reads as 0, which no folded byte is, so a line ends before
// every longer line with the same start.
struct Item {
    std::uint64_t key;
    std::uint32_t index;
};

std::uint64_t chunkKey(std::string_view s, size_t from)
{
    std::uint64_t key = 0;
    for (size_t i = 0; i < 8; ++i) {
        const size_t at = from + i;
        key = key << 8 | (at < s.size() ? kFold[static_cast<unsigned char>(s[at])] : 0u);
    }
    return key;
}

// Folded comparison from byte `from` on; ties go to the earlier line.
bool foldedLess(std::string_view a, std::uint32_t ia, std::string_view b, std::uint32_t ib, size_t from)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = from; i < n; ++i) {
        const unsigned char ca = kFold[static_cast<unsigned char>(a[i])];
        const unsigned char cb = kFold[static_cast<unsigned char>(b[i])];
        if (ca != cb)
            return ca < cb;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return ia < ib;
}

// Below this many lines a run is sorted by whole comparisons: its lines were
// just read and sit in the cache.
constexpr size_t kSmallRun = 24;
// How many lines ahead a pass over lines out of order asks for the next ones.
constexpr std::ptrdiff_t kAhead = 8;

// Blocks start on a huge page boundary and ask for huge pages: filling
// hundreds of megabytes then takes a few hundred page faults, not a hundred
// thousand.
constexpr size_t kHugePage = size_t{2} << 20;

} // namespace

void LineStore::BlockFree::operator()(char* block) const
{
    std::free(block);
}

LineStore::Block LineStore::newBlock()
{
    // Not cleared: pages of a block cost memory only once written.
    char* block = static_cast<char*>(std::aligned_alloc(kHugePage, kBlockSize));
    if (!block)
        throw std::bad_alloc();
    madvise(block, kBlockSize, MADV_HUGEPAGE);
    return Block(block);
}

void LineStore::clear()
{
    blocks_.clear();
    blockUsed_ = kBlockSize;
    refs_.clear();
    refs_.shrink_to_fit();
}

bool LineStore::append(std::string_view text)
{
    if (text.size() > kBlockSize)
        return false;
    if (kBlockSize - blockUsed_ < text.size()) {
        blocks_.push_back(newBlock());
        blockUsed_ = 0;
    }
    std::memcpy(blocks_.back().get() + blockUsed_, text.data(), text.size());
    const std::uint64_t offset = (blocks_.size() - 1) * kBlockSize + blockUsed_;
    refs_.push_back(offset << kLengthBits | text.size());
    blockUsed_ += text.size();
    return true;
}

std::string_view LineStore::line(size_t index) const
{
    const std::uint64_t ref = refs_[index];
    const std::uint64_t offset = ref >> kLengthBits;
    return {blocks_[offset / kBlockSize].get() + offset % kBlockSize, static_cast<size_t>(ref & kLengthMask)};
}

void LineStore::prefetch(size_t index) const
{
    __builtin_prefetch(line(index).data());
}

std::vector<std::uint32_t> LineStore::sortCaseless()
{
    std::vector<Item> items(refs_.size());
    for (size_t i = 0; i < items.size(); ++i)
        items[i].index = static_cast<std::uint32_t>(i);

    struct Range {
        size_t lo, hi, depth; // items [lo, hi) share their first depth * 8 bytes
    };
    std::vector<Range> pending{{0, items.size(), 0}};
    while (!pending.empty()) {
        const Range r = pending.back();
        pending.pop_back();
        const auto first = items.begin() + static_cast<std::ptrdiff_t>(r.lo);
        const auto last = items.begin() + static_cast<std::ptrdiff_t>(r.hi);
        const size_t from = r.depth * 8;
        if (r.hi - r.lo <= kSmallRun) {
            std::sort(first, last, [&](const Item& a, const Item& b) {
                return foldedLess(line(a.index), a.index, line(b.index), b.index, from);
            });
            continue;
        }
        for (auto it = first; it != last; ++it) {
            // Two steps ahead: where a line is, then (once that is known) its text.
            if (last - it > 2 * kAhead)
                __builtin_prefetch(&refs_[it[2 * kAhead].index]);
            if (last - it > kAhead)
                prefetch(it[kAhead].index);
            it->key = chunkKey(line(it->index), from);
        }
        std::sort(first, last, [](const Item& a, const Item& b) { return a.key < b.key; });
        for (auto run = first; run != last;) {
            auto end = std::find_if(run + 1, last, [&](const Item& x) { return x.key != run->key; });
            if (end - run > 1) {
                if ((run->key & 0xFF) == 0) // the lines end here: they are equal
                    std::sort(run, end, [](const Item& a, const Item& b) { return a.index < b.index; });
                else
                    pending.push_back({static_cast<size_t>(run - items.begin()),
                                       static_cast<size_t>(end - items.begin()), r.depth + 1});
            }
            run = end;
        }
    }

    std::vector<std::uint64_t> sorted(refs_.size());
    std::vector<std::uint32_t> before(refs_.size());
    for (size_t i = 0; i < items.size(); ++i) {
        sorted[i] = refs_[items[i].index];
        before[i] = items[i].index;
    }
    refs_.swap(sorted);
    return before;
}
