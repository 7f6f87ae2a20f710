// The pair comparison's engine: which rows form pairs, stepping between
// them, what a side shows of its file and the CRC-32 of a side.

#include "duplicates/crc32calc.h"
#include "duplicates/dupline.h"
#include "duplicates/duppairs.h"
#include "duplicates/pairside.h"

#include "core/filehelpers.h"
#include "core/gridmodel.h"
#include "inspect/pefixture.h"
#include "platform/clock.h"
#include "platform/dirlist.h"
#include "support/tempdir.h"

#include <array>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::int64_t kJan2 = 1577934245; // 2 January 2020 03:04:05 UTC

using Cells = std::array<std::string, kDupColumns>;

// namesGrid overwrites only cell 0 of this row; every other cell stays equal between rows.
const Cells kBase{"copy.txt", "9", "1/2/20", "3:04:06 AM", "1/3/20", "/x/a", "plain text document"};

GridModel gridOf(const std::vector<Cells>& rows)
{
    // Row 0 is left for the header, so data row r of the vector lands on grid row r + 1.
    GridModel grid(kDupColumns, static_cast<int>(rows.size()) + 1);
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < kDupColumns; ++c)
            grid.setCell(c, static_cast<int>(r) + 1, rows[r][static_cast<size_t>(c)]);
    return grid;
}

GridModel namesGrid(const std::vector<std::string>& names)
{
    std::vector<Cells> rows;
    for (const std::string& name : names) {
        Cells row = kBase;
        row[0] = name;
        rows.push_back(row);
    }
    return gridOf(rows);
}

// Returns an empty string when work does not throw.
std::string errorOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

} // namespace

// By the table below, the criteria compare these cells. Criterion 0: the name. 1: name and size.
// 2: name, size, date and time. 3: size. 4: size, date and time. 5: size and type. 6: date, time
// and type. Folder and access never part a pair.
TEST(PairMatch, EachCriterionComparesItsCells)
{
    struct Case {
        const char* what;
        DupColumn column;
        const char* left; // the base row's cell when null
        const char* right;
        std::array<bool, kMatchCriteria> matches; // by criterion 0 to 6
    };
    const Case cases[] = {
        {"folder differs", DupColumn::Folder, nullptr, "/x/b", {true, true, true, true, true, true, true}},
        {"access differs", DupColumn::Access, nullptr, "1/9/20", {true, true, true, true, true, true, true}},
        {"name differs in case", DupColumn::Name, nullptr, "COPY.TXT", {true, true, true, true, true, true, true}},
        {"name differs", DupColumn::Name, nullptr, "copy2.txt", {false, false, false, true, true, true, true}},
        // Only ASCII letters fold: y and Y with an acute accent differ.
        {"non-ASCII case",
         DupColumn::Name,
         "cop\xC3\xBD.txt",
         "cop\xC3\x9D.txt",
         {false, false, false, true, true, true, true}},
        {"size differs", DupColumn::Size, nullptr, "10", {true, false, false, false, false, false, true}},
        {"date differs", DupColumn::Date, nullptr, "1/4/20", {true, true, false, true, false, true, false}},
        {"time differs", DupColumn::Time, nullptr, "3:04:08 AM", {true, true, false, true, false, true, false}},
        {"type differs", DupColumn::Type, nullptr, "Text", {true, true, true, true, true, false, false}},
    };
    for (const Case& c : cases) {
        Cells left = kBase;
        Cells right = kBase;
        if (c.left)
            left[static_cast<size_t>(c.column)] = c.left;
        right[static_cast<size_t>(c.column)] = c.right;
        const GridModel grid = gridOf({left, right});
        // Row 1 is tested against row 2, the only two rows of the grid.
        for (int criterion = 0; criterion < kMatchCriteria; ++criterion)
            EXPECT_EQ(qPairMatches(grid, criterion, 1), c.matches[static_cast<size_t>(criterion)])
                << c.what << ", criterion " << criterion;
    }
}

// A step moves to the first row of the next or previous pair that matches. With none in that
// direction, it goes to the last or first row that can start a pair: in the five-row grids that is
// 4 forwards and 1 backwards.
TEST(PairMatch, StepsGoToTheNextOrPreviousMatchingPairAndStayInsideTheGrid)
{
    // Groups at rows 1 to 3 and 4 to 5 under "Filename only".
    const GridModel groups = namesGrid({"a", "A", "a", "b", "b"});
    // No pair matches at all.
    const GridModel single = namesGrid({"a", "b", "c", "d", "e"});
    const GridModel onePair = namesGrid({"a", "a"});
    struct Case {
        const GridModel* grid;
        bool next;
        int from, to;
    };
    // In groups, next from 2 gives 4, because rows 3 and 4 ("a", "b") do not match. With single,
    // nothing matches, so from 1 it runs to 4.
    const Case cases[] = {
        {&groups, true, 1, 2},  {&groups, true, 2, 4},  {&groups, true, 3, 4},  {&groups, true, 4, 4},
        {&groups, false, 4, 2}, {&groups, false, 2, 1}, {&groups, false, 1, 1}, {&groups, false, 3, 2},
        {&single, true, 1, 4},  {&single, false, 4, 1}, {&onePair, true, 1, 1}, {&onePair, false, 1, 1},
    };
    for (const Case& c : cases) {
        const int row = c.next ? GetNextDupRow(*c.grid, 0, c.from) : GetPrevDupRow(*c.grid, 0, c.from);
        EXPECT_EQ(row, c.to) << (c.next ? "next from " : "previous from ") << c.from;
    }
}

