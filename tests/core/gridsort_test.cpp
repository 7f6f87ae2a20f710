/*
 * Checks the three grid sorts (text, number, date) against a slow reference that follows the
 * sorting procedure step by step and reads the keys the same way. Random grids carry an id, a key,
 * a spare cell and marks on some ids. They are compared through ids(), so every cell and mark must
 * move with its row and the header must stay put. Other tests fix how particular keys read and
 * order, how equal text keys keep their order, and how the regional decimal separator is used. The
 * number reference and the fast NumberKeys are also compared directly. RegionalSettings::current()
 * is shared state, and the test that changes it sets it back before asserting.
 */
#include "core/gridmodel.h"
#include "core/gridsort.h"
#include "core/texthelpers.h"
#include "platform/regional.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <variant>
#include <vector>

namespace {

// The sorting procedure written out step by step, as a check on the fast
// one: a two-column table of row numbers and key texts, keys read again at
// every comparison, a quicksort with the middle pivot (and, for text, the
// bubble pass for at most five rows), then the rows copied through a scratch
// grid in table order.
using Key = std::variant<std::string, double>;
using KeyReader = std::function<Key(std::string_view)>;

// Upper-cases ASCII letters only, so "readme.txt" and "README.TXT" give the same key. Other bytes
// are left as they are and, under std::string comparison, compare as unsigned chars.
Key textKey(std::string_view s)
{
    std::string k(s);
    for (char& c : k)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return k;
}

// Commas are dropped wherever they stand, so "1,5" reads 15 and "1,,2" reads 12. Only the first
// regional decimal separator becomes ".".
Key numberKey(std::string_view s)
{
    std::string t;
    for (char c : s)
        if (c != ',')
            t += c;
    const std::string& dec = RegionalSettings::current().decimalSeparator;
    if (const size_t at = t.find(dec); at != std::string::npos && !dec.empty())
        t.replace(at, dec.size(), ".");
    // Read as the C library does, but only when all of it is a plain number.
    if (t.find_first_not_of("0123456789+-.eE ") != std::string::npos ||
        t.find_first_of("0123456789") == std::string::npos)
        return 0.0;
    size_t used = 0;
    try {
        // stod skips leading spaces, and the loop below accepts trailing ones, so " 7 " reads 7.
        // "1.5.3" stops after "1.5" with '.' left over and reads 0. A text stod cannot read at
        // all, or whose value is out of range, throws and reads 0.
        const double v = std::stod(t, &used);
        while (used < t.size() && t[used] == ' ')
            ++used;
        return used == t.size() ? v : 0.0;
    } catch (const std::exception&) {
        return 0.0;
    }
}

Key dateKey(std::string_view s)
{
    // Every unreadable date, such as "junk" or "", gets the same key 2.0. In the cases below it
    // sorts before every readable date.
    DateTime v = 0;
    return RegionalSettings::current().parseShortDate(s, v) ? v : 2.0;
}

// The table's column 0 holds a row's original number and column 1 its key text. It has as many
// rows as the grid, so row r means the same in both.
struct Reference {
    GridModel table;
    KeyReader key;
    bool descending;
    bool bubbleShort;

    // The key is read again on every comparison, never cached.
    Key k(int row) const { return key(table.cell(1, row)); }

    // Passes over lo..hi inclusive repeat until one makes no swap. The comparison is strict, so
    // equal keys are never swapped and keep their order.
    void bubble(int lo, int hi)
    {
        bool swapped = true;
        while (swapped) {
            swapped = false;
            for (int r = lo; r < hi; ++r)
                if (descending ? k(r) < k(r + 1) : k(r) > k(r + 1)) {
                    table.swapRows(r, r + 1);
                    swapped = true;
                }
        }
    }

