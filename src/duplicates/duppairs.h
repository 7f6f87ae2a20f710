#pragma once
// Which adjacent rows of a duplicate result form a pair, and how the pair
// comparison steps from pair to pair. Rows are those of the duplicate
// window's grid (row 0 the header); cells are compared as the grid shows
// them, under the criterion the scan matched on.

#include <cstdint>
#include <functional>

class GridModel;

// The duplicate group of a row (0: none). Under "Same contents" the cells
// cannot tell two groups of one size apart, so the scan's groups decide.
using RowGroup = std::function<std::uint32_t(int row)>;

// Rows r and r + 1 match under the criterion: for 0 to 6 the name compared
// with ASCII letters folded, size, date, time and type exactly; for "Same
// contents" the rows are of one group.
bool qPairMatches(const GridModel& grid, int criterion, int r, const RowGroup& groupOf = {});

// The first row after r whose pair matches; the last pair (the row before
// the last) when none does, so that the right side is always a real row.
int GetNextDupRow(const GridModel& grid, int criterion, int r, const RowGroup& groupOf = {});
// The first row before r whose pair matches; row 1 when none does.
int GetPrevDupRow(const GridModel& grid, int criterion, int r, const RowGroup& groupOf = {});

// The left row of the pair shown for the grid's current row: row 1 when no
// row is current, the row before the last when the last row is current.
int pairStartRow(int currentRow, int lastRow);
