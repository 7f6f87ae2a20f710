#include "linestore.h"

#include "core/parallelparts.h"
#include "platform/bulkmemory.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr unsigned kLengthBits = 23; // lengths up to kBlockSize
constexpr std::uint64_t kLengthMask = (std::uint64_t{1} << kLengthBits) - 1;
// An own text's length takes one byte below this, else five.
constexpr unsigned char kLongText = 0xFF;

// The length before an own text (one byte, or kLongText and four more);
// moves `own` past it to the text.
size_t readOwnLength(const unsigned char*& own)
{
    size_t length = *own++;
    if (length == kLongText) {
        length = 0;
        for (unsigned b = 0; b < 4; ++b)
            length |= static_cast<size_t>(own[b]) << (8 * b);
        own += 4;
    }
    return length;
}

constexpr std::string_view kSeparator{"\0", 1};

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

// The sort compares sixteen folded bytes at a time as two numbers, and only
// runs of lines whose sixteen bytes are equal look further. A byte past the
// end of a line reads as 0, which no folded byte is, so a line ends before
// every longer line with the same start. Twenty bytes an item: a million
// lines sort in 20 MB besides their texts.
constexpr size_t kKeyBytes = 16;
struct __attribute__((packed, aligned(4))) Item {
    std::uint64_t high;
    std::uint64_t low;
    std::uint32_t index;
};
static_assert(sizeof(Item) == 20);

bool keyLess(const Item& a, const Item& b)
{
    return a.high != b.high ? a.high < b.high : a.low < b.low;
}

bool sameKey(const Item& a, const Item& b)
{
    return a.high == b.high && a.low == b.low;
}

// Sets the item's key to the folded bytes [from, from + 16) of the line.
void takeKey(Item& item, const LineStore::Line& line, size_t from)
{
    std::array<unsigned char, kKeyBytes> bytes{};
    size_t n = 0;
    for (size_t p = 0; p < line.count; ++p) {
        const std::string_view piece = line.pieces[p];
        if (from >= piece.size()) {
            from -= piece.size();
            continue;
        }
        const size_t take = std::min(piece.size() - from, bytes.size() - n);
        std::memcpy(bytes.data() + n, piece.data() + from, take);
        n += take;
        from = 0;
        if (n == bytes.size())
            break;
    }
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    for (size_t i = 0; i < 8; ++i) {
        high = high << 8 | (i < n ? kFold[bytes[i]] : 0u);
        low = low << 8 | (i + 8 < n ? kFold[bytes[i + 8]] : 0u);
    }
    item.high = high;
    item.low = low;
}

// Reads a line's bytes one after the other across its pieces.
class LineCursor {
public:
    LineCursor(const LineStore::Line& line, size_t from) : line_(line) { skip(from); }
    bool done() const { return piece_ == line_.count; }
    unsigned char take()
    {
        const auto c = static_cast<unsigned char>(line_.pieces[piece_][at_]);
        skip(1);
        return c;
    }

private:
    void skip(size_t n)
    {
        at_ += n;
        while (piece_ < line_.count && at_ >= line_.pieces[piece_].size()) {
            at_ -= line_.pieces[piece_].size();
            ++piece_;
        }
    }

    const LineStore::Line& line_;
    size_t piece_ = 0;
    size_t at_ = 0;
};

// Folded comparison from byte `from` on; ties go to the earlier line.
bool foldedLess(const LineStore::Line& a, std::uint32_t ia, const LineStore::Line& b, std::uint32_t ib, size_t from)
{
    LineCursor x(a, from);
    LineCursor y(b, from);
    while (!x.done() && !y.done()) {
        const unsigned char ca = kFold[x.take()];
        const unsigned char cb = kFold[y.take()];
        if (ca != cb)
            return ca < cb;
    }
    if (x.done() != y.done())
        return x.done();
    return ia < ib;
}

// Below this many lines a run is sorted by whole comparisons, each line's
// pieces found once rather than at every comparison.
constexpr size_t kSmallRun = 24;
// How many lines ahead a pass over lines out of order asks for the next ones.
constexpr std::ptrdiff_t kAhead = 8;
// Below this many lines a part of the sort is not worth a thread of its own.
constexpr size_t kLinesPerThread = size_t{1} << 15;

using Items = std::vector<Item, BulkAllocator<Item>>;

