#include "caselessorder.h"

#include "parallelparts.h"
#include "platform/asciicase.h"
#include "platform/bulkmemory.h"

#include <algorithm>
#include <future>
#include <mutex>

namespace {

// Sixteen folded bytes of one text from some offset on, and the text's place.
struct Entry {
    std::uint64_t head = 0, next = 0;
    std::uint32_t pos = 0;
    bool firstOfEqual = false; // the first of a run of equal texts, once sorted
};

// A million of them fill fresh pages: bulk memory takes them in huge pages.
using Index = std::vector<Entry, BulkAllocator<Entry>>;

constexpr std::size_t kStep = 16;
// Below this many texts a part is not worth a thread of its own.
constexpr std::size_t kTextsPerThread = std::size_t{1} << 15;

// Eight bytes of the folded text from `from` as one number, zeros past its
// end, so that a text sorts before its longer continuations (paths hold no
// NUL).
std::uint64_t foldedBigEndian(std::string_view text, std::size_t from)
{
    std::uint64_t v = 0;
    for (std::size_t b = from; b < from + 8; ++b)
        v = v << 8 | (b < text.size() ? static_cast<unsigned char>(upperAscii(text[b])) : 0u);
    return v;
}

void takeBytes(Entry& e, std::string_view text, std::size_t offset)
{
    e.head = foldedBigEndian(text, offset);
    e.next = foldedBigEndian(text, offset + 8);
}

// How many leading bytes all texts share without regard to case.
std::size_t commonBeginning(std::span<const std::string_view> texts)
{
    if (texts.empty())
        return 0;
    const std::string_view first = texts.front();
    std::size_t common = first.size();
    for (const std::string_view t : texts) {
        std::size_t n = 0;
        while (n < common && n < t.size() && upperAscii(t[n]) == upperAscii(first[n]))
            ++n;
        common = n;
        if (common == 0)
            break;
    }
    return common;
}

bool sameBytes(const Entry& a, const Entry& b)
{
    return a.head == b.head && a.next == b.next;
}

bool lessBytes(const Entry& a, const Entry& b)
{
    return a.head != b.head ? a.head < b.head : a.next < b.next;
}

void sortFrom(Index& index, std::size_t lo, std::size_t hi, std::size_t offset,
              std::span<const std::string_view> texts);

// Orders each run of index[lo, hi) that holds the same sixteen bytes.
void sortRuns(Index& index, std::size_t lo, std::size_t hi, std::size_t offset, std::span<const std::string_view> texts)
{
    const auto begin = index.begin();
    for (std::size_t i = lo; i < hi;) {
        std::size_t j = i + 1;
        while (j < hi && sameBytes(index[j], index[i]))
            ++j;
        if (j - i == 1) {
            index[i].firstOfEqual = true;
        } else {
            // A text that ends before these sixteen bytes do holds a zero
            // byte here, which no longer text can: all of the run end alike.
            // One that ends just at their end may have longer ones beside it.
            if (texts[index[i].pos].size() < offset + kStep) {
                std::sort(begin + static_cast<std::ptrdiff_t>(i), begin + static_cast<std::ptrdiff_t>(j),
                          [](const Entry& a, const Entry& b) { return a.pos < b.pos; });
                index[i].firstOfEqual = true;
            } else {
                for (std::size_t k = i; k < j; ++k)
                    takeBytes(index[k], texts[index[k].pos], offset + kStep);
                sortFrom(index, i, j, offset + kStep, texts);
            }
        }
        i = j;
    }
}

// Sorts index[lo, hi), whose entries hold their bytes from offset on, then
// each run of entries with the same sixteen bytes by the next sixteen, until
// the texts end: there they are equal, and keep the order given.
void sortFrom(Index& index, std::size_t lo, std::size_t hi, std::size_t offset, std::span<const std::string_view> texts)
{
    const auto begin = index.begin();
    std::sort(begin + static_cast<std::ptrdiff_t>(lo), begin + static_cast<std::ptrdiff_t>(hi), lessBytes);
    sortRuns(index, lo, hi, offset, texts);
}

// The first pass over all texts, on every processor: the halves sorted on
// two threads and merged, then the runs shared out at run boundaries (runs
// never meet again, so each part is ordered on its own).
void sortAll(Index& index, std::size_t offset, std::span<const std::string_view> texts)
{
    const auto begin = index.begin();
    const std::size_t n = index.size();
    if (n < 2 * kTextsPerThread) {
        sortFrom(index, 0, n, offset, texts);
        return;
    }
    const auto mid = begin + static_cast<std::ptrdiff_t>(n / 2);
    auto firstHalf = std::async(std::launch::async, [&] { std::sort(begin, mid, lessBytes); });
    std::sort(mid, index.end(), lessBytes);
    firstHalf.get();
    std::inplace_merge(begin, mid, index.end(), lessBytes);

    const std::size_t parts = std::min(ProcessorCount(), n / kTextsPerThread);
    std::vector<std::size_t> bounds{0};
    for (std::size_t k = 1; k < parts; ++k) {
        std::size_t at = std::max(n * k / parts, bounds.back());
        while (at > 0 && at < n && sameBytes(index[at - 1], index[at]))
            ++at;
        bounds.push_back(at);
    }
    bounds.push_back(n);
    ForParts(parts, 1, [&](std::size_t first, std::size_t last) {
        for (std::size_t k = first; k < last; ++k)
            sortRuns(index, bounds[k], bounds[k + 1], offset, texts);
    });
}

// The texts in order, each run of equal ones flagged at its first.
Index sortedIndex(std::span<const std::string_view> texts)
{
    const std::size_t common = commonBeginning(texts);
    Index index(texts.size());
    ForParts(texts.size(), kTextsPerThread, [&](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) {
            index[i].pos = static_cast<std::uint32_t>(i);
            takeBytes(index[i], texts[i], common);
        }
    });
    sortAll(index, common, texts);
    return index;
}

} // namespace