    void quickSort(int lo, int hi)
    {
        // This check comes before the lo >= hi check, so with bubbleShort every range of at most
        // five rows (hi - lo < 5) is bubbled. An empty range passes too, since the loop in bubble
        // does not run.
        if (bubbleShort && hi - lo < 5) {
            bubble(lo, hi);
            return;
        }
        if (lo >= hi)
            return;
        // The pivot's key is copied rather than its row, so later swaps do not change the value
        // the partition compares against.
        const Key p = k((lo + hi) / 2);
        int i = lo;
        int j = hi;
        while (i <= j) {
            if (!descending) {
                while (k(i) < p)
                    ++i;
                while (k(j) > p)
                    --j;
            } else {
                while (k(i) > p)
                    ++i;
                while (k(j) < p)
                    --j;
            }
            // Rows whose keys equal the pivot are swapped as well, and both indexes step past
            // them. When the loop ends, j < i.
            if (i <= j) {
                table.swapRows(i, j);
                ++i;
                --j;
            }
        }
        quickSort(lo, j);
        quickSort(i, hi);
    }
};

// A range of fewer than two rows is left untouched.
void referenceSort(GridModel& grid, int firstRow, int lastRow, bool descending, int col, KeyReader key,
                   bool bubbleShort)
{
    if (lastRow - firstRow < 1)
        return;
    Reference ref{GridModel(2, grid.rowCount()), std::move(key), descending, bubbleShort};
    for (int r = firstRow; r <= lastRow; ++r) {
        ref.table.setCell(0, r, std::to_string(r));
        ref.table.setCell(1, r, grid.cell(col, r));
    }
    ref.quickSort(firstRow, lastRow);
    GridModel scratch(grid.colCount(), grid.rowCount());
    // Scratch row r takes the grid row whose number ended at r. All of them are gathered before
    // any is copied back, because writing straight into the grid would overwrite rows still to be
    // read.
    for (int r = firstRow; r <= lastRow; ++r)
        scratch.rowData(r) = grid.rowData(StrToIntOrZero(ref.table.cell(0, r)));
    for (int r = firstRow; r <= lastRow; ++r)
        grid.rowData(r) = scratch.rowData(r);
}

using SortFn = void (*)(GridModel&, int, int, bool, int);

// bubbleShort is set for text only, matching SortGridByText.
struct Kind {
    const char* name;
    SortFn sort;
    KeyReader key;
    bool bubbleShort;
    std::vector<std::string> keys;
};

std::vector<Kind> kinds()
{
    // The keys mix case-only differences, common prefixes, paths and high bytes for text;
    // thousands, signs, exponents, spaces and malformed numbers; and two- and four-digit years, an
    // impossible date and junk for dates.
    return {
        {"text",
         SortGridByText,
         textKey,
         true,
         {"",
          "a",
          "A",
          "b",
          "B10",
          "b9",
          "readme.txt",
          "README.TXT",
          "ab",
          "abc",
          "zz",
          "\xff\xfe",
          "n\xc3\xa9",
          "abcdefghij1",
          "ABCDEFGHIJ2",
          "abcdefgh",
          "abcdefghi",
          "ABCDEFGHIJ1",
          "10",
          "9",
          "100",
          "/home/ann/documents",
          "/home/ann/documents/a",
          "/HOME/ANN/DOCUMENTS/B",
          "/home/ann/documents/ab",
          "0123456789abcdef",
          "0123456789ABCDEFg",
          "0123456789abcdef\xff"}},
        {"number", SortGridByNumber, numberKey, false, {"10",  "9",        "100",   "1,234,567", "",    "abc",   "-5",
                                                        "1.5", "1e3",      " 7 ",   "0",         "-0",  "+3",    "1.",
                                                        ".5",  "1,000.25", "12 MB", "1.5.3",     "1,5", "-1,500"}},
        {"date",
         SortGridByDate,
         dateKey,
         false,
         {"1/2/03", "12/31/99", "", "junk", "2/29/2000", "2/30/2000", "1/1/1900", "12/31/1899", "7/4/76", "7/4/2076",
          "1/2/2003"}},
    };
}

// Rows: column 0 a unique id, column 1 the key, column 2 a spare cell; some
// rows carry a mark on their id cell.
GridModel randomGrid(std::mt19937& rng, const std::vector<std::string>& keys, int rows)
{
    GridModel g(3, rows + 1);
    g.setRow(0, {"Id", "Key", "Spare"});
    for (int r = 1; r <= rows; ++r) {
        const std::string id = std::to_string(r);
        g.setRow(r, {id, keys[rng() % keys.size()], "s" + id});
        // About one row in three gets a mark on its id cell.
        g.setMarked(0, r, rng() % 3 == 0);
    }
    return g;
}

// Each row, the header included, becomes its id, a "*" if marked, and its spare cell. A misplaced
// cell or mark, or a moved header, shows as a mismatch.
std::vector<std::string> ids(const GridModel& g)
{
    std::vector<std::string> out;
    for (int r = 0; r < g.rowCount(); ++r)
        out.push_back(std::string(g.cell(0, r)) + (g.marked(0, r) ? "*" : "") + "|" + std::string(g.cell(2, r)));
    return out;
}

GridModel column(const std::vector<std::string>& cells)
{
    GridModel g(1, static_cast<int>(cells.size()) + 1);
    g.setCell(0, 0, "Header");
    for (size_t r = 0; r < cells.size(); ++r)
        g.setCell(0, static_cast<int>(r) + 1, cells[r]);
    return g;
}

std::vector<std::string> cells(const GridModel& g)
{
    std::vector<std::string> out;
    for (int r = 1; r < g.rowCount(); ++r)
        out.emplace_back(g.cell(0, r));
    return out;
}

} // namespace

