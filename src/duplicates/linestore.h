#pragma once
// The found-files list of a scan: millions of result lines kept in large
// blocks, so that a scan of a whole disk costs little more than the text it
// found. A line is made of slots: each holds either the line's own text (a
// name, a size) or the number of a text kept once in a table for all the
// lines that show it (a folder, a date, a type). Every line of a store has
// the same slots. Fields are separated by NUL rather than TAB: no file name
// can hold a NUL, so the fields of a line split back exactly even when a name
// holds a TAB. Sorting treats NUL as TAB, so the order is that of the
// TAB-separated text.

#include "platform/bulkmemory.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class LineStore {
public:
    // Texts larger than a block are refused, and so are lines past the
    // last block (4 GiB in all: some 50 million files).
    static constexpr size_t kBlockSize = size_t{4} << 20;
    static constexpr size_t kMaxBlocks = 1024;
    static constexpr size_t kMaxSlots = 8;

    struct Slot {
        int table = -1;          // -1: the line's own text; else the table its number points into
        bool startsField = true; // false: the slot goes on with the field of the slot before
    };
    struct Table {
        unsigned width = 4; // bytes of a number into the table: 2 (up to 65,536 texts) or 4
    };

    // A stored line: its pieces (texts and separators) one after the other.
    struct Line {
        std::array<std::string_view, 2 * kMaxSlots> pieces;
        size_t count = 0;

        size_t size() const;
        std::string text() const;
    };

    // Lines of these slots (at most kMaxSlots, at most one field of several
    // slots), numbers into these tables.
    LineStore(std::vector<Slot> shape, std::vector<Table> tables);
    LineStore(const LineStore&) = delete;
    LineStore& operator=(const LineStore&) = delete;

    size_t size() const { return refs_.size(); }
    // Whether the last block is in use: lines that do not fit it are refused.
    bool full() const { return blocks_.size() >= kMaxBlocks; }
    bool empty() const { return refs_.empty(); }
    void clear();
    // Gives back the memory of the last block past the last line, for a
    // list that is complete. Lines may still be added after.
    void releaseUnused();

    // Keeps a text in a table; returns its number there, or kNoNumber when
    // the table is full or the text longer than a block.
    static constexpr std::uint32_t kNoNumber = 0xFFFFFFFF;
    std::uint32_t addToTable(size_t table, std::string_view text);
    // Copies a line in: `own` the texts of its own slots, `numbers` those of
    // its table slots, each in slot order. False when it is longer than a
    // block or the store is full.
    bool append(std::span<const std::string_view> own, std::span<const std::uint32_t> numbers);
    // The line at a place of the list: in the order added until sortCaseless,
    // in the sorted order from then on.
    Line line(size_t index) const;
    // The fields of that line; a field of several slots is joined in
    // `joined`. Returns their number.
    size_t fields(size_t index, std::array<std::string_view, kMaxSlots>& out, std::string& joined) const;
    // The text of one slot of that line.
    std::string_view slotText(size_t index, size_t slot) const;
    // The text of one slot of the line added at place `added`: a pass in
    // that order goes through the blocks front to back.
    std::string_view addedSlotText(size_t added, size_t slot) const;
    // The number of one of its table slots.
    std::uint32_t slotNumber(size_t index, size_t slot) const;
    // The place in the order added of the line at `index`.
    size_t addedIndex(size_t index) const { return order_.empty() ? index : order_[index]; }
    // Hints that lines will be read soon. A pass that visits lines out of
    // the order they were added calls it at each of its steps, lineAt(k)
    // being the line (its index) it reads at step k. The lines a few steps
    // ahead are then on their way while the ones before them are handled,
    // asked for in stages so that each stage finds its address in the
    // cache: where the line stands in the order, where its bytes are, its
    // bytes, the texts of the large tables it shows (its folder).
    template <typename LineAt> void prefetchAhead(size_t step, size_t end, const LineAt& lineAt) const
    {
        constexpr size_t kAhead = 8;
        if (step + 4 * kAhead < end && !order_.empty())
            __builtin_prefetch(&order_[lineAt(step + 4 * kAhead)]);
        if (step + 3 * kAhead < end)
            __builtin_prefetch(&refs_[addedIndex(lineAt(step + 3 * kAhead))]);
        if (step + 2 * kAhead < end)
            __builtin_prefetch(at(refs_[addedIndex(lineAt(step + 2 * kAhead))]));
        if (step + kAhead < end)
            prefetchLargeTexts(addedIndex(lineAt(step + kAhead)));
    }

    // Puts the lines in alphabetical order without regard to case (ASCII
    // letters folded, bytes compared in order, a line that is the start of
    // a longer one first); equal lines keep the order they were added in.
    // Only an order over the lines is kept (four bytes a line): the texts
    // stay where they are. The work is shared among the processors.
    void sortCaseless();

private:
    struct BlockFree {
        void operator()(char* block) const;
    };
    using Block = std::unique_ptr<char, BlockFree>;
    static Block newBlock();
    // Room for `size` bytes in the last block (a new one when they do not
    // fit); sets `offset` to their first byte's (blocks counted as if
    // contiguous). nullptr when they fit no block or the store is full.
    char* place(size_t size, std::uint64_t& offset);
    const char* at(std::uint64_t offset) const;
    std::string_view tableText(size_t table, std::uint32_t number) const;
    Line added(size_t index) const;
    // Asks for the texts of the line's table slots whose tables are too
    // large to stay in the cache; the line's bytes should be there.
    void prefetchLargeTexts(size_t added) const;
    // The number of a table slot, from the numbers at the start of a line.
    std::uint32_t numberAt(const unsigned char* numbers, size_t slot) const;
    // Calls onSlot(slot, text) for each slot of a line in the order added.
    template <typename F> void forEachSlot(size_t index, const F& onSlot) const;

    std::vector<Slot> slots_;
    std::vector<Table> tableKinds_;
    size_t numberBytes_ = 0; // the numbers of a line's table slots, first in its bytes
    // The tables' texts, each table's back to back apart from the lines:
    // the few dates, times and types a million lines show then share a
    // handful of cache lines, and the folders of a pass over the lines take
    // no more memory than their bytes.
    struct TableTexts {
        std::vector<std::uint64_t> refs; // offsets in the high bits, lengths in the low kLengthBits
        std::basic_string<char, std::char_traits<char>, BulkAllocator<char>> bytes;
    };
    std::vector<TableTexts> tables_;

    std::vector<Block> blocks_;
    size_t blockUsed_ = kBlockSize; // bytes used in the last block
    // Offset of each line's bytes: the numbers of its table slots, then each
    // own text after its length.
    // Both in bulk memory: for millions of lines a page fault per 4 KiB of
    // fresh memory costs more than filling it.
    std::vector<std::uint32_t, BulkAllocator<std::uint32_t>> refs_;
    std::vector<std::uint32_t, BulkAllocator<std::uint32_t>> order_; // once sorted: added index by place
};
