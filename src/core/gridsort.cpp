#include "gridsort.h"

#include "caselessorder.h"
#include "gridmodel.h"
#include "parallelparts.h"
#include "platform/bulkmemory.h"
#include "platform/regional.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double kFirstOf1900 = 2; // 1 January 1900

// One row of the sort index: the key, parsed once, and the row it came from
// (relative to the first row of the range).
struct ValueEntry {
    double key;
    std::uint32_t row;
};

// A text key stands for its rank among the distinct texts of the range
// (folded), so comparing ranks answers exactly as comparing the texts would.
struct RankEntry {
    std::uint32_t rank;
    std::uint32_t row;
};

// Below this many rows a part is not worth a thread of its own.
constexpr int kRowsPerThread = 1 << 14;

int sortThreads()
{
    return static_cast<int>(ProcessorCount());
}

template <typename F> void forParts(std::size_t count, const F& f)
{
    ForParts(count, kRowsPerThread, f);
}

// The large arrays of a sort come in bulk memory: fresh pages cost a fault
// each, which for a million rows took longer than the sort.

// The pass the text sort uses for at most five rows: adjacent pairs swapped
// until a walk makes no swap.
template <typename Entry, typename Less>
void bubbleSort(BulkVector<Entry>& t, int lo, int hi, bool descending, const Less& less)
{
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (int r = lo; r < hi; ++r) {
            Entry& a = t[static_cast<size_t>(r)];
            Entry& b = t[static_cast<size_t>(r) + 1];
            if (descending ? less(a, b) : less(b, a)) {
                std::swap(a, b);
                swapped = true;
            }
        }
    }
}

// The quicksort, middle element as pivot. Once a range is split its two
// parts never meet again, so they may be sorted on two threads (up to
// `threads`) and end exactly as on one.
template <typename Entry, typename Less>
void quickSort(BulkVector<Entry>& t, int lo, int hi, bool descending, bool bubbleShortRanges, const Less& less,
               int threads = 1)
{
    for (;;) {
        if (bubbleShortRanges && hi - lo < 5) {
            bubbleSort(t, lo, hi, descending, less);
            return;
        }
        if (lo >= hi)
            return;
        const Entry pivot = t[static_cast<size_t>((lo + hi) / 2)];
        int i = lo;
        int j = hi;
        auto at = [&t](int k) -> Entry& { return t[static_cast<size_t>(k)]; };
        while (i <= j) {
            if (descending) {
                while (less(pivot, at(i)))
                    ++i;
                while (less(at(j), pivot))
                    --j;
            } else {
                while (less(at(i), pivot))
                    ++i;
                while (less(pivot, at(j)))
                    --j;
            }
            if (i <= j) {
                std::swap(at(i), at(j));
                ++i;
                --j;
            }
        }
        if (threads > 1 && j - lo >= kRowsPerThread && hi - i >= kRowsPerThread) {
            auto left = std::async(std::launch::async, [&t, &less, lo, j, descending, bubbleShortRanges, threads] {
                quickSort(t, lo, j, descending, bubbleShortRanges, less, threads / 2);
            });
            quickSort(t, i, hi, descending, bubbleShortRanges, less, threads - threads / 2);
            left.get();
            return;
        }
        // The two parts are disjoint, so sorting the smaller one first and
        // looping on the larger gives the same rows with a shallow stack.
        if (j - lo < hi - i) {
            quickSort(t, lo, j, descending, bubbleShortRanges, less);
            lo = i;
        } else {
            quickSort(t, i, hi, descending, bubbleShortRanges, less);
            hi = j;
        }
    }
}

// Moves the rows of the range into the order of the sorted index.
template <typename Entry> void reorderRows(GridModel& grid, int firstRow, const BulkVector<Entry>& index)
{
    BulkVector<GridModel::Row> sorted(index.size());
    forParts(index.size(), [&](std::size_t begin, std::size_t end) {
        for (size_t r = begin; r < end; ++r)
            sorted[r] = grid.rowData(firstRow + static_cast<int>(index[r].row));
    });
    forParts(index.size(), [&](std::size_t begin, std::size_t end) {
        for (size_t r = begin; r < end; ++r)
            grid.rowData(firstRow + static_cast<int>(r)) = sorted[r];
    });
}

// Clamps the range to the grid; false when fewer than two rows remain.
bool clampRange(const GridModel& grid, int& firstRow, int& lastRow)
{
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, grid.rowCount() - 1);
    return lastRow - firstRow >= 1;
}

// The sorted index of `count` rows, row r's key keyAt(r).
template <typename KeyAt> BulkVector<ValueEntry> sortedByValue(size_t count, bool descending, const KeyAt& keyAt)
{
    BulkVector<ValueEntry> index(count);
    forParts(index.size(), [&](std::size_t begin, std::size_t end) {
        for (size_t r = begin; r < end; ++r)
            index[r] = {keyAt(r), static_cast<std::uint32_t>(r)};
    });
    auto less = [](const ValueEntry& a, const ValueEntry& b) { return a.key < b.key; };
    quickSort(index, 0, static_cast<int>(index.size()) - 1, descending, false, less, sortThreads());
    return index;
}

