/*
 * One table of directions per key, shared by the whole program, drives the sorts of the grid's
 * data rows through the column sort helpers.
 */
#include "browsesort.h"

#include "browselisting.h"

#include "core/gridmodel.h"
#include "core/gridsort.h"

BrowseSortDirections& BrowseSortDirections::program()
{
    static BrowseSortDirections directions;
    return directions;
}

void BrowseSortDirections::sort(GridModel& grid, BrowseSortKey key, bool userChoice)
{
    // With only the header row nothing is sorted and the direction does not flip.
    if (grid.rowCount() < 2)
        return;
    // A reference into the table, so the flip is kept for later sorts.
    bool& descending = descending_[static_cast<std::size_t>(key)];
    if (userChoice)
        descending = !descending;
    // Row 0 holds the headers, so sorts cover rows 1 to the last.
    const int last = grid.rowCount() - 1;
    switch (key) {
    case BrowseSortKey::Name:
        SortGridByText(grid, 1, last, descending, BrowseName);
        break;
    case BrowseSortKey::Modified:
        // The time column plays no part: files of one day keep no time order.
        SortGridByDate(grid, 1, last, descending, BrowseModified);
        break;
    case BrowseSortKey::Access:
        SortGridByDate(grid, 1, last, descending, BrowseAccess);
        break;
    case BrowseSortKey::Size:
        SortGridByNumber(grid, 1, last, descending, BrowseSize);
        break;
    case BrowseSortKey::Type:
        SortGridByText(grid, 1, last, descending, BrowseType);
        break;
    }
}
