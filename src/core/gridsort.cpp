#include "gridsort.h"

#include "gridmodel.h"
#include "platform/asciicase.h"
#include "platform/regional.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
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

// Text keys keep their first sixteen bytes as two big-endian numbers, so
// most comparisons never leave the index; the keys themselves lie end to end
// in one buffer.
struct TextEntry {
    std::uint64_t head;
    std::uint64_t next;
    std::uint32_t row;
};

// The pass the text sort uses for at most five rows: adjacent pairs swapped
// until a walk makes no swap.
template <typename Entry, typename Less>
void bubbleSort(std::vector<Entry>& t, int lo, int hi, bool descending, const Less& less)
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

template <typename Entry, typename Less>
void quickSort(std::vector<Entry>& t, int lo, int hi, bool descending, bool bubbleShortRanges, const Less& less)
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
template <typename Entry> void reorderRows(GridModel& grid, int firstRow, const std::vector<Entry>& index)
{
    std::vector<GridModel::Row> sorted(index.size());
    for (size_t r = 0; r < index.size(); ++r)
        sorted[r] = std::move(grid.rowData(firstRow + static_cast<int>(index[r].row)));
    for (size_t r = 0; r < index.size(); ++r)
        grid.rowData(firstRow + static_cast<int>(r)) = std::move(sorted[r]);
}

// Clamps the range to the grid; false when fewer than two rows remain.
bool clampRange(const GridModel& grid, int& firstRow, int& lastRow)
{
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, grid.rowCount() - 1);
    return lastRow - firstRow >= 1;
}

template <typename KeyOf>
void sortByValue(GridModel& grid, int firstRow, int lastRow, bool descending, int col, const KeyOf& keyOf)
{
    if (!clampRange(grid, firstRow, lastRow))
        return;
    std::vector<ValueEntry> index(static_cast<size_t>(lastRow - firstRow + 1));
    for (size_t r = 0; r < index.size(); ++r)
        index[r] = {keyOf(grid.cell(col, firstRow + static_cast<int>(r))), static_cast<std::uint32_t>(r)};
    auto less = [](const ValueEntry& a, const ValueEntry& b) { return a.key < b.key; };
    quickSort(index, 0, static_cast<int>(index.size()) - 1, descending, false, less);
    reorderRows(grid, firstRow, index);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The cell without its "," read as a number: blanks around it, a sign, digits
// with the regional decimal separator, an exponent. 0 when it is none.
double numberKey(std::string_view cell, std::string_view decimal)
{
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
    std::string keys;
    std::vector<size_t> starts(count + 1);
    for (size_t r = 0; r < count; ++r) {
        const std::string_view cell = grid.cell(col, firstRow + static_cast<int>(r));
        keys.append(cell);
        std::transform(keys.begin() + static_cast<std::ptrdiff_t>(starts[r]), keys.end(),
                       keys.begin() + static_cast<std::ptrdiff_t>(starts[r]), [](char c) { return upperAscii(c); });
        starts[r + 1] = keys.size();
    }
    auto key = [&keys, &starts](size_t r) {
        return std::string_view(keys).substr(starts[r], starts[r + 1] - starts[r]);
    };
    auto bigEndian = [](std::string_view k, size_t from) {
        std::uint64_t v = 0;
        for (size_t b = from; b < from + 8; ++b)
            v = v << 8 | (b < k.size() ? static_cast<unsigned char>(k[b]) : 0u);
        return v;
    };
    std::vector<TextEntry> index(count);
    for (size_t r = 0; r < count; ++r)
        index[r] = {bigEndian(key(r), 0), bigEndian(key(r), 8), static_cast<std::uint32_t>(r)};

    // Cells hold no NUL, so padding with zeros puts a text before its longer
    // continuations, and equal heads leave only the rest to compare.
    auto less = [&key](const TextEntry& a, const TextEntry& b) {
        if (a.head != b.head)
            return a.head < b.head;
        if (a.next != b.next)
            return a.next < b.next;
        const std::string_view ka = key(a.row);
        const std::string_view kb = key(b.row);
        return ka.substr(std::min<size_t>(16, ka.size())) < kb.substr(std::min<size_t>(16, kb.size()));
    };
    quickSort(index, 0, static_cast<int>(count) - 1, descending, true, less);
    reorderRows(grid, firstRow, index);
}

void SortGridByNumber(GridModel& grid, int firstRow, int lastRow, bool descending, int col)
{
    const std::string decimal = RegionalSettings::current().decimalSeparator;
    sortByValue(grid, firstRow, lastRow, descending, col,
                [&decimal](std::string_view cell) { return numberKey(cell, decimal); });
}

void SortGridByDate(GridModel& grid, int firstRow, int lastRow, bool descending, int col)
{
    const RegionalSettings& settings = RegionalSettings::current();
    sortByValue(grid, firstRow, lastRow, descending, col, [&settings](std::string_view cell) {
        DateTime value = 0;
        return settings.parseShortDate(cell, value) ? value : kFirstOf1900;
    });
}
