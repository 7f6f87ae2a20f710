#include "widgets/filetypelist.h"

#include "platform/asciicase.h"

#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// The list shown as a user sees it, with counters of what its model and
// its selection tell the views and windows listening to them.
struct ShownList {
    explicit ShownList(bool sorted)
    {
        list.setSorted(sorted);
        list.setClickToggles(true);
        list.resize(300, 200);
        list.show();
    }
    FileTypeList list;
    QSignalSpy inserted{list.model(), &QAbstractItemModel::rowsInserted};
    QSignalSpy selection{&list, &QTreeWidget::itemSelectionChanged};
};

struct FillCase {
    const char* what;
    bool sorted;
    Lines given;
    Lines shown;
};

// Filled in one go, in the order a line at a time would give: without
// regard to case when sorted, lines equal that way (duplicates included)
// in the order given.
TEST(FileTypeList, FillsInOneInsertionInTheOrderOneAtATimeWouldGive)
{
    const FillCase cases[] = {
        {"sorted",
         true,
         {"*.tmp\tTMP File", "*.BAK\tBAK File", "*.$$$\t", "*.bak\tbackup"},
         {"*.$$$\t", "*.bak\tbackup", "*.BAK\tBAK File", "*.tmp\tTMP File"}},
        {"equal without case keep their order",
         true,
         {"*.b", "*.A", "*.a", "*.B", "*.a"},
         {"*.A", "*.a", "*.a", "*.b", "*.B"}},
        {"unsorted keeps the order given", false, {"*.tmp", "*.bak", "*.tmp"}, {"*.tmp", "*.bak", "*.tmp"}},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.what);
        ShownList shown(c.sorted);
        shown.list.setLines(c.given);
        EXPECT_EQ(shown.list.lines(), c.shown);
        EXPECT_EQ(shown.inserted.count(), 1);
        // A line added later goes to its place among them (the end when
        // unsorted).
        shown.list.addLine("*.b0");
        const Lines after = shown.list.lines();
        ASSERT_EQ(after.size(), c.shown.size() + 1);
        if (c.sorted)
            EXPECT_TRUE(std::is_sorted(after.begin(), after.end(), [](const std::string& a, const std::string& b) {
                return lessWithoutCase(a, b);
            }));
        else
            EXPECT_EQ(after.back(), "*.b0");
    }
}

// Adding skips what is present and what came earlier in the same batch,
// whatever its case; each new line lands in its sorted place.
TEST(FileTypeList, AddsOnlyTheMissingLinesInTheirPlaces)
{
    ShownList shown(true);
    shown.list.setLines({"*.bak\tBAK File", "*.tmp\tTMP File"});
    shown.list.addMissingLines({"*.TMP\ttmp file", "*.old\tOLD File", "*.aaa\t", "*.OLD\told file", "*.zzz\t"});
    EXPECT_EQ(shown.list.lines(),
              (Lines{"*.aaa\t", "*.bak\tBAK File", "*.old\tOLD File", "*.tmp\tTMP File", "*.zzz\t"}));
}

// Selecting or clearing every line is one change of the selection, however
// long the list: a window that counts the selected lines at each change
// would otherwise count them once per line. Removing the selected lines
// keeps the others in order.
TEST(FileTypeList, SelectsAllAtOnceAndRemovesTheSelectedLines)
{
    ShownList shown(true);
    Lines lines;
    for (int i = 0; i < 1000; ++i)
        lines.push_back("*.x" + std::to_string(1000 + i));
    shown.list.setLines(lines);
    shown.list.selectAllLines(true);
    EXPECT_EQ(shown.selection.count(), 1);
    EXPECT_EQ(shown.list.selectedCount(), 1000);
    EXPECT_EQ(shown.list.selectedLines(), lines);
    shown.list.selectAllLines(false);
    EXPECT_EQ(shown.selection.count(), 2);
    EXPECT_EQ(shown.list.selectedCount(), 0);

    for (const int i : {0, 1, 500, 999})
        shown.list.setLineSelected(i, true);
    shown.list.removeSelectedLines();
    Lines kept;
    for (int i = 0; i < 1000; ++i)
        if (i != 0 && i != 1 && i != 500 && i != 999)
            kept.push_back(lines[static_cast<size_t>(i)]);
    EXPECT_EQ(shown.list.lines(), kept);
    EXPECT_EQ(shown.list.selectedCount(), 0);
    shown.list.removeSelectedLines();
    EXPECT_EQ(shown.list.lineCount(), 996);
}

} // namespace