// Orders a run of at most kSmallRun items whose lines share their first
// `from` bytes.
template <typename LineOf> void sortSmallRun(std::span<Item> run, const LineOf& lineOf, size_t from)
{
    std::array<LineStore::Line, kSmallRun> lines;
    std::array<Item, kSmallRun> items;
    std::array<std::uint8_t, kSmallRun> order;
    for (size_t k = 0; k < run.size(); ++k) {
        items[k] = run[k];
        lines[k] = lineOf(run[k].index);
        order[k] = static_cast<std::uint8_t>(k);
    }
    std::sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(run.size()),
              [&](std::uint8_t x, std::uint8_t y) {
                  return foldedLess(lines[x], items[x].index, lines[y], items[y].index, from);
              });
    for (size_t k = 0; k < run.size(); ++k)
        run[k] = items[order[k]];
}

// Orders the items, whose keys hold the first sixteen bytes of their lines:
// by key, then each run of equal keys by the next sixteen bytes, until the
// lines differ or end (equal lines keep the order they were added in); a run
// of at most kSmallRun lines by whole comparisons.
template <typename LineOf, typename Prefetch>
void sortItems(std::span<Item> items, const LineOf& lineOf, const Prefetch& prefetch)
{
    struct Range {
        size_t lo, hi, from; // items [lo, hi) share their first `from` bytes
    };
    // In bulk memory: a sort of many lines alike holds ranges by the
    // hundred thousand, a page fault for every 4 KiB of them otherwise.
    BulkVector<Range> pending{{0, items.size(), 0}};
    while (!pending.empty()) {
        const Range r = pending.back();
        pending.pop_back();
        const auto first = items.begin() + static_cast<std::ptrdiff_t>(r.lo);
        const auto last = items.begin() + static_cast<std::ptrdiff_t>(r.hi);
        if (r.from > 0) {
            if (r.hi - r.lo <= kSmallRun) {
                sortSmallRun(std::span<Item>(first, last), lineOf, r.from);
                continue;
            }
            for (auto it = first; it != last; ++it) {
                if (last - it > 2 * kAhead)
                    prefetch(it[2 * kAhead].index, it[kAhead].index);
                takeKey(*it, lineOf(it->index), r.from);
            }
        }
        std::sort(first, last, keyLess);
        for (auto run = first; run != last;) {
            auto end = std::find_if(run + 1, last, [&](const Item& x) { return !sameKey(x, *run); });
            if (end - run > 1) {
                if ((run->low & 0xFF) == 0) // the lines end here: they are equal
                    std::sort(run, end, [](const Item& a, const Item& b) { return a.index < b.index; });
                else
                    pending.push_back({static_cast<size_t>(run - items.begin()),
                                       static_cast<size_t>(end - items.begin()), r.from + kKeyBytes});
            }
            run = end;
        }
    }
}

// Splits the items into parts, one for each processor, such that every key
// of a part is below every key of the next: each part then sorts on its own.
// The bounds are keys of a sample spread over the items. Returns the start
// of each part, then the end.
std::vector<size_t> splitByKey(Items& items)
{
    const size_t parts = std::min(ProcessorCount(), items.size() / kLinesPerThread);
    std::vector<size_t> bounds{0};
    if (parts > 1) {
        constexpr size_t kSamplesPerPart = 256;
        std::vector<Item> sample(parts * kSamplesPerPart);
        for (size_t i = 0; i < sample.size(); ++i)
            sample[i] = items[i * items.size() / sample.size()];
        std::sort(sample.begin(), sample.end(), keyLess);
        auto from = items.begin();
        for (size_t k = 1; k < parts; ++k) {
            const Item& bound = sample[k * kSamplesPerPart];
            from = std::partition(from, items.end(), [&](const Item& x) { return keyLess(x, bound); });
            bounds.push_back(static_cast<size_t>(from - items.begin()));
        }
    }
    bounds.push_back(items.size());
    return bounds;
}

} // namespace

size_t LineStore::Line::size() const
{
    size_t n = 0;
    for (size_t p = 0; p < count; ++p)
        n += pieces[p].size();
    return n;
}

std::string LineStore::Line::text() const
{
    std::string s;
    s.reserve(size());
    for (size_t p = 0; p < count; ++p)
        s.append(pieces[p]);
    return s;
}

LineStore::LineStore(std::vector<Slot> shape, std::vector<Table> tables)
    : slots_(std::move(shape)), tableKinds_(std::move(tables)), tables_(tableKinds_.size())
{
    for (const Slot& slot : slots_)
        if (slot.table >= 0)
            numberBytes_ += tableKinds_[static_cast<size_t>(slot.table)].width;
}

