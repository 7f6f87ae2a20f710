/*
 * Stores a grid of text cells as one string per row. The cells of a row are joined with a NUL
 * between each two, so a row of n columns holds n-1 NULs. Each row points into a GridTextStore and
 * keeps its size, a 32-bit mask of marked columns and a tag. Every edit writes a whole new row
 * text and leaves the old one in the store. dropUnusedTexts compacts the store by copying the live
 * texts into a new one once the dead ones outweigh them by enough, and noteNewText cheaply decides
 * when that count is due. Empty rows of up to 64 columns share one static text.
 */
#include "gridmodel.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace {

// The text of an empty row of up to this many columns needs no room of its own.
constexpr size_t kSharedEmptyCells = 64;
// Sized for the 63 separators of a 64-column empty row; copyTexts and emptyRow tell a shared empty
// row by this pointer.
constexpr std::array<char, kSharedEmptyCells - 1> kNuls{};

// A grid keeps its replaced texts until they take this share of its store.
constexpr size_t kUnusedShare = 4;
// One mebibyte of slack on top of the share, so small grids are not compacted after every few
// edits.
constexpr size_t kUnusedAllowance = size_t{1} << 20;

// The bytes of a row of `cols` cells, each cut at a NUL of its own.
size_t joinedSize(int cols, const std::vector<std::string_view>& cells)
{
    // Example: 3 columns with cells {"ab", "c"} give 2 separators plus 2 plus 1, 5 bytes in all,
    // which join writes as ab NUL c NUL. Cells past the last column are ignored, and missing ones
    // are empty.
    size_t total = static_cast<size_t>(cols - 1);
    for (size_t c = 0; c < std::min(cells.size(), static_cast<size_t>(cols)); ++c)
        total += std::min(cells[c].size(), cells[c].find('\0'));
    return total;
}

void join(int cols, const std::vector<std::string_view>& cells, char* out)
{
    for (int c = 0; c < cols; ++c) {
        if (c > 0)
            *out++ = '\0';
        if (static_cast<size_t>(c) < cells.size()) {
            const std::string_view text = cells[static_cast<size_t>(c)];
            const size_t n = std::min(text.size(), text.find('\0'));
            std::memcpy(out, text.data(), n);
            out += n;
        }
    }
}

// Where cell col of a row's text begins and ends.
std::pair<size_t, size_t> cellBounds(std::string_view row, int col)
{
    size_t start = 0;
    for (int c = 0; c < col; ++c)
        start = row.find('\0', start) + 1;
    return {start, std::min(row.size(), row.find('\0', start))};
}

} // namespace

GridModel::GridModel(int colCount, int rowCount) : cols_(std::max(1, colCount))
{
    setRowCount(rowCount);
}

GridModel::GridModel(const GridModel& other) : cols_(other.cols_), rows_(other.rows_)
{
    // The copied rows still point into the other grid's store; copyTexts gives this grid copies of
    // its own and repoints the rows to them.
    texts_ = copyTexts();
}

GridModel& GridModel::operator=(const GridModel& other)
{
    // Goes through a temporary copy, so this grid ends up with its own store rather than pointers
    // into other's.
    if (this != &other)
        *this = GridModel(other);
    return *this;
}

GridTextStore GridModel::copyTexts()
{
    GridTextStore store;
    for (Row& r : rows_) {
        // Shared empty texts live outside any store and stay shared, and rows of size 0 have
        // nothing to copy.
        if (r.text == kNuls.data() || r.size == 0)
            continue;
        char* text = store.allocate(r.size);
        std::memcpy(text, r.text, r.size);
        r.text = text;
    }
    return store;
}

GridModel::Row GridModel::emptyRow()
{
    const size_t size = static_cast<size_t>(cols_ - 1);
    // 64 columns need 63 NULs and share kNuls; 65 columns need 64 and get zeroed room in the
    // store.
    if (size <= kNuls.size())
        return {kNuls.data(), static_cast<std::uint32_t>(size), 0, 0};
    char* text = texts_.allocate(size);
    std::memset(text, 0, size);
    return {text, static_cast<std::uint32_t>(size), 0, 0};
}

void GridModel::setRowCount(int rows)
{
    const size_t count = static_cast<size_t>(std::max(0, rows));
    // Every added row gets the same empty text, so beyond 64 columns they all share one
    // allocation.
    rows_.resize(count, emptyRow());
    dropUnusedTexts();
}

void GridModel::setColCount(int cols)
{
    cols = std::max(1, cols);
    if (cols == cols_)
        return;
    const int old = cols_;
    cols_ = cols;
    for (auto& r : rows_) {
        if (cols > old) {
            const size_t added = static_cast<size_t>(cols - old);
            // Growing appends empty cells at the end of each row, which needs a new, longer text.
            char* text = texts_.allocate(r.size + added);
            std::memcpy(text, r.text, r.size);
            std::memset(text + r.size, 0, added);
            r = {text, static_cast<std::uint32_t>(r.size + added), r.marks, r.tag};
        } else {
            // Shrinking only shortens the row, in place, to the end of its last kept cell; the
            // bytes cut off are no longer counted as used.
            r.size = static_cast<std::uint32_t>(cellBounds(r.cells(), cols - 1).second);
            // Marks of dropped columns are cleared, so 3 columns keep the mask 0b111. From 32
            // columns on every bit stays, and the shift by 32 is never made.
            r.marks &= (cols >= 32) ? ~0u : ((1u << cols) - 1);
        }
    }
    dropUnusedTexts();
}

