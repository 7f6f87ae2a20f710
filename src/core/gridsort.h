#pragma once
// The three sorts every result window offers from its popup menu: a range of
// grid rows ordered by one column read as text, as a number or as a date.
// Rows move whole, with every cell and mark. Each sort is a quicksort over an
// index of the rows (middle element as pivot); rows with equal keys end in
// whatever order that procedure leaves them, which users have come to know,
// so it is kept exactly. A range of fewer than two rows is left alone.

#include "platform/bulkmemory.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

class GridModel;

// Key: the text with ASCII letters in upper case, compared byte by byte.
void SortGridByText(GridModel& grid, int firstRow, int lastRow, bool descending, int col);
// Key: the text without any ",", read with the regional decimal separator;
// 0 when it is not a number.
void SortGridByNumber(GridModel& grid, int firstRow, int lastRow, bool descending, int col);
// Key: the text read as a regional short date; 1 January 1900 when empty or
// not a date.
void SortGridByDate(GridModel& grid, int firstRow, int lastRow, bool descending, int col);

// The keys SortGridByNumber gives the cells cellOf(0), cellOf(1), ...;
// cellOf runs on several threads at once.
BulkVector<double> NumberKeys(std::size_t count, const std::function<std::string_view(std::size_t)>& cellOf);
// The order SortGridByNumber leaves `count` rows in whose keys (see
// NumberKeys) are keyOf(0), keyOf(1), ...: each row's number, in order. For
// lists too long to copy into a grid first; keyOf runs on several threads at
// once.
BulkVector<std::uint32_t> NumberOrder(std::size_t count, const std::function<double(std::size_t)>& keyOf,
                                      bool descending);
// The same for rows whose cells of the sorted column are cellOf(0),
// cellOf(1), ...; cellOf runs on several threads at once.
BulkVector<std::uint32_t> NumberOrder(std::size_t count, const std::function<std::string_view(std::size_t)>& cellOf,
                                      bool descending);