void LineStore::BlockFree::operator()(char* block) const
{
    FreeBulk(block, kBlockSize);
}

void LineStore::releaseUnused()
{
    if (!blocks_.empty())
        ReleaseBulkTail(blocks_.back().get(), blockUsed_, kBlockSize);
}

LineStore::Block LineStore::newBlock()
{
    // Bulk memory, in huge pages: filling hundreds of megabytes takes a few
    // hundred page faults, not a hundred thousand. Not cleared: pages of a
    // block cost memory only once written.
    return Block(static_cast<char*>(AllocateBulk(kBlockSize)));
}

void LineStore::clear()
{
    blocks_.clear();
    blockUsed_ = kBlockSize;
    for (TableTexts& table : tables_)
        table = {};
    refs_ = {};
    order_ = {};
}

char* LineStore::place(size_t size, std::uint64_t& offset)
{
    if (size > kBlockSize)
        return nullptr;
    if (blocks_.empty() || kBlockSize - blockUsed_ < size) {
        if (full())
            return nullptr;
        blocks_.push_back(newBlock());
        blockUsed_ = 0;
    }
    offset = (blocks_.size() - 1) * kBlockSize + blockUsed_;
    char* to = blocks_.back().get() + blockUsed_;
    blockUsed_ += size;
    return to;
}

const char* LineStore::at(std::uint64_t offset) const
{
    return blocks_[offset / kBlockSize].get() + offset % kBlockSize;
}

std::string_view LineStore::tableText(size_t table, std::uint32_t number) const
{
    const TableTexts& texts = tables_[table];
    const std::uint64_t ref = texts.refs[number];
    return {texts.bytes.data() + (ref >> kLengthBits), static_cast<size_t>(ref & kLengthMask)};
}

std::uint32_t LineStore::addToTable(size_t table, std::string_view text)
{
    TableTexts& texts = tables_[table];
    const size_t limit = tableKinds_[table].width >= 4 ? kNoNumber : size_t{1} << (8 * tableKinds_[table].width);
    if (texts.refs.size() >= limit || text.size() > kBlockSize)
        return kNoNumber;
    texts.refs.push_back(static_cast<std::uint64_t>(texts.bytes.size()) << kLengthBits | text.size());
    texts.bytes.append(text);
    return static_cast<std::uint32_t>(texts.refs.size() - 1);
}

bool LineStore::append(std::span<const std::string_view> own, std::span<const std::uint32_t> numbers)
{
    size_t size = numberBytes_;
    for (const std::string_view text : own)
        size += (text.size() < kLongText ? 1 : 5) + text.size();
    std::uint64_t offset = 0;
    char* to = place(size, offset);
    if (to == nullptr)
        return false;
    // Written straight into the block: the numbers, then each own text
    // after its length, all little-endian.
    const auto putBytes = [&to](std::uint32_t value, unsigned width) {
        for (unsigned b = 0; b < width; ++b)
            *to++ = static_cast<char>((value >> (8 * b)) & 0xFF);
    };
    size_t n = 0;
    for (const Slot& slot : slots_)
        if (slot.table >= 0)
            putBytes(numbers[n++], tableKinds_[static_cast<size_t>(slot.table)].width);
    for (const std::string_view text : own) {
        if (text.size() < kLongText) {
            *to++ = static_cast<char>(text.size());
        } else {
            *to++ = static_cast<char>(kLongText);
            putBytes(static_cast<std::uint32_t>(text.size()), 4);
        }
        std::memcpy(to, text.data(), text.size());
        to += text.size();
    }
    refs_.push_back(static_cast<std::uint32_t>(offset));
    return true;
}

template <typename F> void LineStore::forEachSlot(size_t index, const F& onSlot) const
{
    const auto* number = reinterpret_cast<const unsigned char*>(at(refs_[index]));
    const auto* own = number + numberBytes_;
    for (const Slot& slot : slots_) {
        if (slot.table < 0) {
            const size_t length = readOwnLength(own);
            onSlot(slot, std::string_view(reinterpret_cast<const char*>(own), length));
            own += length;
        } else {
            const unsigned width = tableKinds_[static_cast<size_t>(slot.table)].width;
            std::uint32_t value = 0;
            for (unsigned b = 0; b < width; ++b)
                value |= static_cast<std::uint32_t>(number[b]) << (8 * b);
            number += width;
            onSlot(slot, tableText(static_cast<size_t>(slot.table), value));
        }
    }
}

