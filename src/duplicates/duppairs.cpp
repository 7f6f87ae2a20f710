/*
 * Decides whether two adjacent grid rows form a pair under a match criterion, and steps from pair
 * to pair. Each test compares row r with row r + 1 as the cells read, so the rows must keep the
 * sorted order in which equal keys stand together.
 */
#include "duppairs.h"

#include "dupline.h"

#include "core/gridmodel.h"
#include "platform/asciicase.h"

#include <algorithm>
#include <initializer_list>

namespace {

bool sameCells(const GridModel& grid, int r, std::initializer_list<DupColumn> columns)
{
    return std::all_of(columns.begin(), columns.end(), [&](DupColumn column) {
        const int c = static_cast<int>(column);
        // The type cell is compared with the hard-link marker cut off, so a file with other names
        // still pairs with a twin that has none.
        if (column == DupColumn::Type)
            return typeWithoutMarker(grid.cell(c, r)) == typeWithoutMarker(grid.cell(c, r + 1));
        return grid.cell(c, r) == grid.cell(c, r + 1);
    });
}

bool sameName(const GridModel& grid, int r)
{
    const int c = static_cast<int>(DupColumn::Name);
    return equalWithoutCase(grid.cell(c, r), grid.cell(c, r + 1));
}

} // namespace

bool qPairMatches(const GridModel& grid, int criterion, int r, const RowGroup& groupOf)
{
    using enum DupColumn;
    switch (criterion) {
    case 0:
        return sameName(grid, r);
    case 1:
        return sameName(grid, r) && sameCells(grid, r, {Size});
    case 2:
        return sameName(grid, r) && sameCells(grid, r, {Size, Date, Time});
    case 3:
        return sameCells(grid, r, {Size});
    case 4:
        return sameCells(grid, r, {Size, Date, Time});
    case 5:
        return sameCells(grid, r, {Size, Type});
    case 6:
        return sameCells(grid, r, {Type, Date, Time});
    case kContentCriterion:
        // Without a group function nothing matches, and group 0 means no group, so two ungrouped
        // rows of one size never pair.
        return groupOf && groupOf(r) != 0 && groupOf(r) == groupOf(r + 1);
    default:
        return false;
    }
}

int GetNextDupRow(const GridModel& grid, int criterion, int r, const RowGroup& groupOf)
{
    // With rows 1 to 5 (rowCount 6), lastPair is 4: from r = 1 the loop tries 2, 3 and 4 and
    // returns 4 if none matches.
    const int lastPair = grid.rowCount() - 2;
    int i = r;
    while (i < lastPair) {
        ++i;
        if (qPairMatches(grid, criterion, i, groupOf))
            break;
    }
    return i;
}

int GetPrevDupRow(const GridModel& grid, int criterion, int r, const RowGroup& groupOf)
{
    int i = r;
    while (i > 1) {
        --i;
        if (qPairMatches(grid, criterion, i, groupOf))
            break;
    }
    return i;
}

int pairStartRow(int currentRow, int lastRow)
{
    // With lastRow 10: current 10 gives 9, current 0 gives 1, current 4 stays 4.
    return std::max(1, std::min(currentRow, lastRow - 1));
}