TEST(GridSort, RowsEndInTheOrderTheProcedureGives)
{
    // A fixed seed makes every run draw the same grids and ranges.
    std::mt19937 rng(2024);
    for (const Kind& kind : kinds())
        for (int rows : {2, 3, 5, 6, 7, 12, 40, 300, 40000}) // the last one sorted on several threads
            for (bool descending : {false, true})
                for (int round = 0; round < 4; ++round) {
                    GridModel grid = randomGrid(rng, kind.keys, rows);
                    GridModel expected = grid;
                    // Whole range below the header, or a part of it.
                    const int first = round < 2 ? 1 : 1 + static_cast<int>(rng() % static_cast<unsigned>(rows));
                    const int last =
                        round < 2 ? rows : first + static_cast<int>(rng() % static_cast<unsigned>(rows - first + 1));
                    referenceSort(expected, first, last, descending, 1, kind.key, kind.bubbleShort);
                    kind.sort(grid, first, last, descending, 1);
                    ASSERT_EQ(ids(grid), ids(expected))
                        << kind.name << " rows " << first << ".." << last << (descending ? " descending" : "");
                }
}

TEST(GridSort, KeysAreReadAsTextNumberOrDate)
{
    struct Case {
        const char* what;
        SortFn sort;
        bool descending;
        std::vector<std::string> in, out;
    };
    // Text compares characters, so "10" < "100" < "9". "" reads 0 and comes first among the
    // thousands. "x" reads 0, which puts it between 2.5 and -3 when descending.
    const Case cases[] = {
        {"text", SortGridByText, false, {"10", "9", "100"}, {"10", "100", "9"}},
        {"number", SortGridByNumber, false, {"10", "9", "100"}, {"9", "10", "100"}},
        {"thousands", SortGridByNumber, false, {"1,234,567", "", "1", "999,999"}, {"", "1", "999,999", "1,234,567"}},
        {"number descending", SortGridByNumber, true, {"2.5", "-3", "x", "10"}, {"10", "2.5", "x", "-3"}},
        {"dates",
         SortGridByDate,
         false,
         {"1/2/03", "", "12/31/99", "7/4/1976"},
         {"", "7/4/1976", "12/31/99", "1/2/03"}},
        {"dates descending", SortGridByDate, true, {"junk", "1/2/03", "12/31/99"}, {"1/2/03", "12/31/99", "junk"}},
        {"prefix first",
         SortGridByText,
         false,
         {"abc", "ab", "abcdefghij", "abcdefghi"},
         {"ab", "abc", "abcdefghi", "abcdefghij"}},
        {"two rows swapped", SortGridByText, false, {"b", "a"}, {"a", "b"}},
        {"one row", SortGridByText, true, {"only"}, {"only"}},
    };
    for (const auto& c : cases) {
        GridModel g = column(c.in);
        // The header at row 0 lies outside the range and must keep its text.
        c.sort(g, 1, g.rowCount() - 1, c.descending, 0);
        EXPECT_EQ(cells(g), c.out) << c.what;
        EXPECT_EQ(g.cell(0, 0), "Header") << c.what;
    }
}

TEST(GridSort, TextThatDiffersOnlyInCaseComparesEqual)
{
    // Equal keys stay where the procedure leaves them: readme.txt and
    // README.TXT keep their relative order in this small range, whichever
    // way it is sorted.
    for (bool descending : {false, true}) {
        GridModel g = column({"zeta", "readme.txt", "README.TXT", "alpha"});
        SortGridByText(g, 1, 4, descending, 0);
        const auto out = cells(g);
        const auto lower = std::find(out.begin(), out.end(), "readme.txt");
        const auto upper = std::find(out.begin(), out.end(), "README.TXT");
        EXPECT_EQ(std::abs(lower - upper), 1);
        EXPECT_EQ(lower < upper, true);
    }
}