LineStore::Line LineStore::added(size_t index) const
{
    Line line;
    forEachSlot(index, [&](const Slot& slot, std::string_view text) {
        if (slot.startsField && line.count > 0)
            line.pieces[line.count++] = kSeparator;
        line.pieces[line.count++] = text;
    });
    return line;
}

LineStore::Line LineStore::line(size_t index) const
{
    return added(addedIndex(index));
}

size_t LineStore::fields(size_t index, std::array<std::string_view, kMaxSlots>& out, std::string& joined) const
{
    size_t n = 0;
    bool joining = false;
    forEachSlot(addedIndex(index), [&](const Slot& slot, std::string_view text) {
        if (slot.startsField || n == 0) {
            out[n++] = text;
            joining = false;
            return;
        }
        if (!joining)
            joined.assign(out[n - 1]);
        joined.append(text);
        joining = true;
        out[n - 1] = joined;
    });
    return n;
}

std::string_view LineStore::slotText(size_t index, size_t slot) const
{
    return addedSlotText(addedIndex(index), slot);
}

std::string_view LineStore::addedSlotText(size_t added, size_t slot) const
{
    const auto* number = reinterpret_cast<const unsigned char*>(at(refs_[added]));
    if (slots_[slot].table >= 0)
        return tableText(static_cast<size_t>(slots_[slot].table), numberAt(number, slot));
    // The own texts before it are skipped by their lengths.
    const unsigned char* own = number + numberBytes_;
    for (size_t i = 0;; ++i) {
        if (slots_[i].table >= 0)
            continue;
        const size_t length = readOwnLength(own);
        if (i == slot)
            return {reinterpret_cast<const char*>(own), length};
        own += length;
    }
}

std::uint32_t LineStore::numberAt(const unsigned char* numbers, size_t slot) const
{
    for (size_t i = 0; i < slot; ++i)
        if (slots_[i].table >= 0)
            numbers += tableKinds_[static_cast<size_t>(slots_[i].table)].width;
    const unsigned width = tableKinds_[static_cast<size_t>(slots_[slot].table)].width;
    std::uint32_t value = 0;
    for (unsigned b = 0; b < width; ++b)
        value |= static_cast<std::uint32_t>(numbers[b]) << (8 * b);
    return value;
}

void LineStore::prefetchLargeTexts(size_t added) const
{
    // Tables of more texts than this are the ones a pass misses in the cache.
    constexpr size_t kLargeTable = 4096;
    const auto* numbers = reinterpret_cast<const unsigned char*>(at(refs_[added]));
    for (size_t slot = 0; slot < slots_.size(); ++slot) {
        const int table = slots_[slot].table;
        if (table < 0 || tables_[static_cast<size_t>(table)].refs.size() <= kLargeTable)
            continue;
        const TableTexts& texts = tables_[static_cast<size_t>(table)];
        __builtin_prefetch(texts.bytes.data() + (texts.refs[numberAt(numbers, slot)] >> kLengthBits));
    }
}

std::uint32_t LineStore::slotNumber(size_t index, size_t slot) const
{
    return numberAt(reinterpret_cast<const unsigned char*>(at(refs_[addedIndex(index)])), slot);
}

void LineStore::sortCaseless()
{
    Items items(refs_.size());
    // The lines are read in the order they were added, so this pass goes
    // through the blocks front to back.
    ForParts(items.size(), kLinesPerThread, [&](size_t first, size_t last) {
        for (size_t i = first; i < last; ++i) {
            Item& item = items[i];
            item.index = static_cast<std::uint32_t>(addedIndex(i));
            takeKey(item, added(item.index), 0);
        }
    });
    const auto lineOf = [this](std::uint32_t index) { return added(index); };
    // Two steps ahead: where a line is, then (once that is known) its text.
    const auto prefetch = [this](std::uint32_t far, std::uint32_t near) {
        __builtin_prefetch(&refs_[far]);
        __builtin_prefetch(at(refs_[near]));
    };
    const std::vector<size_t> bounds = splitByKey(items);
    ForParts(bounds.size() - 1, 1, [&](size_t first, size_t last) {
        for (size_t k = first; k < last; ++k)
            sortItems(std::span<Item>(items).subspan(bounds[k], bounds[k + 1] - bounds[k]), lineOf, prefetch);
    });

    order_.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        order_[i] = items[i].index;
}
