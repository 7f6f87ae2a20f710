#pragma once
// The data behind every result grid: rows of UTF-8 text cells, row 0 the
// header, and a mark that may be attached to any cell. A row is stored as one
// string (cells separated by NUL, which no file name can hold) so a grid of a
// million rows stays compact and moving a row is a cheap swap. Sorting and the
// grid widget both work on this model; the mark always travels with its row.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class GridModel {
public:
    struct Row {
        std::string cells;       // cell texts joined by '\0'
        std::uint32_t marks = 0; // bit c set: cell c carries the mark
        std::uint32_t tag = 0;   // the window's own number for the row; moves with it
    };

    GridModel(int colCount = 1, int rowCount = 1);

    int colCount() const { return cols_; }
    int rowCount() const { return static_cast<int>(rows_.size()); }
    // New rows are empty; removed rows are gone with their marks.
    void setRowCount(int rows);
    // Cells of columns beyond the new count are dropped.
    void setColCount(int cols);

    // Out-of-range cells read as empty and ignore writes.
    std::string_view cell(int col, int row) const;
    void setCell(int col, int row, std::string_view text);
    // Fills a whole row at once from its cell texts (faster than setCell).
    void setRow(int row, const std::vector<std::string_view>& cells);

    bool marked(int col, int row) const;
    void setMarked(int col, int row, bool on);
    void clearMarks();

    // Whole rows, for operations that move rows (sorting).
    Row& rowData(int row) { return rows_[static_cast<size_t>(row)]; }
    const Row& rowData(int row) const { return rows_[static_cast<size_t>(row)]; }
    void swapRows(int a, int b);
    // The tag of a row (0 out of range).
    std::uint32_t tag(int row) const;
    void setTag(int row, std::uint32_t tag);

    // Every cell of rows >= firstRow emptied and unmarked, every tag 0.
    void clearRows(int firstRow);

private:
    std::string emptyRow() const;

    int cols_;
    std::vector<Row> rows_;
};