template <typename KeyOf>
void sortByValue(GridModel& grid, int firstRow, int lastRow, bool descending, int col, const KeyOf& keyOf)
{
    if (!clampRange(grid, firstRow, lastRow))
        return;
    const GridModel& cells = grid;
    const BulkVector<ValueEntry> index =
        sortedByValue(static_cast<size_t>(lastRow - firstRow) + 1, descending,
                      [&](size_t r) { return keyOf(cells.cell(col, firstRow + static_cast<int>(r))); });
    reorderRows(grid, firstRow, index);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The cell without its "," read as a number: blanks around it, a sign, digits
// with the regional decimal separator, an exponent. 0 when it is none.
// The cell's key when it holds only digits and "," (a size, a count): the
// number read exactly, without the copies the general reading makes. Up to
// fifteen digits every such number is a double exactly, as the general
// reading would give it. False when the cell is anything else.
bool plainNumberKey(std::string_view cell, double& key)
{
    constexpr int kExactDigits = 15;
    std::int64_t value = 0;
    int digits = 0;
    for (const char c : cell) {
        if (isDigit(c)) {
            if (++digits > kExactDigits)
                return false;
            value = value * 10 + (c - '0');
        } else if (c != ',') {
            return false;
        }
    }
    key = static_cast<double>(value);
    return digits > 0;
}

double numberKey(std::string_view cell, std::string_view decimal)
{
    if (double key = 0; plainNumberKey(cell, key))
        return key;
    std::string text;
    text.reserve(cell.size());
    for (char c : cell)
        if (c != ',')
            text += c;
    size_t i = text.find_first_not_of(' ');
    const size_t end = text.find_last_not_of(' ') + 1;
    if (i == std::string::npos)
        return 0;

    std::string plain; // the same number with "." as its separator
    plain.reserve(end - i);
    if (text[i] == '+' || text[i] == '-') {
        if (text[i] == '-')
            plain += '-';
        ++i;
    }
    int digits = 0;
    auto takeDigits = [&]() {
        while (i < end && isDigit(text[i])) {
            plain += text[i++];
            ++digits;
        }
    };
    takeDigits();
    if (!decimal.empty() && std::string_view(text).substr(i, decimal.size()) == decimal) {
        i += decimal.size();
        plain += '.';
        takeDigits();
    }
    if (digits == 0)
        return 0;
    if (i < end && (text[i] == 'e' || text[i] == 'E')) {
        plain += text[i++];
        if (i < end && (text[i] == '+' || text[i] == '-'))
            plain += text[i++];
        digits = 0;
        takeDigits();
        if (digits == 0)
            return 0;
    }
    if (i != end)
        return 0;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    return ec == std::errc{} && ptr == plain.data() + plain.size() ? value : 0;
}

} // namespace

void SortGridByText(GridModel& grid, int firstRow, int lastRow, bool descending, int col)
{
    if (!clampRange(grid, firstRow, lastRow))
        return;
    const size_t count = static_cast<size_t>(lastRow - firstRow) + 1;
    BulkVector<std::string_view> texts(count);
    const GridModel& cells = grid;
    forParts(count, [&](std::size_t begin, std::size_t end) {
        for (size_t r = begin; r < end; ++r)
            texts[r] = cells.cell(col, firstRow + static_cast<int>(r));
    });
    // The distinct texts in order once, by their folded bytes; then the
    // procedure runs on ranks.
    const std::vector<std::uint32_t> ranks = RanksWithoutCase(texts);
    BulkVector<RankEntry> index(count);
    for (size_t r = 0; r < count; ++r)
        index[r] = {ranks[r], static_cast<std::uint32_t>(r)};
    auto less = [](const RankEntry& a, const RankEntry& b) { return a.rank < b.rank; };
    quickSort(index, 0, static_cast<int>(count) - 1, descending, true, less, sortThreads());
    reorderRows(grid, firstRow, index);
}

void SortGridByNumber(GridModel& grid, int firstRow, int lastRow, bool descending, int col)
{
    const std::string decimal = RegionalSettings::current().decimalSeparator;
    sortByValue(grid, firstRow, lastRow, descending, col,
                [&decimal](std::string_view cell) { return numberKey(cell, decimal); });
}

BulkVector<double> NumberKeys(size_t count, const std::function<std::string_view(size_t)>& cellOf)
{
    const std::string decimal = RegionalSettings::current().decimalSeparator;
    BulkVector<double> keys(count);
    forParts(count, [&](std::size_t begin, std::size_t end) {
        for (size_t r = begin; r < end; ++r)
            keys[r] = numberKey(cellOf(r), decimal);
    });
    return keys;
}

BulkVector<std::uint32_t> NumberOrder(size_t count, const std::function<double(size_t)>& keyOf, bool descending)
{
    BulkVector<std::uint32_t> order(count);
    if (count < 2) {
        std::iota(order.begin(), order.end(), 0u);
        return order;
    }
    const BulkVector<ValueEntry> index = sortedByValue(count, descending, keyOf);
    for (size_t i = 0; i < count; ++i)
        order[i] = index[i].row;
    return order;
}

BulkVector<std::uint32_t> NumberOrder(size_t count, const std::function<std::string_view(size_t)>& cellOf,
                                      bool descending)
{
    const BulkVector<double> keys = NumberKeys(count, cellOf);
    return NumberOrder(
        count, [&keys](size_t r) { return keys[r]; }, descending);
}

void SortGridByDate(GridModel& grid, int firstRow, int lastRow, bool descending, int col)
{
    const RegionalSettings& settings = RegionalSettings::current();
    sortByValue(grid, firstRow, lastRow, descending, col, [&settings](std::string_view cell) {
        DateTime value = 0;
        return settings.parseShortDate(cell, value) ? value : kFirstOf1900;
    });
}
