#pragma once
// The found-files list of a scan: millions of result lines kept back to back
// in large blocks, eight bytes of bookkeeping per line, so that a scan of a
// whole disk costs little more than the text it found. Fields inside a line
// are separated by NUL rather than TAB: no file name can hold a NUL, so the
// fields of a line split back exactly even when a name holds a TAB. Sorting
// treats NUL as TAB, so the order is that of the TAB-separated text.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class LineStore {
public:
    // Lines larger than a block are refused.
    static constexpr size_t kBlockSize = size_t{4} << 20;

    size_t size() const { return refs_.size(); }
    bool empty() const { return refs_.empty(); }
    void clear();

    // Copies the line in; false when it is longer than a block.
    bool append(std::string_view line);
    std::string_view line(size_t index) const;
    // Hints that a line will be read soon. Passes that visit lines out of
    // the order they were added call it a few lines ahead: the text is then
    // on its way while the lines before it are handled.
    void prefetch(size_t index) const;

    // Puts the lines in alphabetical order without regard to case (ASCII
    // letters folded, bytes compared in order, a line that is the start of
    // a longer one first); equal lines keep the order they were added in.
    // Only the bookkeeping moves, and passes in the new order then find it
    // in sequence. Returns, for each line in the new order, the index it
    // had before.
    std::vector<std::uint32_t> sortCaseless();

private:
    struct BlockFree {
        void operator()(char* block) const;
    };
    using Block = std::unique_ptr<char, BlockFree>;
    static Block newBlock();

    std::vector<Block> blocks_;
    size_t blockUsed_ = kBlockSize; // bytes used in the last block
    // Offset of the line from the start of the first block (blocks counted
    // as if contiguous) in the high bits, its length in the low kLengthBits.
    std::vector<std::uint64_t> refs_;
};
