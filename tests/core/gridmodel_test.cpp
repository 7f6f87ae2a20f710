#include "core/gridmodel.h"

#include <gtest/gtest.h>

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