TEST(GridSort, MarksAndCellsTravelWithTheirRow)
{
    GridModel g(3, 4);
    g.setRow(1, {"c", "3", "1/3/03"});
    g.setRow(2, {"a", "1", "1/1/03"});
    g.setRow(3, {"b", "2", "1/2/03"});
    g.setMarked(0, 2, true);
    g.setMarked(2, 3, true);
    for (SortFn sort : {SortGridByText, SortGridByNumber, SortGridByDate}) {
        // Each sort is given the column whose keys suit it. The grid carries over from the
        // previous sort, so each round starts from the last ascending order.
        const int col = sort == SortGridByText ? 0 : sort == SortGridByNumber ? 1 : 2;
        sort(g, 1, 3, true, col);
        EXPECT_EQ(g.cell(0, 1), "c");
        EXPECT_EQ(g.cell(0, 3), "a");
        EXPECT_TRUE(g.marked(0, 3));
        EXPECT_TRUE(g.marked(2, 2));
        EXPECT_FALSE(g.marked(0, 1) || g.marked(2, 1));
        sort(g, 1, 3, false, col);
        EXPECT_EQ(g.cell(2, 1), "1/1/03");
        EXPECT_TRUE(g.marked(0, 1));
        EXPECT_TRUE(g.marked(2, 2));
    }
}

TEST(GridSort, RegionalDecimalSeparatorReadsNumbers)
{
    RegionalSettings settings = RegionalSettings::unitedStates();
    // Set back before the check below, so a failing check cannot leave the separator changed for
    // later tests. The expected order puts 2.7 before 2.25, so with this separator set "." is not
    // read as a decimal point.
    settings.decimalSeparator = "\u066b"; // the Arabic decimal separator, two bytes
    RegionalSettings::setCurrent(settings);
    GridModel g = column({"2\u066b5", "2\u066b25", "2.7", "3"});
    SortGridByNumber(g, 1, 4, false, 0);
    RegionalSettings::setCurrent(RegionalSettings::unitedStates());
    EXPECT_EQ(cells(g), (std::vector<std::string>{"2.7", "2\u066b25", "2\u066b5", "3"}));
}

TEST(GridSort, LargeRangesOfEqualOrSortedKeys)
{
    // Sorted, reversed and all-equal input of many rows: no deep recursion,
    // and the result still matches the procedure.
    for (int pattern = 0; pattern < 3; ++pattern) {
        GridModel g(2, 20001);
        for (int r = 1; r <= 20000; ++r) {
            // Patterns give ascending, descending and all-equal keys. Column 1 holds the row
            // number, so the check sees exactly where each row went, equal keys included.
            const int v = pattern == 0 ? r : pattern == 1 ? 20000 - r : 7;
            g.setRow(r, {std::to_string(v), std::to_string(r)});
        }
        GridModel expected = g;
        referenceSort(expected, 1, 20000, false, 0, numberKey, false);
        SortGridByNumber(g, 1, 20000, false, 0);
        for (int r = 1; r <= 20000; ++r)
            ASSERT_EQ(g.cell(1, r), expected.cell(1, r)) << "pattern " << pattern << " row " << r;
    }
}

TEST(GridSort, NumberKeysReadCellsAsTheSortDoes)
{
    // Plain digits and thousands, the lengths around where the reading
    // takes a shortcut (15 digits) and past what a 64-bit integer holds,
    // and cells that are no plain number.
    const std::vector<std::string> texts{"0",
                                         "007",
                                         "1,234",
                                         "1,,2",
                                         ",",
                                         "",
                                         "123,456,789,012,345",
                                         "1,234,567,890,123,456",
                                         "98,765,432,109,876,543,210",
                                         "-1,500",
                                         " 12",
                                         "1.5",
                                         "1e3",
                                         "12 MB"};
    // NumberKeys gets a count and a getter by index and returns one double per text. Wrapping each
    // double in Key lets it be compared with the reference reading. The 20-digit text passes the
    // 64-bit integer range but still reads as a double.
    const BulkVector<double> keys = NumberKeys(texts.size(), [&](size_t i) { return std::string_view(texts[i]); });
    ASSERT_EQ(keys.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(Key(keys[i]), numberKey(texts[i])) << texts[i];
}