TEST(PairMatch, ThePairShownStartsOnARealRowAndEndsAtTheLastRowAtMost)
{
    // Clamps the row to between 1 and one less than the row count: {5, 5} gives 4, {0, 5} gives 1,
    // and {2, 2} gives 1.
    const int cases[][3] = {{0, 5, 1}, {1, 5, 1}, {3, 5, 3}, {4, 5, 4}, {5, 5, 4}, {2, 2, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(pairStartRow(c[0], c[1]), c[2]) << c[0] << " of " << c[1];
}

TEST(PairSide, ShowsTheFilesValuesAndOnlyNameAndFolderOfAGoneFile)
{
    TempDir dir;
    dir.write("a/copy.txt", "123456789");
    dir.setTimes("a/copy.txt", kJan2, kJan2 + 86400);
    ASSERT_EQ(::chmod((dir / "a/copy.txt").c_str(), 0444), 0);
    // A fixed clock makes the relative words "This week" and "Yesterday" come out the same on
    // every run.
    Clock::setFixed(localDateTimeFromUnix(kJan2 + 2 * 86400)); // 4 January 2020
    DirEntry entry;
    ASSERT_TRUE(lookupEntry(dir / "a/copy.txt", faAnyFile, entry));
    const PairSide side = DescribePairSide(dir / "a", "copy.txt", &entry);
    entry.creationTime = kNoTime;
    const PairSide unrecorded = DescribePairSide(dir / "a", "copy.txt", &entry);
    entry.writeTime = kJan2 - 45LL * 366 * 86400; // in 1975
    const PairSide early = DescribePairSide(dir / "a", "copy.txt", &entry);
    // The clock is reset before the checks, so later tests see the real time.
    Clock::setFixed(std::nullopt);

    EXPECT_TRUE(side.found);
    EXPECT_EQ(side.path(), dir / "a/copy.txt");
    EXPECT_EQ(side.size, "9 bytes");
    EXPECT_EQ(side.type, FileTypeDescription(".txt"));
    EXPECT_EQ(side.modify, "1/2/20 3:04:04 AM  This week");
    EXPECT_EQ(side.access, "1/3/20  Yesterday");
    EXPECT_EQ(side.attributes, " ReadOnly Archive");
    // The CRC text stays empty until setCrcTexts fills it.
    EXPECT_EQ(side.crc, "");
    EXPECT_EQ(side.versionLines, std::vector<std::string>{kNoVersionText});
    EXPECT_EQ(unrecorded.create, "???");
    EXPECT_EQ(early.modify, "???");

    // A null entry means the file is gone: only the name and folder are kept.
    const PairSide gone = DescribePairSide(dir / "a", "gone.txt", nullptr);
    EXPECT_FALSE(gone.found);
    EXPECT_EQ(gone.name, "gone.txt");
    EXPECT_EQ(gone.folder, dir / "a");
    for (const std::string* value :
         {&gone.size, &gone.type, &gone.create, &gone.modify, &gone.access, &gone.attributes, &gone.crc})
        EXPECT_EQ(*value, "");
    EXPECT_EQ(gone.versionLines, std::vector<std::string>{kNoVersionText});
}

TEST(PairSide, EveryDifferingValueAndVersionLineIsMarked)
{
    TempDir dir;
    const std::string exe =
        dir.write("a/tool.exe", pefixture::peImage(pefixture::versionBlock(pefixture::typicalStrings())));
    const std::string other =
        dir.write("b/tool.exe", pefixture::peImage(pefixture::versionBlock({{"CompanyName", "Other Tools"}})));
    DirEntry a, b;
    ASSERT_TRUE(lookupEntry(exe, faAnyFile, a));
    ASSERT_TRUE(lookupEntry(other, faAnyFile, b));
    PairSide left = DescribePairSide(dir / "a", "tool.exe", &a);
    PairSide right = DescribePairSide(dir / "b", "tool.exe", &b);
    setCrcTexts(left, right, 0xABCD, 0xABCD);

    std::vector<std::string> marked;
    for (const CompareRow& row : CompareValueRows(left, right))
        if (row.differs)
            marked.push_back(row.label);
    // The version blocks differ in length, so the file sizes differ; every other value of the two
    // executables is equal.
    EXPECT_EQ(marked, (std::vector<std::string>{"Folder:", "Size:"}));
    // With equal sums, the CRC is written right-aligned in eight uppercase hex digits.
    EXPECT_EQ(left.crc, "    ABCD file contents are identical");

    ASSERT_EQ(left.versionLines.size(), 11u);
    EXPECT_TRUE(versionListsShown(left, right));
    EXPECT_EQ(left.versionLines[0], "Company: Northwind Tools");
    EXPECT_EQ(right.versionLines[0], "Company: Other Tools");
    EXPECT_TRUE(versionLineDiffers(left, right, 0));
    EXPECT_FALSE(versionLineDiffers(left, right, 5)); // both "Trademarks: "
    EXPECT_TRUE(versionLineDiffers(left, right, 1));

    // Against a single "Extended profile absent" line nothing is coloured,
    // and the lists show while either holds more than one line.
    const PairSide plain = DescribePairSide(dir / "b", "none.txt", nullptr);
    EXPECT_TRUE(versionListsShown(left, plain));
    EXPECT_FALSE(versionListsShown(plain, plain));
    for (size_t i = 0; i < left.versionLines.size(); ++i)
        EXPECT_FALSE(versionLineDiffers(left, plain, i)) << i;

    // Unequal sums put "differ" on both sides; 0x1 is padded to "       1".
    setCrcTexts(left, right, 0x1, 0xCBF43926);
    EXPECT_EQ(left.crc, "       1 file contents differ");
    EXPECT_EQ(right.crc, "CBF43926 file contents differ");
}

TEST(PairSide, OnlyRegularFilesAreSummedAndAProgressCallbackCanStopTheSum)
{
    TempDir dir;
    const std::string nine = dir.write("nine.txt", "123456789");
    const std::string empty = dir.write("empty.txt");
    const std::string link = dir / "link.txt";
    ASSERT_EQ(::symlink(nine.c_str(), link.c_str()), 0);
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    TCRC32Calc calc;
    // Only a regular file with content is summed; below, every other kind of path is refused
    // before reading, and an empty file fails at mapping.
    EXPECT_EQ(PairFileCrc(calc, nine), 0xCBF43926u);

    struct Case {
        std::string path, error;
    };
    const Case refused[] = {
        {empty, "Could not create file mapping object"}, {link, "Could not open file " + link},
        {fifo, "Could not open file " + fifo},           {dir / "folder", "Could not open file " + dir / "folder"},
        {"/dev/zero", "Could not open file /dev/zero"},  {dir / "gone.txt", "Could not open file " + dir / "gone.txt"},
    };
    // The folder is made after the table, which holds only path strings, so it exists when the
    // loop runs.
    dir.mkdir("folder");
    for (const Case& c : refused)
        EXPECT_EQ(errorOf([&] { PairFileCrc(calc, c.path); }), c.error);

    // A sparse file beyond 4 GiB is summed to its end, block by block, and
    // a callback answering false stops it at once.
    const std::string big = dir / "big.bin";
    const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // The size is 4294967296 + 9, just past 4 GiB, which no 32-bit size can hold.
    ASSERT_EQ(::ftruncate(fd, 4294967305LL), 0);
    ::close(fd);
    int calls = 0;
    // The callback is called between blocks. It answers true twice, and false on the third call,
    // which aborts the sum with ECRC32CalcAborted.
    EXPECT_THROW(PairFileCrc(calc, big, [&] { return ++calls < 3; }), ECRC32CalcAborted);
    EXPECT_EQ(calls, 3);
    // After an aborted sum the calculator is no longer busy and can take more work.
    EXPECT_FALSE(calc.busy());
}

// Under "Same contents" two groups of one size look alike in the cells: the
// scan's groups decide. The hard-link marker does not part a pair on type.
TEST(PairMatch, SameContentsFollowsTheGroupsAndTheMarkerIsNoOtherType)
{
    const GridModel grid = namesGrid({"a", "b", "c", "d"});
    // Indexed by grid row, with row 0 the header: rows 1 and 2 share group 1, and rows 3 and 4
    // share group 2.
    const std::vector<std::uint32_t> groups{0, 1, 1, 2, 2}; // by row
    const RowGroup groupOf = [&](int row) { return groups[static_cast<size_t>(row)]; };
    EXPECT_TRUE(qPairMatches(grid, kContentCriterion, 1, groupOf));
    EXPECT_FALSE(qPairMatches(grid, kContentCriterion, 2, groupOf));
    // Without a group callback, equal cells are not enough under the content criterion.
    EXPECT_FALSE(qPairMatches(grid, kContentCriterion, 1));
    // Rows 2 and 3 span two groups, so the next pair after row 1 starts at row 3.
    EXPECT_EQ(GetNextDupRow(grid, kContentCriterion, 1, groupOf), 3);
    EXPECT_EQ(GetPrevDupRow(grid, kContentCriterion, 3, groupOf), 1);

    Cells linked = kBase;
    // The marker is appended to the type cell. Criteria 5 and 6 compare type, yet the two rows
    // still match.
    linked[static_cast<size_t>(DupColumn::Type)] += std::string(kHardLinkMarker);
    const GridModel types = gridOf({kBase, linked});
    EXPECT_TRUE(qPairMatches(types, 5, 1));
    EXPECT_TRUE(qPairMatches(types, 6, 1));
}
