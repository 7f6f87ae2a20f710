#pragma once
// The data behind every result grid: rows of UTF-8 text cells, row 0 the
// header, and a mark that may be attached to any cell. A row's cells are one
// text (cells separated by NUL, which no file name can hold) in the grid's
// text store, so a grid of a million rows stays compact, fills fast, and
// moving a row is a cheap swap. Sorting and the grid widget both work on
// this model; the mark always travels with its row.

#include "core/gridtextstore.h"
#include "platform/bulkmemory.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class GridModel {
public:
    struct Row {
        const char* text = nullptr; // cell texts joined by '\0'
        std::uint32_t size = 0;
        std::uint32_t marks = 0; // bit c set: cell c carries the mark
        std::uint32_t tag = 0;   // the window's own number for the row; moves with it

        std::string_view cells() const { return {text, size}; }
    };
    class RowFiller;

    GridModel(int colCount = 1, int rowCount = 1);
    GridModel(const GridModel& other);
    GridModel& operator=(const GridModel& other);
    GridModel(GridModel&& other) noexcept = default;
    GridModel& operator=(GridModel&& other) noexcept = default;
    ~GridModel() = default;

    int colCount() const { return cols_; }
    int rowCount() const { return static_cast<int>(rows_.size()); }
    // New rows are empty; removed rows are gone with their marks.
    void setRowCount(int rows);
    // Cells of columns beyond the new count are dropped.
    void setColCount(int cols);

    // Out-of-range cells read as empty and ignore writes. A cell's text
    // stays valid until its row changes or the grid's size does.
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

    // The memory the cell texts take, replaced ones not yet dropped included.
    std::size_t textBytes() const { return texts_.bytesHeld(); }

private:
    Row emptyRow();
    bool inRange(int row) const { return row >= 0 && row < rowCount(); }
    // Copies the texts still shown into a fresh store once the replaced
    // ones take most of the old one. Texts read from the grid before are
    // gone then; the grid does it only while it changes.
    void dropUnusedTexts();
    void noteNewText();
    // Points every row at a copy of its text in a new store, returned.
    GridTextStore copyTexts();

    int cols_;
    GridTextStore texts_;
    std::size_t recountAt_ = 0; // store size at which dropUnusedTexts runs again
    // A million rows fill 24 MB: in bulk memory they take few page faults.
    std::vector<Row, BulkAllocator<Row>> rows_;
};

// Writes whole rows from one thread among several: each filler takes blocks
// of the grid's text store of its own. The fillers of one grid write
// different rows, and nothing else changes the grid while they work.
class GridModel::RowFiller {
public:
    explicit RowFiller(GridModel& grid) : grid_(grid) {}
    void setRow(int row, const std::vector<std::string_view>& cells);

private:
    GridModel& grid_;
    GridTextStore::Room room_;
};
