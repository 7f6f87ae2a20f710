#include "core/gridmodel.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

TEST(GridModel, CellsAndMarksTravelWithTheirRow)
{
    GridModel g(3, 3);
    g.setRow(1, {"a", "", "c"});
    g.setCell(1, 2, "middle");
    g.setMarked(2, 1, true);
    g.swapRows(1, 2);
    EXPECT_EQ(g.cell(1, 1), "middle");
    EXPECT_EQ(g.cell(0, 2), "a");
    EXPECT_EQ(g.cell(1, 2), "");
    EXPECT_EQ(g.cell(2, 2), "c");
    EXPECT_TRUE(g.marked(2, 2));
    EXPECT_FALSE(g.marked(2, 1));
    EXPECT_EQ(g.cell(9, 9), "");
}

TEST(GridModel, ResizingKeepsWhatFits)
{
    GridModel g(3, 2);
    g.setRow(1, {"x", "y", "z"});
    g.setMarked(2, 1, true);
    g.setColCount(2);
    EXPECT_EQ(g.cell(1, 1), "y");
    EXPECT_FALSE(g.marked(2, 1));
    g.setColCount(4);
    EXPECT_EQ(g.cell(3, 1), "");
    g.setCell(3, 1, std::string_view("w\0hidden", 8));
    EXPECT_EQ(g.cell(3, 1), "w");
    g.setRowCount(5);
    EXPECT_EQ(g.cell(0, 4), "");
    g.clearRows(1);
    EXPECT_EQ(g.cell(0, 1), "");
}

// Replacing a text leaves the old one behind for a while; the grid drops
// those once they outweigh what it shows, and keeps every shown text.
TEST(GridModel, ReplacedTextsAreDroppedAndShownOnesKept)
{
    GridModel g(3, 101);
    for (int r = 1; r <= 100; ++r)
        g.setRow(r, {"row" + std::to_string(r), "", "end"});
    const std::string big(1000, 'x');
    constexpr int kWrites = 20000; // 20 MB written, 100 KB shown at any time
    for (int i = 0; i < kWrites; ++i)
        g.setCell(1, 1 + i % 100, big + std::to_string(i));
    EXPECT_LT(g.textBytes(), size_t{8} << 20);
    for (int r = 1; r <= 100; ++r) {
        EXPECT_EQ(g.cell(0, r), "row" + std::to_string(r));
        EXPECT_EQ(g.cell(1, r), big + std::to_string(kWrites - 100 + r - 1));
        EXPECT_EQ(g.cell(2, r), "end");
    }

    // A copy has texts of its own.
    GridModel copy = g;
    g.clearRows(1);
    g.setRowCount(2);
    EXPECT_EQ(copy.cell(0, 100), "row100");
    EXPECT_EQ(copy.cell(2, 100), "end");

    // Rows wider than usual start empty too.
    GridModel wide(70, 3);
    EXPECT_EQ(wide.cell(69, 2), "");
    wide.setCell(69, 2, "last");
    EXPECT_EQ(wide.cell(69, 2), "last");
    EXPECT_EQ(wide.cell(68, 2), "");
    EXPECT_EQ(wide.cell(69, 1), "");
}

// Threads that each fill rows of their own with a filler of their own.
TEST(GridModel, FillersOnSeveralThreadsWriteTheirOwnRows)
{
    constexpr int kRows = 20000;
    GridModel g(2, kRows + 1);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&g, t] {
            GridModel::RowFiller filler(g);
            for (int r = 1 + t; r <= kRows; r += 4) {
                const std::string text = "row " + std::to_string(r);
                filler.setRow(r, {text, std::string(static_cast<size_t>(r % 50), 'y')});
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    for (int r = 1; r <= kRows; ++r) {
        ASSERT_EQ(g.cell(0, r), "row " + std::to_string(r));
        ASSERT_EQ(g.cell(1, r), std::string(static_cast<size_t>(r % 50), 'y'));
    }
}