std::string_view GridModel::cell(int col, int row) const
{
    if (!inRange(row) || col < 0 || col >= cols_)
        return {};
    const std::string_view text = rows_[static_cast<size_t>(row)].cells();
    const auto [start, end] = cellBounds(text, col);
    return text.substr(start, end - start);
}

void GridModel::setCell(int col, int row, std::string_view text)
{
    if (!inRange(row) || col < 0 || col >= cols_)
        return;
    Row& r = rows_[static_cast<size_t>(row)];
    const auto [start, end] = cellBounds(r.cells(), col);
    // A NUL inside a cell would shift every later cell; cut the text there.
    text = text.substr(0, text.find('\0'));
    // Example: row ab NUL c NUL with column 1 set to xyz gives start 3 and end 4, so size is 5 - 1
    // + 3 = 7 and the new text is ab NUL xyz NUL.
    const size_t size = r.size - (end - start) + text.size();
    char* out = texts_.allocate(size);
    std::memcpy(out, r.text, start);
    std::memcpy(out + start, text.data(), text.size());
    std::memcpy(out + start + text.size(), r.text + end, r.size - end);
    r.text = out;
    r.size = static_cast<std::uint32_t>(size);
    // The old text stays in the store as unused room until dropUnusedTexts copies the live texts
    // out.
    noteNewText();
}

void GridModel::setRow(int row, const std::vector<std::string_view>& cells)
{
    if (!inRange(row))
        return;
    const size_t size = joinedSize(cols_, cells);
    char* out = texts_.allocate(size);
    join(cols_, cells, out);
    Row& r = rows_[static_cast<size_t>(row)];
    r.text = out;
    r.size = static_cast<std::uint32_t>(size);
    noteNewText();
}

void GridModel::RowFiller::setRow(int row, const std::vector<std::string_view>& cells)
{
    if (!grid_.inRange(row))
        return;
    const size_t size = joinedSize(grid_.cols_, cells);
    // Rows are carved one after another out of a block of the store, and a new block is taken only
    // when what is left cannot hold this row. Unlike setRow, no count of unused texts follows.
    if (static_cast<size_t>(room_.end - room_.begin) < size)
        room_ = grid_.texts_.takeBlock(size);
    join(grid_.cols_, cells, room_.begin);
    Row& r = grid_.rows_[static_cast<size_t>(row)];
    r.text = room_.begin;
    r.size = static_cast<std::uint32_t>(size);
    room_.begin += size;
}

bool GridModel::marked(int col, int row) const
{
    // Marks live in a 32-bit mask, so columns from 32 on are never marked.
    if (!inRange(row) || col < 0 || col >= cols_ || col >= 32)
        return false;
    return (rows_[static_cast<size_t>(row)].marks >> col) & 1u;
}

void GridModel::setMarked(int col, int row, bool on)
{
    if (!inRange(row) || col < 0 || col >= cols_ || col >= 32)
        return;
    auto& m = rows_[static_cast<size_t>(row)].marks;
    if (on)
        m |= 1u << col;
    else
        m &= ~(1u << col);
}

void GridModel::clearMarks()
{
    for (auto& r : rows_)
        r.marks = 0;
}

void GridModel::swapRows(int a, int b)
{
    // Text pointer, size, marks and tag move together, and no text is copied.
    std::swap(rows_[static_cast<size_t>(a)], rows_[static_cast<size_t>(b)]);
}

void GridModel::clearRows(int firstRow)
{
    // One empty row serves every cleared row, so clearing takes at most one allocation however
    // many rows there are.
    const Row empty = emptyRow();
    for (size_t r = static_cast<size_t>(std::max(0, firstRow)); r < rows_.size(); ++r)
        rows_[r] = empty;
    dropUnusedTexts();
}

std::uint32_t GridModel::tag(int row) const
{
    return inRange(row) ? rows_[static_cast<size_t>(row)].tag : 0;
}

void GridModel::setTag(int row, std::uint32_t tag)
{
    if (inRange(row))
        rows_[static_cast<size_t>(row)].tag = tag;
}

void GridModel::noteNewText()
{
    // Most writes stop at this comparison; every row's size is summed only past the threshold set
    // by the last count.
    if (texts_.bytesHeld() > recountAt_)
        dropUnusedTexts();
}

void GridModel::dropUnusedTexts()
{
    size_t used = 0;
    // Rows sharing kNuls count toward used even though they take no room in the store.
    for (const Row& r : rows_)
        used += r.size;
    // Example: 100 KiB of live text allows 4 × 100 KiB + 1 MiB = 1.4 MiB held before compacting.
    // Once compacted to 100 KiB, the next count comes at 2 × 100 KiB + 1 MiB = 1.2 MiB. The new
    // store replaces the old, which frees the replaced texts.
    if (texts_.bytesHeld() > kUnusedShare * used + kUnusedAllowance)
        texts_ = copyTexts();
    // Counted again once the store has doubled: the count stays a small
    // share of the writing.
    recountAt_ = 2 * texts_.bytesHeld() + kUnusedAllowance;
}