std::vector<std::uint32_t> OrderWithoutCase(std::span<const std::string_view> texts)
{
    const Index index = sortedIndex(texts);
    std::vector<std::uint32_t> order(texts.size());
    std::transform(index.begin(), index.end(), order.begin(), [](const Entry& e) { return e.pos; });
    return order;
}

std::vector<std::uint32_t> FirstWithoutCase(std::span<const std::string_view> texts, std::size_t count)
{
    const std::size_t common = commonBeginning(texts);
    // Texts compared after what they all share; equal ones by position.
    auto before = [&texts, common](std::uint32_t a, std::uint32_t b) {
        const std::string_view x = texts[a].substr(common);
        const std::string_view y = texts[b].substr(common);
        const std::size_t n = std::min(x.size(), y.size());
        for (std::size_t i = 0; i < n; ++i) {
            const auto cx = static_cast<unsigned char>(upperAscii(x[i]));
            const auto cy = static_cast<unsigned char>(upperAscii(y[i]));
            if (cx != cy)
                return cx < cy;
        }
        return x.size() != y.size() ? x.size() < y.size() : a < b;
    };
    // The first ones of each part, on a thread of its own, the last of them
    // on top of a heap; then the first ones of them all.
    std::vector<std::uint32_t> candidates;
    std::mutex taking;
    ForParts(texts.size(), kTextsPerThread, [&](std::size_t from, std::size_t to) {
        std::vector<std::uint32_t> first;
        for (std::size_t i = from; i < to && count > 0; ++i) {
            const auto pos = static_cast<std::uint32_t>(i);
            if (first.size() < count) {
                first.push_back(pos);
                std::push_heap(first.begin(), first.end(), before);
            } else if (before(pos, first.front())) {
                std::pop_heap(first.begin(), first.end(), before);
                first.back() = pos;
                std::push_heap(first.begin(), first.end(), before);
            }
        }
        const std::lock_guard lock(taking);
        candidates.insert(candidates.end(), first.begin(), first.end());
    });
    std::sort(candidates.begin(), candidates.end(), before);
    candidates.resize(std::min(candidates.size(), count));
    return candidates;
}

std::vector<std::uint32_t> RanksWithoutCase(std::span<const std::string_view> texts)
{
    std::vector<std::uint32_t> ranks(texts.size());
    std::uint32_t rank = 0;
    for (const Entry& e : sortedIndex(texts)) {
        if (e.firstOfEqual)
            ++rank;
        ranks[e.pos] = rank - 1;
    }
    return ranks;
}
